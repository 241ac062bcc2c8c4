// The plugin header: vornik-cli header's listing and its patch (only the TES3 record changes,
// every byte after it stays), and File, "Header..." on the loaded store with the file type it
// leaves to Save.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "app/header_command.hpp"
#include "app/tools.hpp"
#include "cli_runner.hpp"
#include "fixture.hpp"
#include "format/text_out.hpp"
#include "platform/native.hpp"
#include "tools/header.hpp"

namespace vornik {
namespace {
using namespace test;

// Exercises the header listing, the header patch and the window's header dialog on small plugin
// files built in memory, and the patch on the corpus files too. header() builds the TES3 record
// and kOutOfOrder supplies a body that an ordinary save would disturb, so comparing afterHeader()
// of the old and new bytes shows whether a patch kept to the header. readBack() turns written
// bytes into a PluginHeader for comparison. The window tests go through an open session instead: a
// scripted dialog answers, the store changes, and the chosen file type lasts until a save under
// another extension or a fresh open.
struct Master {
    std::string name;
    std::uint64_t size;
};

// A TES3 record of the given fields; masters as MAST/DATA pairs with their sizes.
Bytes header(std::string_view author, std::string_view description, const std::vector<Master>& masters = {},
             std::uint32_t fileType = 0, std::uint32_t count = 2) {
    Bytes data = hedr(count, fileType, author, description);
    for (const Master& m : masters) data += sub("MAST", z(m.name)) + sub("DATA", le(m.size));
    return Bytes("TES3") + u32(static_cast<std::uint32_t>(data.size())) + u32(0) + u32(0) + data;
}

// Records that stand out of the writer's order (a cell before a setting, a response whose topic
// is not in the file), which Save would reorder or drop: only a patch of the header keeps them.
const Bytes kOutOfOrder = file({record("CELL", {sub("NAME", z("Balmora")), sub("DATA", Bytes(12, '\0'))}),
                                record("GMST", {sub("NAME", z("sVornik")), sub("STRV", "x")}),
                                record("INFO", {sub("INAM", z("1")), sub("NAME", "Orphan")})});

// The bytes of a file after its TES3 record.
std::string_view afterHeader(std::string_view file) {
    // The data size stands after the four-byte tag, and the record header takes 16 bytes: tag,
    // size and two more words. A size of 40 therefore puts the next record at offset 56. The view
    // returned points into the argument, so the bytes passed in must outlive it.
    std::uint32_t size = 0;
    std::memcpy(&size, file.data() + 4, 4);
    return file.substr(16 + size);
}

PluginHeader readBack(const Bytes& file) {
    // A function that returns a value cannot use ASSERT_TRUE, so a header that does not read is
    // recorded as a failure here and the caller still gets whatever was read.
    const ImageHeader h = readImageHeader(file);
    EXPECT_TRUE(h.ok());
    return h.header;
}

// The header states 2 records while three follow it, so the expected "records 2" is the stored
// field and not a count of the file.
TEST(Header, ListingShowsEveryFieldEscapedAndTheMastersFound) {
    TempDir dir;
    dir.write("Morrowind.esm", Bytes(7, 'm'));
    dir.write("TRIBUNAL.ESM", Bytes(5, 't'));  // found without regard to case
    const std::string path = dir.write(
        "p.esp", header("Jane\tDoe", "Quests for Balmora.\r\nC:\\Mods", {{"Morrowind.esm", 79837557},
                                                                         {"Tribunal.esm", 4565686},
                                                                         {"Bloodmoon.esm", 9631798}}) +
                     kOutOfOrder);
    // The part shared by both listings below. The tab, the line break and the backslashes of the
    // texts come out escaped, so a value can neither end its line nor add a column.
    const std::string block = "file\t" + escapedUtf8(path) +
                              "\ntype\tplugin\nversion\t1.3\nauthor\tJane\\tDoe\n"
                              "description\tQuests for Balmora.\\r\\nC:\\\\Mods\nrecords\t2\n";
    // Without --masters a master line has two values, its name and the size stored in the plugin.
    CliResult r = runCli({"header", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, block + "master\tMorrowind.esm\t79837557\nmaster\tTribunal.esm\t4565686\n"
                             "master\tBloodmoon.esm\t9631798\n\n");
    // With a folder given, the size of the file found there follows the stored one: 79837557
    // stored, 7 on disk. A master that is not there reads "missing", and the status stays 0,
    // unlike with --sync-masters.
    r = runCli({"header", path, "--masters", platform::corePath(dir.path())});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, block + "master\tMorrowind.esm\t79837557\t7\nmaster\tTribunal.esm\t4565686\t5\n"
                             "master\tBloodmoon.esm\t9631798\tmissing\n\n");

    // The types by name, any other as its number; the texts in the code page chosen.
    for (auto [type, name] : {std::pair{1u, "master"}, {32u, "savegame"}, {7u, "7"}})
        EXPECT_EQ(fileTypeName(type), name);
    const std::string ru = dir.write("ru.esp", header("\xC8\xE2\xE0\xED", ""));  // "Иван"
    r = runCli({"header", "--encoding", "win1251", ru});
    // The listing is UTF-8: the four code page bytes become four letters of two bytes each.
    EXPECT_NE(r.out.find("\nauthor\t\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\n"), std::string::npos) << r.out;
}

// A file that fails does not stop the run: the good one is still printed on stdout, each bad one
// gets its own message on stderr, and the status is 1 for the whole command.
TEST(Header, EveryFileIsListedAndOneUnreadableFailsTheCommand) {
    TempDir dir;
    const std::string a = dir.write("a.esp", header("A", ""));
    const std::string text = dir.write("b.esp", "not a data file");
    // The record's size field still states the full length, so cutting the file at 100 bytes
    // leaves a header that claims more than there is.
    const std::string cut = dir.write("c.esp", header("C", "").substr(0, 100));
    CliResult r = runCli({"header", a, text, dir.at("missing.esp"), cut});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find("file\t" + escapedUtf8(a)), 0u);
    EXPECT_NE(r.err.find("\"" + text + "\" could not be read: it does not begin with a TES3 record."),
              std::string::npos);
    EXPECT_NE(r.err.find("\"" + dir.at("missing.esp") + "\" could not be read: "), std::string::npos);
    EXPECT_NE(r.err.find("\"" + cut + "\" could not be read: its TES3 record runs past the end"), std::string::npos);
    // The plugin itself is readable here; the absent masters folder alone makes the command fail.
    EXPECT_EQ(runCli({"header", a, "--masters", dir.at("no-such-folder")}).status, 1);
}

TEST(Header, AnEditChangesOnlyTheTES3RecordAndReadsBackAsSet) {
    // Both lengths are chosen for the limits: 31 bytes and a zero fill the author's field, and 252
    // letters after "x" and a CR LF make 1 + 2 + 252 = 255 bytes of description.
    const std::string author31(31, 'a'), d252(252, 'd');
    const std::vector<Master> three = {{"Morrowind.esm", 1}, {"Tribunal.esm", 2}, {"Bloodmoon.esm", 3}};
    struct Case {
        const char* name;
        Bytes before;
        std::vector<std::string> options;
        int status;
        bool written;
        PluginHeader expected;  // the header written (when written)
        const char* error;      // a part of the message on stderr; "" for none
    };
    // Fills in the version and the count of 2 that header() writes, neither of which these options
    // may change, so a case states just the fields it is about.
    auto expected = [](std::string author, std::string description, std::vector<HeaderMaster> masters = {},
                       std::uint32_t type = 0) {
        return PluginHeader{0x3FA66666, type, std::move(author), std::move(description), 2, std::move(masters)};
    };
    // The limits are tried at the last length that fits and at one byte more, since the
    // terminating zero needs a place of its own. Lengths count stored bytes after escapes are
    // resolved: a typed \n costs two. A typed \r\n gives one CR LF and not CR CR LF, and a doubled
    // backslash before n stays a backslash and an n. Writing "Jo" over 31 letters must leave none
    // of the old ones to be read back. In the refused cases the expected text is a part of the
    // message, and no output file may appear.
    const Case cases[] = {
        {"author at its limit", header("Old", "Kept", three), {"--author", author31}, 0, true,
         expected(author31, "Kept", {{"Morrowind.esm", 1}, {"Tribunal.esm", 2}, {"Bloodmoon.esm", 3}}), ""},
        {"author one over", header("Old", "Kept"), {"--author", author31 + "a"}, 1, false, {},
         "The author is 32 bytes long in windows-1252; the field holds at most 31 bytes and its terminating zero. "
         "Nothing has been written."},
        // \n becomes CR LF: 255 bytes with the CR.
        {"description at its limit, with a line break", header("Old", "Old"), {"--description", "x\\n" + d252}, 0,
         true, expected("Old", "x\r\n" + d252), ""},
        {"description one over", header("Old", "Old"), {"--description", std::string(256, 'd')}, 1, false, {},
         "The description is 256 bytes long in windows-1252; the field holds at most 255 bytes"},
        {"description with CR LF typed as printed", header("Old", "Old"), {"--description", "a\\r\\nb\\\\n"}, 0, true,
         expected("Old", "a\r\nb\\n"), ""},
        {"a shorter author clears the rest of the field", header(author31, "Old"), {"--author", "Jo"}, 0, true,
         expected("Jo", "Old"), ""},
        {"type and no masters", header("A", "B"), {"--type", "master"}, 0, true, expected("A", "B", {}, 1), ""},
        {"a character the code page cannot hold", header("A", "B"), {"--author", "Łukasz"}, 1, false, {},
         "The author cannot be stored: the character \"Ł\" (U+0141) is not in windows-1252"},
        {"a savegame is shown, not edited", header("A", "B", {}, 32), {"--author", "C"}, 1, false, {},
         "is a savegame: its header is shown but not edited. Nothing has been written."},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that an out.esp found below was written by this case
        // and not by an earlier one.
        TempDir dir;
        const Bytes before = c.before + kOutOfOrder;
        const std::string path = dir.write("p.esp", before);
        std::vector<std::string> args = {"header", path, "--output", dir.at("out.esp")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        CliResult r = runCli(args);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        // An empty expected message is found at position 0, so the cases that succeed put no
        // demand on stderr.
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.name << ": " << r.err;
        // With --output the source is left as it was, whether the edit was written or refused.
        EXPECT_EQ(readBytes(path), before) << c.name;
        EXPECT_EQ(std::filesystem::exists(dir.at("out.esp")), c.written) << c.name;
        if (!c.written) continue;
        const Bytes out = readBytes(dir.at("out.esp"));
        EXPECT_EQ(afterHeader(out), afterHeader(before)) << c.name;
        // Author and description have fixed widths and the masters keep their number, so an edit
        // cannot change the file's length. A differing size would mean that the records after the
        // header had moved.
        EXPECT_EQ(out.size(), before.size()) << c.name;
        EXPECT_EQ(readBack(out), c.expected) << c.name;
        // The block printed is the new header.
        EXPECT_EQ(r.out, headerListing(dir.at("out.esp"), c.expected, CodePage::Win1252)) << c.name;
    }
}

// The file is patched in place, as no --output is given. With three masters the stored sizes 1, 2,
// 3 become 11, 22, 3: the last keeps its old value because there is no file to measure.
TEST(Header, SyncMastersSetsTheSizesFoundAndNamesTheMissing) {
    for (std::size_t masters : {0u, 1u, 3u}) {
        TempDir dir, data;
        data.write("morrowind.esm", Bytes(11, 'm'));  // found without regard to case
        data.write("Tribunal.esm", Bytes(22, 't'));
        std::vector<Master> list = {{"Morrowind.esm", 1}, {"Tribunal.esm", 2}, {"Bloodmoon.esm", 3}};
        // Cuts the list to its first 0, 1 or 3 entries. A plugin without masters has nothing to
        // set and still succeeds.
        list.resize(masters);
        const Bytes before = header("A", "B", list) + kOutOfOrder;
        const std::string path = dir.write("p.esp", before);
        CliResult r = runCli({"header", path, "--sync-masters", platform::corePath(data.path())});
        // Bloodmoon is not there: named, kept, and the rest written all the same.
        const bool missing = masters == 3;
        // Status 1 does not mean that nothing was written here: the sizes that were found are in
        // the file all the same, as the comparison below shows.
        EXPECT_EQ(r.status, missing ? 1 : 0) << r.err;
        EXPECT_EQ(r.err.find("\"Bloodmoon.esm\" is not in") != std::string::npos, missing) << r.err;
        const Bytes out = readBytes(path);
        EXPECT_EQ(afterHeader(out), afterHeader(before));
        std::vector<HeaderMaster> expected = {{"Morrowind.esm", 11}, {"Tribunal.esm", 22}, {"Bloodmoon.esm", 3}};
        expected.resize(masters);
        EXPECT_EQ(readBack(out).masters, expected) << masters;
    }
}

// Misuse of the options gives status 2, apart from the 1 of a file or an edit that fails. A
// savegame type is refused as an option value, before any file is changed.
TEST(Header, EditsNeedOneFileAndOutputNeedsAnEdit) {
    TempDir dir;
    const std::string a = dir.write("a.esp", header("A", "")), b = dir.write("b.esp", header("B", ""));
    EXPECT_EQ(runCli({"header", a, b, "--author", "C"}).status, 2);
    EXPECT_EQ(runCli({"header", a, "--output", dir.at("c.esp")}).status, 2);
    EXPECT_EQ(runCli({"header", a, "--type", "savegame"}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.at("c.esp")));
    // An empty author is an edit: it clears the field.
    EXPECT_EQ(runCli({"header", a, "--author", ""}).status, 0);
    // Read from the source path: an edit without --output replaces the file itself.
    EXPECT_EQ(readBack(readBytes(a)).author, "");
}

TEST(Header, TypedTextsAndLimits) {
    struct Case {
        const char* typed;
        const char* bytes;
    };
    // Escapes and real line breaks may be mixed, and either form of a break ends as one CR LF. A
    // backslash that begins no known escape, as in C:\Games, or that ends the text, stays as
    // typed. A lone \r stays a single CR.
    const Case cases[] = {
        {"a\\nb", "a\r\nb"},     {"a\nb", "a\r\nb"},     {"a\r\nb", "a\r\nb"}, {"a\\r\\nb", "a\r\nb"},
        {"a\\tb\\\\c", "a\tb\\c"}, {"C:\\Games", "C:\\Games"}, {"end\\", "end\\"}, {"\\r", "\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(typedHeaderText(c.typed), c.bytes) << c.typed;
    EXPECT_FALSE(fieldTooLong(HeaderField::Author, 31, CodePage::Win1252));
    EXPECT_TRUE(fieldTooLong(HeaderField::Author, 32, CodePage::Win1252));
    EXPECT_FALSE(fieldTooLong(HeaderField::Description, 255, CodePage::Win1252));
    // The code page given appears in the message by name, so the user can tell in which encoding
    // the bytes were counted.
    EXPECT_EQ(*fieldTooLong(HeaderField::Description, 300, CodePage::Win1251),
              "The description is 300 bytes long in windows-1251; the field holds at most 255 bytes and its "
              "terminating zero.");
}

// Runs the patch on whatever corpusFiles() lists; with an empty list the loop has nothing to
// compare and the test passes.
TEST(Header, CorpusFilesKeepEveryByteAfterTheirHeader) {
    for (const auto& f : corpusFiles()) {
        const Bytes before = readBytes(f.string());
        const ImageHeader read = readImageHeader(before);
        ASSERT_TRUE(read.ok()) << f;
        // The listing reads what Open reads.
        const Loaded l = load(before);
        // Must stop the test on failure, because front() on an empty vector is undefined.
        ASSERT_FALSE(l.store.TES3.empty()) << f;
        EXPECT_EQ(headerOf(l.store.TES3.front()), read.header) << f;
        HeaderEdit edit;
        edit.author = "Vornik";
        edit.fileType = kMasterType;
        // One entry for each master, in the header's own order. Adding 1 makes the new size differ
        // from the stored one, so a size left unwritten shows.
        for (const HeaderMaster& m : read.header.masters) edit.masterSizes.push_back(m.size + 1);
        // Gives back the header record alone, not the file, or nothing when the edit cannot be
        // made. It has to be as long as the record it replaces.
        const std::optional<Bytes> record = patchHeaderRecord(before, read, edit);
        ASSERT_TRUE(record) << f;
        ASSERT_EQ(record->size(), read.recordSize) << f;
        // Joins the patched record to the untouched rest, so that it is read back as the start of
        // a whole file.
        const PluginHeader after = readImageHeader(*record + Bytes(afterHeader(before))).header;
        EXPECT_EQ(after.author, "Vornik") << f;
        EXPECT_EQ(after.description, read.header.description) << f;
        EXPECT_EQ(after.fileType, kMasterType) << f;
        ASSERT_EQ(after.masters.size(), read.header.masters.size()) << f;
        for (std::size_t i = 0; i < after.masters.size(); ++i)
            EXPECT_EQ(after.masters[i].size, read.header.masters[i].size + 1) << f;
    }
}

// The header dialog answered by a script: OK with an edit, or Cancel.
class ScriptedHeaderWindow : public platform::HeaderWindow {
public:
    std::optional<HeaderEdit> answer;  // nothing: Cancel
    std::vector<platform::HeaderDialogFields> shown;
    bool show(platform::HeaderDialogFields& fields) override {
        // The copy is taken before the answer is put in, so shown holds what the command offered
        // and not what the script replied.
        shown.push_back(fields);
        if (!answer) return false;
        fields.edit = *answer;
        return true;
    }
};

// Follows one session from a cancelled dialog through an edit to several saves, so the steps
// depend on their order: each save starts from the file name and the type choice that the one
// before left.
TEST(Header, TheWindowsCommandEditsTheStoreAndSaveKeepsTheTypeChosen) {
    TempDir dir;
    dir.write("Morrowind.esm", Bytes(9, 'm'));
    const std::string path = dir.write("p.esp", header("Old", "Old", {{"Morrowind.esm", 1}, {"Tribunal.esm", 2}}) +
                                                    file({record("GMST", {sub("NAME", z("sVornik"))})}));
    Harness h;
    ScriptedHeaderWindow window;
    // The platform holds a plain pointer, so the window has to stay alive while commands run.
    h.session.platform().headerWindow = &window;
    ASSERT_TRUE(h.session.openPath(path));

    // Cancel changes nothing; the masters' files are looked for beside the file when the game's
    // folder is not known.
    runTool(ToolCommand::EditHeader, h.session);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].folder, platform::corePath(dir.path()));
    // Found sizes stand in the order of the masters: 9 bytes for Morrowind.esm, nothing for
    // Tribunal.esm, which is not in the folder.
    EXPECT_EQ(window.shown[0].found, (std::vector<std::optional<std::uint64_t>>{9, std::nullopt}));
    EXPECT_FALSE(window.shown[0].readOnly);
    EXPECT_EQ(headerOf(h.session.store.TES3.front())->author, "Old");
    EXPECT_FALSE(h.session.unsavedChanges());

    HeaderEdit edit;
    edit.author = "Jane Doe";
    edit.description = "Old";  // unchanged: not reported
    edit.fileType = kMasterType;
    // A size without a value leaves the stored one alone: the first master goes from 1 to 9, the
    // second stays 2.
    edit.masterSizes = {9, std::nullopt};
    window.answer = edit;
    runTool(ToolCommand::EditHeader, h.session);
    // The report names what really changed. The description was sent with its old text and is left
    // out, and one size out of two counts.
    EXPECT_EQ(h.lines.back(), "-Changed the header of \"p.esp\": author, file type, 1 master size.");
    EXPECT_TRUE(h.session.unsavedChanges());
    const PluginHeader now = *headerOf(h.session.store.TES3.front());
    EXPECT_EQ(now.author, "Jane Doe");
    EXPECT_EQ(now.masters[0].size, 9u);
    EXPECT_EQ(now.masters[1].size, 2u);

    // Save to the same extension keeps the type chosen; another extension takes its own.
    ASSERT_TRUE(h.session.save(YesNoPolicy::No));
    // By its extension alone an .esp would be written as a plugin, so a master type here can only
    // come from the choice in the dialog.
    EXPECT_EQ(readBack(readBytes(path)).fileType, kMasterType);
    EXPECT_EQ(readBack(readBytes(path)).author, "Jane Doe");
    ASSERT_TRUE(h.session.saveAsPath(dir.at("copy.esp")));
    EXPECT_EQ(readBack(readBytes(dir.at("copy.esp"))).fileType, kMasterType);
    ASSERT_TRUE(h.session.saveAsPath(dir.at("copy.omwaddon")));
    EXPECT_EQ(readBack(readBytes(dir.at("copy.omwaddon"))).fileType, kPluginType);
    // From there on the file is a plugin by its extension, as before any choice.
    ASSERT_TRUE(h.session.saveAsPath(dir.at("again.omwaddon")));
    EXPECT_EQ(readBack(readBytes(dir.at("again.omwaddon"))).fileType, kPluginType);

    // A file opened afresh saves by its extension again.
    ASSERT_TRUE(h.session.openPath(path));
    // The file on disk says master at this point, yet the save writes plugin: the type read from a
    // file is not a choice, and opening drops the earlier one.
    ASSERT_TRUE(h.session.save(YesNoPolicy::No));
    EXPECT_EQ(readBack(readBytes(path)).fileType, kPluginType);
}

// The script answers OK with a new author, so the old author at the end shows that the command
// itself drops an edit to a savegame and does not rely on the window to refuse it.
TEST(Header, TheWindowShowsASavegameReadOnly) {
    TempDir dir;
    const std::string path = dir.write("quick.ess", header("A", "B", {}, 32));
    Harness h;
    ScriptedHeaderWindow window;
    window.answer = HeaderEdit();
    window.answer->author = "C";
    h.session.platform().headerWindow = &window;
    ASSERT_TRUE(h.session.openPath(path));
    runTool(ToolCommand::EditHeader, h.session);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_TRUE(window.shown[0].readOnly);
    EXPECT_EQ(headerOf(h.session.store.TES3.front())->author, "A");
}

}  // namespace
}  // namespace vornik
