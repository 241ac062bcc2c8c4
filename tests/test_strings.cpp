// The strings a player sees, to a CSV file and back: export-strings, import-strings and the
// Translation menu.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/strings_commands.hpp"
#include "app/tools.hpp"
#include "cli_runner.hpp"
#include "dialogue_fixture.hpp"
#include "store/file_writer.hpp"
#include "tools/csv.hpp"

namespace vornik {
namespace {
using namespace test;

// Builds small plugins in memory, exports their strings to CSV, imports edited CSVs and checks the
// counts, the messages and the plugin written. Most tests go through runCli; some use runTool, as
// the window's menu does, and the corpus test calls the export and import functions directly. The
// usual path is export, translated() to fill the translation column, import, then a second export
// whose originals must be the translations. A row finds its string by type, ID and field, and its
// original must still be the file's text, or the row is outdated.
Bytes response(std::string_view id, std::string_view text, std::string_view actor = {}, std::uint32_t type = 0,
               std::int32_t index = 0) {
    // The empty PNAM and NNAM name no neighbouring response. DATA comes to 12 bytes, 4 + 4 + 3 +
    // 1; the index in it is what the export shows as "journal 10".
    Bytes d = sub("INAM", z(id)) + sub("PNAM", z("")) + sub("NNAM", z("")) +
              sub("DATA", u32(type) + i32(index) + Bytes("\xFF\xFF\xFF", 3) + Bytes(1, '\0'));
    // Without an actor the subrecord is absent, not empty, and the exported context is then the
    // topic alone.
    if (!actor.empty()) d += sub("ONAM", z(actor));
    // The text has no closing zero byte, unlike the IDs, which go through z().
    return record("INFO", {d, sub("NAME", text)});
}
// A response does not name its topic: it belongs to the topic record before it, so the order of
// topic() and response() in a file decides the context of its row.
Bytes topic(std::string_view name, std::uint8_t type = 0) {
    return record("DIAL", {sub("NAME", z(name)), sub("DATA", u8(type))});
}
// The flags go to the record's header, where 0x20 marks it as deleted. An empty name still gives a
// FNAM subrecord, but the export makes no row of it.
Bytes misc(std::string_view id, std::string_view name, std::uint32_t flags = 0) {
    return record("MISC", {sub("NAME", z(id)), sub("MODL", z("m.nif")), sub("FNAM", z(name)), sub("MCDT", Bytes(12, '\0'))},
                  flags);
}

// The texts of a plugin with a string of every kind, in UTF-8.
struct Words {
    // The same code page twice, as the value inPage() takes and as the name given to --encoding;
    // the two have to agree.
    CodePage page;
    std::string_view encoding;
    // word is appended to each translation. Names and ranks must stay within 31 bytes with it:
    // "Nowicjusz łódź" takes 14 in its code page.
    std::string_view name, book, rank, description, setting, topicName, line1, line2, word;
};
// The book's quotes and comma and the description's comma make the CSV quote those fields. The
// other English texts are plain ASCII, so "café" supplies the character that depends on the code
// page.
const Words kEnglish{CodePage::Win1252, "win1252", "Coin", "He said \"hi\", then left.", "Novice",
                     "A skill, described", "Yes", "Rumours", "First line", "second line", "café"};
const Words kRussian{CodePage::Win1251, "win1251", "Монета", "Он сказал «привет», и ушёл.", "Новичок",
                     "Навык, описанный", "Да", "Слухи", "Первая строка", "вторая строка", "ёж"};
const Words kPolish{CodePage::Win1250, "win1250", "Moneta", "Rzekł „cześć”, i wyszedł.", "Nowicjusz",
                    "Umiejętność, opisana", "Tak", "Plotki", "Pierwsza linia", "druga linia", "łódź"};

// Gives 16 exported strings: one from GMST, two from CLAS, three from FACT, one each from SKIL,
// MGEF and MISC, two from BOOK, one from DIAL and four from INFO. A record added here changes the
// counts and the CSV text the tests expect.
Bytes everyKind(const Words& w) {
    auto p = [&](std::string_view s) { return inPage(w.page, s); };
    return file({
        tes3(0),
        // A game setting and a class's description stored with a zero byte at their end.
        record("GMST", {sub("NAME", "sYes"), sub("STRV", p(w.setting) + '\0')}),
        record("CLAS", {sub("NAME", z("c")), sub("FNAM", z(p(w.name))), sub("CLDT", Bytes(60, '\0')),
                        sub("DESC", p(w.description) + '\0')}),
        record("FACT", {sub("NAME", z("f")), sub("FNAM", z(p(w.name))), sub("RNAM", fixed(p(w.rank), 32)),
                        sub("RNAM", fixed(p(w.name), 32)), sub("FADT", Bytes(240, '\0'))}),
        record("SKIL", {sub("INDX", i32(4)), sub("SKDT", Bytes(24, '\0')), sub("DESC", p(w.description))}),
        record("MGEF", {sub("INDX", i32(12)), sub("MEDT", Bytes(36, '\0')), sub("ITEX", z("i.tga")),
                        sub("DESC", p(w.description))}),
        misc("m1", p(w.name)),
        misc("m2", p(w.name), 0x20),  // deleted: left out
        misc("m3", ""),               // no name: left out
        record("BOOK", {sub("NAME", z("b")), sub("MODL", z("b.nif")), sub("FNAM", z(p(w.name))),
                        sub("BKDT", Bytes(20, '\0')), sub("TEXT", p(w.book))}),
        topic(p(w.topicName)),
        response("1", p(w.line1) + "\r\n" + p(w.line2), "npc1"),
        response("2", p(w.line1)),
        topic("j1", 4),  // a journal: its entries are exported, its ID is not
        response("3", p(w.line2), {}, 4, 10),
        topic("Greeting 0", 2),  // found by its name: left out
        response("4", p(w.line1), "npc1", 2),
    });
}

// dir stands before path because path is initialised by writing into it. The folder also takes the
// tests' CSVs and outputs, so a Plugin has to outlive their use.
struct Plugin {
    TempDir dir;
    std::string path;
    explicit Plugin(const Bytes& image) : path(dir.write("p.esp", image)) {}
};

// The rows of a CSV text, their fields as texts of their own.
std::vector<std::vector<std::string>> fieldsOf(const std::string& csvText) {
    CsvTable table;
    // readCsv returns an error or nothing. EXPECT is used since ASSERT would need a function that
    // returns void.
    EXPECT_FALSE(readCsv(csvText, table).has_value());
    std::vector<std::vector<std::string>> rows;
    // Copied into strings, so that the rows stay valid once table is gone at the end of the
    // function.
    for (const CsvRow& r : table.rows) rows.emplace_back(r.fields.begin(), r.fields.end());
    return rows;
}

// A strings CSV whose translation column is set by row: f(fields) gives the translation.
template <class F>
std::string translated(const std::string& csvText, F&& f) {
    std::string out;
    bool header = true;
    for (std::vector<std::string>& fields : fieldsOf(csvText)) {
        // Column 5 is the translation in the export's order, and f sees the row before it is
        // changed. The header row is passed through as it is.
        if (!header) fields[5] = f(fields);
        header = false;
        bool first = true;
        for (const std::string& field : fields) {
            if (!first) out += ',';
            first = false;
            // Fields are written as CSV again, since a translation may itself hold commas, quotes
            // or line breaks.
            appendCsvField(field, out);
        }
        out += "\r\n";
    }
    return out;
}

TEST(Strings, ExportWritesOneRowPerStringInSaveOrder) {
    Plugin p(everyKind(kEnglish));
    CliResult r = runCli({"export-strings", p.path, p.dir.at("s.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("-Exported 16 strings from \"p.esp\" successfully."), std::string::npos) << r.err;
    // Ranks are numbered from 0. A skill or magic effect has its index for an ID, with the context
    // saying which it is. A topic's ID is its own name, so an import that translates the name also
    // changes the ID of its row.
    EXPECT_EQ(readBytes(p.dir.at("s.csv")),
              "type,id,field,context,original,translation\r\n"
              "GMST,sYes,STRV,,Yes,\r\n"
              "CLAS,c,FNAM,,Coin,\r\n"
              "CLAS,c,DESC,,\"A skill, described\",\r\n"
              "FACT,f,FNAM,,Coin,\r\n"
              "FACT,f,RNAM[0],,Novice,\r\n"
              "FACT,f,RNAM[1],,Coin,\r\n"
              "SKIL,4,DESC,skill 4,\"A skill, described\",\r\n"
              "MGEF,12,DESC,magic effect 12,\"A skill, described\",\r\n"
              "MISC,m1,FNAM,,Coin,\r\n"
              "BOOK,b,FNAM,,Coin,\r\n"
              "BOOK,b,TEXT,,\"He said \"\"hi\"\", then left.\",\r\n"
              "DIAL,Rumours,NAME,,Rumours,\r\n"
              "INFO,1,NAME,Rumours / npc1,\"First line\r\nsecond line\",\r\n"
              "INFO,2,NAME,Rumours,First line,\r\n"
              "INFO,3,NAME,j1 / journal 10,second line,\r\n"
              "INFO,4,NAME,Greeting 0 / npc1,First line,\r\n");
    // Only the tags asked for.
    ASSERT_EQ(runCli({"export-strings", p.path, p.dir.at("t.csv"), "--types", "FACT,DIAL"}).status, 0);
    // The header and four strings: the faction's name, its two ranks and the one topic whose name
    // is exported.
    EXPECT_EQ(fieldsOf(readBytes(p.dir.at("t.csv"))).size(), 5u);
    // "FAC" is no tag, which is an error in the command line and gives 2, where a command that
    // fails at its work gives 1.
    EXPECT_EQ(runCli({"export-strings", p.path, p.dir.at("t.csv"), "--types", "FAC"}).status, 2);
}

TEST(Strings, EveryStringComesBackTranslatedInEachCodePage) {
    for (const Words& w : {kEnglish, kRussian, kPolish}) {
        SCOPED_TRACE(w.encoding);
        Plugin p(everyKind(w));
        const std::string enc(w.encoding);
        ASSERT_EQ(runCli({"export-strings", p.path, p.dir.at("s.csv"), "--encoding", enc}).status, 0);
        const std::string exported = readBytes(p.dir.at("s.csv"));
        // Every row translated, line breaks as a spreadsheet leaves them (LF).
        auto translate = [&](const std::vector<std::string>& row) {
            std::string t = row[4] + " " + std::string(w.word);
            // Erasing one character at the match removes the CR and leaves the LF: "First
            // line\r\nsecond line" becomes "First line\nsecond line". Each turn removes one pair,
            // so the loop ends.
            for (std::size_t at; (at = t.find("\r\n")) != std::string::npos;) t.erase(at, 1);
            return t;
        };
        const std::string in = p.dir.write("t.csv", translated(exported, translate));
        CliResult r = runCli({"import-strings", p.path, in, p.dir.at("out.esp"), "--encoding", enc});
        ASSERT_EQ(r.status, 0) << r.err;
        // All 16 rows must be applied, so each translation has to differ from its original; the
        // appended word sees to that.
        EXPECT_TRUE(r.err.ends_with("applied 16, unchanged 0, outdated 0, unmatched 0, refused 0\n")) << r.err;

        ASSERT_EQ(runCli({"export-strings", p.dir.at("out.esp"), p.dir.at("again.csv"), "--encoding", enc}).status, 0);
        const auto a = fieldsOf(exported), b = fieldsOf(readBytes(p.dir.at("again.csv")));
        ASSERT_EQ(b.size(), a.size());
        // Starts at 1 to skip the header. The original column of the second export is compared
        // with the first export's original plus the word.
        for (std::size_t i = 1; i < a.size(); ++i)
            EXPECT_EQ(b[i][4], a[i][4] + " " + std::string(w.word)) << i;  // line breaks CR LF again
        // The zero bytes at the end of the setting and the description are kept.
        RecordStore out = readStore(readBytes(p.dir.at("out.esp")));
        // The zero byte is not part of the exported text, so the import has to put it back after
        // the new one: "Yes café" is stored with the zero byte behind it.
        EXPECT_EQ(out.GMST.front().stringValue.text, inPage(w.page, w.setting) + " " + inPage(w.page, w.word) + '\0');
        EXPECT_EQ(out.CLAS.front().description.text,
                  inPage(w.page, w.description) + " " + inPage(w.page, w.word) + '\0');

        // An export imported as it stands, its translations the originals, writes what convert writes.
        const std::string same = p.dir.write("same.csv", translated(exported, [](const auto& row) { return row[4]; }));
        CliResult u = runCli({"import-strings", p.path, same, p.dir.at("same.esp"), "--encoding", enc});
        EXPECT_TRUE(u.err.ends_with("applied 0, unchanged 16, outdated 0, unmatched 0, refused 0\n")) << u.err;
        ASSERT_EQ(runCli({"convert", p.path, p.dir.at("converted.esp")}).status, 0);
        EXPECT_EQ(readBytes(p.dir.at("same.esp")), readBytes(p.dir.at("converted.esp")));
    }
}


// A plugin for the import's outcomes: names, ranks, two topics and their responses, two records
// of one ID.
Bytes outcomes() {
    // Tests find these records by position: m1, m4, m5 and m6 are MISC[0] to MISC[3], the two of
    // ID "d" are MISC[4] and MISC[5], Gossip is DIAL[1] and its response INFO[1]. Together they
    // hold 12 strings: two of the faction, six names, two topics and two responses.
    return file({tes3(0),
                 record("FACT", {sub("NAME", z("f")), sub("FNAM", z("Guild")), sub("RNAM", fixed("Novice", 32)),
                                 sub("FADT", Bytes(240, '\0'))}),
                 misc("m1", "Coin"), misc("m4", "Old"), misc("m5", "Cup"), misc("m6", "Pot"), misc("d", "A"),
                 misc("d", "A"), topic("Rumours"), response("1", "Hi", "npc1"), topic("Gossip"),
                 response("2", "One\r\nTwo", "npc2")});
}

// The columns as the export orders them. The rows below leave the context empty and are matched
// all the same: it is there for the translator.
const std::string kHeader = "type,id,field,context,original,translation\r\n";

TEST(Strings, RowsThatCannotBeAppliedAreNamedAndLeftOut) {
    Plugin p(outcomes());
    // The header is row 1. Rows are counted, not lines of text: row 10 has two line breaks in its
    // fields, and the row after it is still 11. IDs match without regard to case, so row 3 finds
    // m1 already taken by row 2. Two rows of one ID go to the records of that ID in turn, as rows
    // 11 and 12 show.
    const std::string csv = kHeader +
                            "MISC,m1,FNAM,,Coin,M\xC3\xBCnze\r\n"                    // 2 applied (ü)
                            "MISC,M1,FNAM,,Coin,Geld\r\n"                          // 3 the string has one row
                            "MISC,nobody,FNAM,,X,Y\r\n"                            // 4 no such record
                            "MISC,m4,FNAM,,Older,New\r\n"                          // 5 the original changed since
                            "FACT,f,RNAM[0],,Novice," + std::string(32, 'r') + "\r\n"  // 6 too long for a rank
                            "MISC,m5,FNAM,,Cup," + std::string(32, 'n') + "\r\n"    // 7 too long for a name
                            "DIAL,Rumours,NAME,,Rumours,GOSSIP\r\n"                // 8 another topic's name
                            "DIAL,Gossip,NAME,,Gossip,Talk\r\n"                    // 9 renamed, with its response
                            "INFO,2,NAME,,\"One\nTwo\",\"One\nTwo\"\r\n"            // 10 unchanged: LF is CR LF
                            "MISC,d,FNAM,,A,First\r\n"                             // 11 the first of the ID
                            "MISC,d,FNAM,,A,Second\r\n"                            // 12 and the second
                            "MISC,m6,FNAM,,Pot,\"P" + std::string(1, '\0') + "t\"\r\n";  // 13 a zero byte
    const std::string in = p.dir.write("t.csv", csv);
    CliResult r = runCli({"import-strings", p.path, in, p.dir.at("out.esp")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each line is looked for by itself, in no set order. The entries without a line break at
    // their end, rows 8, 9 and 13, are only the beginnings of longer lines.
    for (const char* line : {
             "-row 3, MISC \"M1\" FNAM: unmatched, the file has no such string.\n",
             "-row 4, MISC \"nobody\" FNAM: unmatched, the file has no such string.\n",
             "-row 5, MISC \"m4\" FNAM: outdated, the file's text is no longer the original.\n",
             "-row 6, FACT \"f\" RNAM[0]: refused, 32 bytes; a name holds at most 31.\n",
             "-row 7, MISC \"m5\" FNAM: refused, 32 bytes; a name holds at most 31.\n",
             "-row 8, DIAL \"Rumours\" NAME: refused, the file has a topic of that name already",
             "-Warning: row 9, DIAL \"Gossip\" NAME renames a topic: responses of other plugins still name \"Gossip\"",
             "-row 13, MISC \"m6\" FNAM: refused, it holds a zero byte",
         })
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    // Applied are rows 2, 9, 11 and 12, unchanged is 10, outdated 5, unmatched 3 and 4, refused 6,
    // 7, 8 and 13: twelve rows, each counted once. Rows left out do not make the command fail.
    EXPECT_TRUE(r.err.ends_with("\napplied 4, unchanged 1, outdated 1, unmatched 2, refused 4\n")) << r.err;

    RecordStore out = readStore(readBytes(p.dir.at("out.esp")));
    // The CSV is UTF-8, where ü takes the two bytes C3 BC; with no --encoding given it is stored
    // as the single byte FC of windows-1252.
    EXPECT_EQ(out.MISC[0].fullName.text, "M\xFCnze");
    // The outdated row has not touched the record.
    EXPECT_EQ(out.MISC[1].fullName.text, "Old");
    EXPECT_EQ(out.MISC[4].fullName.text, "First");
    EXPECT_EQ(out.MISC[5].fullName.text, "Second");
    // The renamed topic keeps its response: written after it, read back under its new name.
    ASSERT_EQ(out.DIAL.size(), 2u);
    EXPECT_EQ(out.DIAL[1].name.text, "Talk");
    // A response gets its topic from the record before it in the file, so this also shows that it
    // was written in the right place.
    EXPECT_EQ(out.INFO[1].topic, "Talk");
    EXPECT_EQ(out.INFO[1]->name.text, "One\r\nTwo");

    // Strict: nothing is written.
    CliResult strict = runCli({"import-strings", p.path, in, p.dir.at("strict.esp"), "--strict"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_FALSE(std::filesystem::exists(p.dir.at("strict.esp")));
    EXPECT_TRUE(strict.err.ends_with("applied 0, unchanged 1, outdated 1, unmatched 2, refused 4\n")) << strict.err;
}

TEST(Strings, ACharacterTheCodePageCannotHoldStopsTheImport) {
    Plugin p(outcomes());
    // Row 2 could be applied, row 3 begins with a Cyrillic letter. Unlike a refused row, a
    // character outside the code page stops the whole import, so row 2 is lost with it.
    const std::string in =
        p.dir.write("t.csv", kHeader + "MISC,m1,FNAM,,Coin,Moneta\r\nMISC,m4,FNAM,,Old,\xD0\x9F\xD1\x80\xD0\xB8\r\n");
    CliResult r = runCli({"import-strings", p.path, in, p.dir.at("out.esp"), "--encoding", "win1250"});
    EXPECT_EQ(r.status, 1);
    // The message names the first character that does not fit: the bytes D0 9F are U+041F.
    EXPECT_NE(r.err.find("Row 3 of \"" + in + "\" holds the character \"\xD0\x9F\" (U+041F), which windows-1250 cannot "
                         "hold. Nothing has been imported."),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(p.dir.at("out.esp")));
}

TEST(Strings, OverLongResponsesAreTrimmedKeptOrEditedByHand) {
    Plugin p(outcomes());
    const std::string longText(600, 'x');
    // 600 characters against the limit of 512. A response over its limit is cut and reported,
    // where a name that is too long is refused.
    const std::string in = p.dir.write("t.csv", kHeader + "INFO,1,NAME,,Hi," + longText + "\r\n");
    CliResult trimmed = runCli({"import-strings", p.path, in, p.dir.at("trimmed.esp")});
    ASSERT_EQ(trimmed.status, 0) << trimmed.err;
    EXPECT_NE(trimmed.err.find("-row 2, INFO \"1\" NAME: 600 characters, trimmed to 512.\n"), std::string::npos)
        << trimmed.err;
    EXPECT_EQ(readStore(readBytes(p.dir.at("trimmed.esp"))).INFO[0]->name.text, std::string(512, 'x'));
    CliResult kept = runCli({"import-strings", p.path, in, p.dir.at("kept.esp"), "--keep-long"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_NE(kept.err.find("-row 2, INFO \"1\" NAME: 600 characters, kept whole.\n"), std::string::npos) << kept.err;
    // With --keep-long the limit is not enforced, but the row is still reported.
    EXPECT_EQ(readStore(readBytes(p.dir.at("kept.esp"))).INFO[0]->name.text, longText);

    // The window asks, as the dialogue import does: Yes opens the response editor.
    DialogueHarness h;
    ASSERT_TRUE(h.load(outcomes()));
    h.dialog.answers = {in};
    h.messages.answers = {platform::Answer::Yes};
    // What the editor returns replaces the translation from the file.
    h.responseEditor.answers = {std::string("Shorter")};
    runTool(ToolCommand::ImportStrings, h.session);
    ASSERT_EQ(h.responseEditor.shown.size(), 1u);
    // The editor is told who speaks and on which topic, though the row's context is empty: both
    // come from the loaded records.
    EXPECT_EQ(h.responseEditor.shown[0].actor, "npc1");
    EXPECT_EQ(h.responseEditor.shown[0].topic, "Rumours");
    EXPECT_EQ(h.responses()[0]->name.text, "Shorter");
    // A text edited by hand counts as applied.
    EXPECT_EQ(h.last(), "-Imported strings from \"t.csv\": applied 1, unchanged 0, outdated 0, unmatched 0, refused 0.");
}

TEST(Strings, ACsvSavedByASpreadsheetIsRead) {
    Plugin p(outcomes());
    // A byte-order mark, LF between rows, the columns in another order with one more, a line
    // break inside a cell as LF, empty lines at the end.
    const std::string in = p.dir.write(
        "t.csv", "\xEF\xBB\xBFid,type,translation,field,original,status,note\n"
                 "2,INFO,\"Eins\nZwei\",NAME,\"One\nTwo\",kept,\n"
                 "m1,MISC,Geld,FNAM,Coin,,\"a, b\"\n\n\n");
    CliResult r = runCli({"import-strings", p.path, in, p.dir.at("out.esp")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.ends_with("applied 2, unchanged 0, outdated 0, unmatched 0, refused 0\n")) << r.err;
    RecordStore out = readStore(readBytes(p.dir.at("out.esp")));
    // The LF of the cell also had to match in the original column, where the plugin has CR LF;
    // otherwise the row would be outdated.
    EXPECT_EQ(out.INFO[1]->name.text, "Eins\r\nZwei");  // the game's line break
    EXPECT_EQ(out.MISC[0].fullName.text, "Geld");
}

TEST(Strings, AFileThatIsNoStringsCsvNamesItsLine) {
    Plugin p(outcomes());
    // PATH in a message stands for the CSV's path, known only once the file is written, and is
    // replaced below; each message has to contain it. An unclosed quote is reported at the line
    // where its field begins, not at the end of the file where the search for its end stops.
    const struct {
        const char* name;
        std::string csv;
        std::string message;
    } cases[] = {
        {"a quote never closed", kHeader + "MISC,m1,FNAM,,Coin,Geld\r\nMISC,m4,FNAM,,\"Old,New\r\n\r\n",
         "Line 3 of \"PATH\": the quoted field that begins on this line is never closed."},
        {"text after a quote", kHeader + "MISC,\"m1\"x,FNAM,,Coin,Geld\r\n",
         "Line 2 of \"PATH\": a field goes on after its closing quote."},
        {"a field too many", kHeader + "MISC,m1,FNAM,,Coin,Geld\r\nMISC,m4,FNAM,,Old,New,x\r\n",
         "Line 3 of \"PATH\": the row has 7 fields, the first row 6."},
        {"a column missing", "type,id,field,original\r\nMISC,m1,FNAM,Coin\r\n",
         "Line 1 of \"PATH\": the header row has no column \"translation\"."},
        {"an empty file", "", "Line 1 of \"PATH\": the file holds no header row."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = p.dir.write("t.csv", c.csv);
        CliResult r = runCli({"import-strings", p.path, in, p.dir.at("out.esp")});
        EXPECT_EQ(r.status, 1);
        std::string message = c.message;
        message.replace(message.find("PATH"), 4, in);
        // These faults concern the form of the file, so nothing is imported, not even the good
        // rows before the bad one.
        EXPECT_NE(r.err.find(message + " Nothing has been imported."), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(p.dir.at("out.esp")));
    }
    // A CSV that does not exist fails with 1 as well.
    CliResult missing = runCli({"import-strings", p.path, p.dir.at("none.csv"), p.dir.at("out.esp")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("could not be read"), std::string::npos) << missing.err;
}

TEST(Strings, AnEarlierTranslationIsCarriedOver) {
    Plugin v1(file({tes3(0), misc("a", "Apple"), misc("b", "Bread"), misc("c", "Cheese")}));
    ASSERT_EQ(runCli({"export-strings", v1.path, v1.dir.at("v1.csv")}).status, 0);
    // The older translation: "T-Apple" for a, "T-Bread" for b, and nothing for c.
    const std::string old = v1.dir.write("old.csv", translated(readBytes(v1.dir.at("v1.csv")), [](const auto& row) {
                                             return row[1] == "c" ? std::string() : "T-" + row[4];
                                         }));
    // The next version: a renamed, a removed and a new record.
    const std::string v2 = v1.dir.write("v2.esp", file({tes3(0), misc("a", "Apple"), misc("b", "Loaf"), misc("d", "Dates"),
                                                        misc("c", "Cheese")}));
    CliResult r = runCli({"export-strings", v2, v1.dir.at("v2.csv"), "--previous", old});
    ASSERT_EQ(r.status, 0) << r.err;
    // Kept are a and c, changed is b, new is d. The comparison is between originals, so c counts
    // as kept although it has no translation yet.
    EXPECT_NE(r.err.find(" successfully. Against \"old.csv\": 2 kept, 1 changed, 1 new.\n"), std::string::npos) << r.err;
    // The rows follow the new plugin's order, d before c. For b the original went from Bread to
    // Loaf, so "T-Bread" is not carried over and the cell is left for the translator.
    EXPECT_EQ(readBytes(v1.dir.at("v2.csv")),
              "type,id,field,context,original,translation,status\r\n"
              "MISC,a,FNAM,,Apple,T-Apple,kept\r\n"
              "MISC,b,FNAM,,Loaf,,changed\r\n"
              "MISC,d,FNAM,,Dates,,new\r\n"
              "MISC,c,FNAM,,Cheese,,kept\r\n");
    // A previous file that cannot be read fails the export; it is not treated as an empty one.
    EXPECT_EQ(runCli({"export-strings", v2, v1.dir.at("x.csv"), "--previous", v1.dir.at("none.csv")}).status, 1);
}

TEST(Strings, ASavegameTakesNoStrings) {
    TempDir dir;
    // A savegame by its header's file type, 32, and by its extension.
    const std::string ess = dir.write("s.ess", file({tes3(0, {}, 32), misc("m1", "Coin")}));
    const std::string in = dir.write("t.csv", kHeader + "MISC,m1,FNAM,,Coin,Geld\r\n");
    // The row itself would match, and --yes answers questions in advance, but the refusal of
    // savegames is no question and still holds.
    CliResult r = runCli({"import-strings", ess, in, dir.at("out.ess"), "--yes"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"s.ess\" is a savegame: strings are imported into the plugin or master they come from. "
                         "Nothing has been imported."),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.at("out.ess")));
}

TEST(Strings, TheTranslationMenuExportsAndImports) {
    DialogueHarness h;
    ASSERT_TRUE(h.load(outcomes()));
    const std::string out = h.dir.at("s.csv");
    h.dialog.answers = {out};
    runTool(ToolCommand::ExportStrings, h.session);
    ASSERT_EQ(h.dialog.seen.size(), 1u);
    EXPECT_TRUE(h.dialog.seen[0].save);
    EXPECT_EQ(h.dialog.seen[0].filter, kStringsFilter);
    EXPECT_EQ(h.dialog.seen[0].defaultExt, ".csv");
    // All 12 strings of outcomes(); the CSV has 13 rows with its header.
    EXPECT_EQ(h.last(), "-Exported 12 strings from \"Plugin.esp\" successfully.");
    ASSERT_EQ(fieldsOf(readBytes(out)).size(), 13u);

    // The rows not applied are named in the message's details.
    h.dialog.answers = {h.dir.write("t.csv", kHeader + "MISC,m1,FNAM,,Coin,Geld\r\nMISC,x,FNAM,,X,Y\r\n")};
    runTool(ToolCommand::ImportStrings, h.session);
    // The second dialog is the import's, which opens a file and does not save one.
    EXPECT_FALSE(h.dialog.seen[1].save);
    // The import from the menu changes the loaded records only; writing them is left to Save.
    EXPECT_TRUE(h.session.unsavedChanges());
    EXPECT_EQ(h.last(), "-Imported strings from \"t.csv\": applied 1, unchanged 0, outdated 0, unmatched 1, refused 0.");
    ASSERT_FALSE(h.messages.shown.empty());
    // Row 3 is the second row after the header. A row that cannot be applied does not hold back
    // the one before it, as the name checked below shows.
    EXPECT_EQ(h.messages.shown.back().text,
              "1 row of \"t.csv\" could not be applied as it stands: each is named in the details.\r\n\r\n"
              "row 3, MISC \"x\" FNAM: unmatched, the file has no such string.");
    EXPECT_EQ(h.session.store.MISC[0].fullName.text, "Geld");
}


TEST(Strings, EveryCorpusFileImportsItsOwnExportAsConvertWritesItAndTakesTranslations) {
    const auto files = corpusFiles();
    // The corpus is optional, so without it the test is skipped and does not fail.
    if (files.empty()) GTEST_SKIP() << "the shared corpus is not beside the checkout";
    std::size_t strings = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const Bytes image = readBytes(path.string());
        Loaded l = load(image);
        ASSERT_TRUE(l.ok);
        // The header's own file type is handed on, so that both images are built as the same kind
        // of file; a store without a TES3 record counts as type 0.
        const std::uint32_t type = l.store.TES3.empty() ? 0 : l.store.TES3.front().hedr.value.fileType;
        // Built before the imports below change the store, as the image to compare with.
        const Bytes converted = buildImage(l.store, l.records, type);
        StringsExportOptions o;
        o.page = corpusCodePage(path);
        StringSink sink;
        StringsExportCounts counts;
        ASSERT_TRUE(writeStringsCsv(l.store, o, sink, counts));
        // Summed over all files; the check at the end keeps the test from passing on a corpus
        // without a single string.
        strings += counts.rows;
        // Translated with the originals, line breaks as a spreadsheet saves them.
        const std::string csvText = translated(sink.text, [](const std::vector<std::string>& row) {
            std::string t = row[4];
            for (std::size_t at; (at = t.find("\r\n")) != std::string::npos;) t.erase(at, 1);
            return t;
        });
        StringsCsv csv;
        ASSERT_FALSE(readStringsCsv(csvText, csv).has_value());
        StringsImportOptions io;
        io.page = o.page;
        const StringsImportOutcome outcome = importStrings(l.store, csv, io);
        EXPECT_EQ(outcome.unchanged, counts.rows);
        // The counts are unsigned, so a sum of zero means that each of them is zero.
        EXPECT_EQ(outcome.applied + outcome.outdated + outcome.unmatched + outcome.refused, 0u);
        // Compared inside EXPECT_TRUE, so that a difference does not print two whole files.
        EXPECT_TRUE(buildImage(l.store, l.records, type) == converted);

        // And every string translated: the next export's originals are the translations.
        std::size_t row = 0;
        const std::string changed = translated(sink.text, [&](const std::vector<std::string>& r) {
            ++row;
            // Names become "N" and the row's number: short enough for the 31 bytes, and different
            // from each other, so that no topic is refused for a name another one has.
            if (r[2] == "FNAM" || r[2].starts_with("RNAM") || r[0] == "DIAL") return "N" + std::to_string(row);
            // Long responses are cut to 500 and the others grow by one character, to 501 at most,
            // so all stay under the limit of 512 and none is trimmed on import.
            return r[0] == "INFO" && r[4].size() > 500 ? r[4].substr(0, 500) : "!" + r[4];
        });
        ASSERT_FALSE(readStringsCsv(changed, csv).has_value());
        const StringsImportOutcome all = importStrings(l.store, csv, io);
        // Applied and unchanged together have to make up all the rows, which leaves no room for
        // one that is outdated, unmatched or refused.
        EXPECT_EQ(all.applied + all.unchanged, counts.rows) << all.notes.front();
        StringSink again;
        ASSERT_TRUE(writeStringsCsv(l.store, o, again, counts));
        const auto before = fieldsOf(changed), after = fieldsOf(again.text);
        ASSERT_EQ(after.size(), before.size());
        // The two exports are compared row by row, which works because no translation is empty and
        // so no string drops out of the second one.
        for (std::size_t i = 1; i < after.size(); ++i) {
            // Each line break as the game's CR LF.
            std::string expected;
            for (char c : before[i][5]) {
                // Adds a CR before an LF that has none: "a\nb" becomes "a\r\nb", while an existing
                // CR LF stays as it is.
                if (c == '\n' && (expected.empty() || expected.back() != '\r')) expected += '\r';
                expected += c;
            }
            EXPECT_EQ(after[i][4], expected) << before[i][1];
        }
    }
    EXPECT_GT(strings, 0u);
}

}  // namespace
}  // namespace vornik
