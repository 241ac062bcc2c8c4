// What the records window shows, without the window: each record's fields as the dump prints
// them, the rows of a tag's table and their order by a column, the search (IDs and texts, an
// equal ID first, letter case in the code page), the tag list with the session's counts, and
// "Edit Response...".

#include <gtest/gtest.h>

#include <map>

#include "app/records_command.hpp"
#include "dialogue_fixture.hpp"
#include "record_io.hpp"
#include "tools/dump.hpp"
#include "tools/record_browse.hpp"

namespace vornik {
namespace {
using namespace test;

// Every record's "FIELD<TAB>VALUE" lines as the dump prints them, by "TAG<TAB>INDEX".
std::map<std::string, std::string> dumpedFields(const RecordStore& store, CodePage page) {
    DumpOptions o;
    o.page = page;
    std::string all;
    dumpRecords(store, o, [&](std::string_view piece) {
        all += piece;
        return true;
    });
    std::map<std::string, std::string> records;
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(all.data() + start, end - start);
        const std::size_t index = line.find('\t'), id = line.find('\t', index + 1), field = line.find('\t', id + 1);
        records[std::string(line.substr(0, id))] += std::string(line.substr(field + 1)) + '\n';
    }
    return records;
}

// The same lines made from the fields the window shows.
std::map<std::string, std::string> shownFields(const RecordStore& store, CodePage page) {
    std::map<std::string, std::string> records;
    const WriteContext ctx = dumpContext(store);
    for (ArrayId array : storeOrder()) {
        for (std::uint32_t i = 0; i < heldCount(store, array); ++i) {
            const RecordRef ref{array, i};
            std::string& lines = records[recordRow(store, ref, ctx).tag + '\t' + std::to_string(i)];
            for (const ShownField& f : recordFields(store, ref, ctx, page)) lines += f.name + '\t' + f.value + '\n';
        }
    }
    return records;
}

TEST(RecordBrowse, EveryRecordOfTheCorpusShowsTheDumpsFields) {
    const auto files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus folder is absent";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Harness h;
        h.session.codePage = corpusCodePage(path);
        ASSERT_TRUE(h.session.openPath({path.string(), everyArray(), UnknownRecordAnswer::KeepAll}));
        // The dump leaves out nothing but the responses Save drops; the window shows those too.
        const auto dumped = dumpedFields(h.session.store, h.session.codePage);
        const auto shown = shownFields(h.session.store, h.session.codePage);
        EXPECT_EQ(shown.size(), h.session.counts()[kTotalLabel]);
        for (const auto& [record, lines] : dumped) {
            const auto it = shown.find(record);
            ASSERT_NE(it, shown.end()) << record;
            EXPECT_EQ(it->second, lines) << record;
        }
    }
}

TEST(RecordBrowse, FieldsAreKindedAndTextsReadable) {
    const Loaded l = load(file({tes3(2), record("BOOK", {sub("NAME", z("bk_note")), sub("TEXT", "Line 1\r\nLine 2\rA\nB\x01\\"), sub("ZZZZ", "?")}),
                                record("LAND", {sub("INTV", u32(1) + u32(2))})}));
    ASSERT_TRUE(l.ok);
    const WriteContext ctx = dumpContext(l.store);
    const std::vector<ShownField> book = recordFields(l.store, {ArrayId::BOOK, 0}, ctx, CodePage::Win1252);
    ASSERT_EQ(book.size(), 4u);
    EXPECT_EQ(book[0].kind, ShownField::Kind::Word);
    EXPECT_EQ(book[0].value, "0x00000000");
    EXPECT_EQ(book[2].name, "TEXT");
    EXPECT_EQ(book[2].kind, ShownField::Kind::Text);
    EXPECT_EQ(book[2].value, "Line 1\\r\\nLine 2\\rA\\nB\\x01\\\\");
    EXPECT_EQ(book[2].readable, "Line 1\nLine 2\nA\nB\\x01\\");
    EXPECT_EQ(book[3].name, "tail");
    EXPECT_EQ(book[3].kind, ShownField::Kind::Tail);
    EXPECT_EQ(book[3].readable, "5a5a5a5a010000003f");
    const std::vector<ShownField> land = recordFields(l.store, {ArrayId::LAND, 0}, ctx, CodePage::Win1252);
    ASSERT_EQ(land.size(), 2u);
    EXPECT_EQ(land[1].name, "INTV");
    EXPECT_EQ(land[1].kind, ShownField::Kind::Hex);
    EXPECT_EQ(land[1].readable, "0100000002000000");
}

TEST(RecordBrowse, RowsShowIdNameAndForResponsesTopicSpeakerAndFirstLine) {
    const Loaded l = load(file({tes3(5), record("NPC_", {sub("NAME", z("fargoth")), sub("FNAM", z("Fargoth"))}),
                                record("CELL", {sub("NAME", z("Seyda Neen")), sub("DATA", u32(0) + i32(0) + i32(0))}),
                                record("DIAL", {sub("NAME", z("Greeting 1")), sub("DATA", u8(0))}),
                                infoRecord({"7", "Hello.\r\nWho are you?", "fargoth"}), record("ZZZZ", {sub("DATA", "x")})}));
    ASSERT_TRUE(l.ok);
    const WriteContext ctx = dumpContext(l.store);
    const RecordRow npc = recordRow(l.store, {ArrayId::NPC_, 0}, ctx);
    EXPECT_EQ(npc.id, "fargoth");
    EXPECT_EQ(npc.name, "Fargoth");
    EXPECT_EQ(recordRow(l.store, {ArrayId::CELL, 0}, ctx).name, "");  // a cell's name is its ID
    const RecordRow info = recordRow(l.store, {ArrayId::INFO, 0}, ctx);
    EXPECT_EQ(info.topic, "Greeting 1");
    EXPECT_EQ(info.speaker, "fargoth");
    EXPECT_EQ(info.id, "7");
    EXPECT_EQ(info.text, "Hello.");
    const RecordRow unknown = recordRow(l.store, {ArrayId::Unknown, 0}, ctx);
    EXPECT_EQ(unknown.tag, "ZZZZ");
    EXPECT_EQ(unknown.id, "");

    using C = RecordColumn;
    auto columns = [](ArrayId a) {
        const std::span<const C> c = recordColumns(a);
        return std::vector<C>(c.begin(), c.end());
    };
    EXPECT_EQ(columns(ArrayId::NPC_), (std::vector<C>{C::Index, C::Id, C::Name}));
    EXPECT_EQ(columns(ArrayId::INFO), (std::vector<C>{C::Index, C::Topic, C::Speaker, C::Id, C::Text}));
    EXPECT_EQ(columns(ArrayId::Unknown), (std::vector<C>{C::Index, C::OwnTag, C::Id}));
}

TEST(RecordBrowse, SortsByAColumnWithoutRegardToCase) {
    const Bytes shared(40, 'x');
    auto npc = [](const std::string& id, const std::string& name) {
        return record("NPC_", {sub("NAME", z(id)), sub("FNAM", z(name))});
    };
    const Loaded l = load(file({tes3(6), npc("n0", "b"), npc("n1", "A"), npc("n2", shared + "b"), npc("n3", "a"),
                                npc("n4", shared + "a"), npc("n5", "")}));
    ASSERT_TRUE(l.ok);
    using V = std::vector<std::uint32_t>;
    // Equal names keep their order; names alike in their first 32 bytes are told apart by the rest.
    EXPECT_EQ(sortedRecords(l.store, ArrayId::NPC_, RecordColumn::Name, false, CodePage::Win1252), (V{5, 1, 3, 0, 4, 2}));
    EXPECT_EQ(sortedRecords(l.store, ArrayId::NPC_, RecordColumn::Name, true, CodePage::Win1252), (V{2, 4, 0, 1, 3, 5}));
    EXPECT_EQ(sortedRecords(l.store, ArrayId::NPC_, RecordColumn::Index, true, CodePage::Win1252), (V{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(sortedRecords(l.store, ArrayId::NPC_, RecordColumn::Id, true, CodePage::Win1252), (V{5, 4, 3, 2, 1, 0}));
}

// A plugin in which "fargoth" stands as an ID, inside IDs, in texts, in a fixed text and in a
// reference, and as bytes of no text.
Bytes fargothPlugin() {
    return file({tes3(8), record("GLOB", {sub("NAME", z("fargothsGold")), sub("FNAM", "s"), sub("FLTV", f32(1))}),
                 record("BOOK", {sub("NAME", z("bk_note")), sub("TEXT", "Give this to FARGOTH.")}),
                 record("NPC_", {sub("NAME", z("guard")), sub("NPCO", i32(1) + fixed("Fargoth_ring", 32))}),
                 record("NPC_", {sub("NAME", z("FarGoth")), sub("FNAM", z("Fargoth"))}),
                 record("NPC_", {sub("NAME", z("nobody")), sub("FNAM", z("Nobody")), sub("NPDT", Bytes("fargoth!xyz!", 12))}),
                 record("CELL", {sub("NAME", z("Seyda Neen")), sub("DATA", u32(0) + i32(0) + i32(0)), sub("FRMR", u32(1)),
                                 sub("NAME", z("fargoth"))}),
                 record("LAND", {sub("INTV", "fargoth!")})});
}

TEST(RecordBrowse, SearchFindsIdsAndTextsAnEqualIdFirst) {
    const Loaded l = load(fargothPlugin());
    ASSERT_TRUE(l.ok);
    const std::vector<ArrayId> all = {ArrayId::GLOB, ArrayId::BOOK, ArrayId::NPC_, ArrayId::CELL, ArrayId::LAND};
    using R = std::vector<RecordRef>;
    struct Case {
        const char* text;
        std::vector<ArrayId> arrays;
        R found;
    } cases[] = {
        // The NPC of that ID first; then in the order of the arrays given: an ID that holds it, a
        // book's text, an item of an inventory (a fixed text), a cell's reference. Not the bytes of
        // a number's layout, not the undecoded LAND.
        {"fargoth", all,
         {{ArrayId::NPC_, 1}, {ArrayId::GLOB, 0}, {ArrayId::BOOK, 0}, {ArrayId::NPC_, 0}, {ArrayId::CELL, 0}}},
        {"FARGOTH", {ArrayId::NPC_}, {{ArrayId::NPC_, 1}, {ArrayId::NPC_, 0}}},
        {"seyda neen", all, {{ArrayId::CELL, 0}}},
        {"gold", all, {{ArrayId::GLOB, 0}}},
        {"zzz", all, {}},
        {"", all, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(findRecords(l.store, c.arrays, c.text, CodePage::Win1252), c.found) << c.text;
}

TEST(RecordBrowse, BrowsingAndSearchingLeaveTheArraysAsRead) {
    // A large file stays in its image: the window decodes nothing to show or find its records.
    Harness h;
    TempDir dir;
    ASSERT_TRUE(h.session.openPath(dir.write("f.esp", fargothPlugin())));
    const RecordStore& store = h.session.store;
    ASSERT_TRUE(store.NPC_.pending());
    const WriteContext ctx = dumpContext(store);
    EXPECT_EQ(recordRow(store, {ArrayId::NPC_, 1}, ctx).name, "Fargoth");
    EXPECT_EQ(recordFields(store, {ArrayId::CELL, 0}, ctx, CodePage::Win1252).size(), 7u);
    EXPECT_EQ(sortedRecords(store, ArrayId::NPC_, RecordColumn::Name, false, CodePage::Win1252).size(), 3u);
    EXPECT_EQ(findRecords(store, {{ArrayId::NPC_, ArrayId::CELL, ArrayId::BOOK}}, "fargoth", CodePage::Win1252).size(), 4u);
    EXPECT_TRUE(store.NPC_.pending());
    EXPECT_TRUE(store.CELL.pending());
    EXPECT_TRUE(store.BOOK.pending());
}

TEST(RecordBrowse, SearchFoldsLetterCaseInTheCodePage) {
    // "ёлка" and "Яблоко" in Windows-1251; Ё and ё (0xA8, 0xB8) and Я and я (0xDF, 0xFF) are pairs
    // there, not in Windows-1252 (¨ and ¸, ß and ÿ).
    const Loaded l = load(file({tes3(2), record("NPC_", {sub("NAME", z("tree")), sub("FNAM", z("\xB8\xEB\xEA\xE0"))}),
                                record("NPC_", {sub("NAME", z("apple")), sub("FNAM", z("\xDF\xE1\xEB\xEE\xEA\xEE"))})}));
    ASSERT_TRUE(l.ok);
    const std::vector<ArrayId> npcs = {ArrayId::NPC_};
    using R = std::vector<RecordRef>;
    const R tree = {{ArrayId::NPC_, 0}}, apple = {{ArrayId::NPC_, 1}};
    EXPECT_EQ(findRecords(l.store, npcs, "\xA8\xCB\xCA\xC0", CodePage::Win1251), tree);  // ЁЛКА
    EXPECT_EQ(findRecords(l.store, npcs, "\xFF\xc1\xcb", CodePage::Win1251), apple);     // яБЛ
    EXPECT_TRUE(findRecords(l.store, npcs, "\xA8\xCB\xCA\xC0", CodePage::Win1252).empty());
    EXPECT_TRUE(findRecords(l.store, npcs, "\xFF\xc1\xcb", CodePage::Win1252).empty());
}

TEST(RecordsCommand, HeldTagsInThePanelsOrderWithTheSessionsCounts) {
    Harness h;
    TempDir dir;
    ASSERT_TRUE(h.session.openPath({dir.write("a.ess", file({tes3(5), record("JOUR", {sub("NAME", "x")}), record("ZZZZ", {}),
                                                             record("NPC_", {sub("NAME", z("b"))}), record("ACTI", {sub("NAME", z("a"))}),
                                                             record("NPC_", {sub("NAME", z("c"))})})),
                                    everyArray(), UnknownRecordAnswer::KeepAll}));
    std::vector<std::string> shown;
    for (const HeldTag& t : heldTags(h.session))
        shown.push_back(t.name + ' ' + std::to_string(t.count) + (t.savegame ? " savegame" : ""));
    EXPECT_EQ(shown, (std::vector<std::string>{"ACTI 1", "NPC_ 2", "TES3 1", "JOUR 1 savegame", "Unknown 1"}));
}

TEST(RecordsCommand, EditResponseKeepsTheImportsLimitsAndLogs) {
    const Bytes longText(600, 'y');
    DialogueHarness h;
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Greeting 1", {{"1", "Hello.", "fargoth"}, {"2", "A note.", "", {}, {}, 4},
                                                           {"3", longText, "fargoth"}})})));
    auto& editor = h.responseEditor;
    // OK with a new text: the size rule keeps the sizes true, the change is logged.
    editor.answers = {std::string("Hello, outlander.")};
    const std::uint32_t before = writtenSize(h.responses()[0]);
    EXPECT_TRUE(editStoredResponse(h.session, 0));
    EXPECT_EQ(h.responses()[0]->name.text, "Hello, outlander.");
    EXPECT_EQ(writtenSize(h.responses()[0]), before + 11);
    EXPECT_EQ(h.last(), "-Changed the response \"1\" of \"Plugin.esp\".");
    EXPECT_TRUE(h.session.unsavedChanges());
    ASSERT_EQ(editor.shown.size(), 1u);
    EXPECT_EQ(editor.shown[0].actor, "fargoth");
    EXPECT_EQ(editor.shown[0].topic, "Greeting 1");
    EXPECT_EQ(editor.shown[0].text, "Hello.");

    // A journal entry is shown as one; Cancel changes nothing and logs nothing.
    const std::size_t lines = h.lines.size();
    EXPECT_FALSE(editStoredResponse(h.session, 1));
    EXPECT_TRUE(editor.shown.back().journal);
    EXPECT_EQ(h.responses()[1]->name.text, "A note.");
    // Cancel on a text over-long already keeps it whole; a text given back over-long is cut.
    EXPECT_FALSE(editStoredResponse(h.session, 2));
    EXPECT_EQ(h.responses()[2]->name.text.size(), 600u);
    EXPECT_EQ(h.lines.size(), lines);
    editor.answers = {std::string(700, 'z')};
    EXPECT_TRUE(editStoredResponse(h.session, 2));
    EXPECT_EQ(h.responses()[2]->name.text, std::string(512, 'z'));
    EXPECT_FALSE(editStoredResponse(h.session, 3));  // no such response
}

}  // namespace
}  // namespace vornik
