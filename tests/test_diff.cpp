// diff: two files compared record by record and field by field, each as Save would write it.

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "fixture.hpp"
#include "store/file_writer.hpp"
#include "tools/diff.hpp"

namespace vornik {
namespace {
using namespace test;

// The printed lines joined into one text, with the result the diff returned beside them.
struct Compared {
    std::string out;
    DiffResult result;
};

// Loads both images and compares them. The file types are passed separately because the header is
// compared as Save would write it for that type, whatever type the image itself holds.
Compared compare(const Bytes& before, const Bytes& after, const DiffOptions& o = {}, std::uint32_t typeBefore = 0,
                 std::uint32_t typeAfter = 0) {
    Loaded b = load(before), a = load(after);
    // A failed load is only recorded here, since the ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(b.ok && a.ok);
    Compared c;
    // The output arrives in pieces, so they are appended; returning true lets the comparison go
    // on.
    c.result = diffStores({b.store, typeBefore, b.records}, {a.store, typeAfter, a.records}, o, [&](std::string_view piece) {
        c.out += piece;
        return true;
    });
    return c;
}

// A plugin of these records, its header counting them.
Bytes plugin(std::initializer_list<Bytes> records, std::string_view author = "Tester") {
    // The count leaves out the TES3 record itself. Files with different numbers of records
    // therefore also differ in HEDR.records, which is why adding one NPC to an empty plugin prints
    // two lines.
    return record("TES3", {hedr(static_cast<std::uint32_t>(records.size()), 0, author)}) + cat(records);
}

Bytes npc(std::string_view id, std::string_view name, std::uint32_t flags = 0, std::uint32_t headerWord = 0) {
    return record("NPC_", {sub("NAME", z(id)), sub("FNAM", z(name))}, flags, headerWord);
}
// One inventory entry of 36 bytes: a four-byte count and the item's ID in a field of 32.
Bytes item(std::int32_t count, std::string_view id) { return sub("NPCO", cat({i32(count), fixed(id, 32)})); }
Bytes topic(std::string_view id) { return record("DIAL", {sub("NAME", z(id)), sub("DATA", u8(0))}); }
// A response does not name its topic. It belongs to the topic record before it in the file, so the
// order of the arguments to plugin() decides its key.
Bytes response(std::string_view id, std::string_view text) {
    return record("INFO", {sub("INAM", z(id)), sub("NAME", text)});
}
Bytes cellData(std::uint32_t flags, std::int32_t x, std::int32_t y) { return sub("DATA", cat({u32(flags), i32(x), i32(y)})); }
// The top byte of the number is the master index and the rest is the reference's own number:
// 0x01000005 is shown as 1:5, and 6 as 0:6. Only the first of the six placement values can be set,
// which is enough to make a reference differ in position[0].
Bytes ref(std::uint32_t number, std::string_view id, float x = 1) {
    Bytes placement;
    for (int i = 0; i < 6; ++i) placement += f32(i == 0 ? x : 0);
    return cat({sub("FRMR", u32(number)), sub("NAME", z(id)), sub("DATA", placement)});
}
// The cell's own DATA comes before those of its references. That makes the DATA of the first
// reference DATA[1] in the field names, as in DATA[1].position[0].
Bytes interior(std::string_view name, std::initializer_list<Bytes> rest) {
    return record("CELL", {sub("NAME", z(name)), cellData(1, 0, 0), cat(rest)});
}
// A path grid with a single point, whose first coordinate is the value the tests change. The cell
// name and the grid coordinates together tell an interior's path grid from an exterior's.
Bytes grid(std::string_view cell, std::int32_t x, std::int32_t y, std::int32_t pointX) {
    return record("PGRD", {sub("DATA", cat({i32(x), i32(y), u16(256), le<std::int16_t>(1)})), sub("NAME", z(cell)),
                           sub("PGRP", cat({i32(pointX), i32(0), i32(0), u8(1), u8(0), u8(0), u8(0)}))});
}

TEST(Diff, PrintsTheDecodedDifferencesOfEachKindOfRecord) {
    DiffOptions ignoringCase;
    ignoringCase.ignoreCase = true;
    // Deliberately out of order: a response before any topic, FNAM ahead of NAME in one record,
    // and tags mixed. Save leaves out the orphan response and puts the rest in its own order, so
    // the comparison with the saved image shows that none of this counts as a difference.
    const Bytes scrambled = plugin({response("orphan", "Before any topic."), npc("fargoth", "Fargoth"),
                                    record("MISC", {sub("FNAM", z("Ring")), sub("NAME", z("ring"))}), topic("Greeting"),
                                    response("7", "Hello."), record("GMST", {sub("NAME", z("sMenu")), sub("STRV", "x")})});
    const Loaded read = load(scrambled);
    // Written with file type 0, also for the case that compares it as a master. The 1 expected in
    // that case's HEDR.fileType comes from typeAfter, not from these bytes.
    const Bytes saved = buildImage(read.store, read.records, 0);
    struct Case {
        const char* name;
        Bytes before, after;
        // Each line holds six fields parted by tabs: the kind of change, the tag, the key, the
        // field, the old value and the new one. Added and removed records leave the last three
        // empty, and a value missing on one side is empty there.
        std::string expected;
        DiffOptions options = {};
        // Only the second file's type varies; the first is compared as type 0 throughout.
        std::uint32_t typeAfter = 0;
    };
    // Separators inside a key or value are escaped so that a line can still be split. The topic
    // a/b\c with response 7 gives the key a\/b\\c/7, where only the last slash parts topic from
    // response, and a tab in the author's name is printed as a backslash and a t.
    const Case cases[] = {
        {"the same file", plugin({npc("fargoth", "Fargoth")}), plugin({npc("fargoth", "Fargoth")}), ""},
        {"a changed text", plugin({npc("fargoth", "Fargoth")}), plugin({npc("fargoth", "Fargoth Jr")}),
         "changed\tNPC_\tfargoth\tFNAM\tFargoth\tFargoth Jr\n"},
        {"a change of letter case", plugin({npc("fargoth", "fargoth")}), plugin({npc("fargoth", "Fargoth")}),
         "changed\tNPC_\tfargoth\tFNAM\tfargoth\tFargoth\n"},
        {"a change of letter case, ignored", plugin({npc("fargoth", "fargoth")}), plugin({npc("fargoth", "Fargoth")}), "",
         ignoringCase},
        // The key is compared as the game compares IDs; NEW's spelling is shown.
        {"an ID changed only in case", plugin({npc("fargoth", "Fargoth")}), plugin({npc("Fargoth", "Fargoth")}),
         "changed\tNPC_\tFargoth\tNAME\tfargoth\tFargoth\n"},
        {"an added and a removed record", plugin({record("BOOK", {sub("NAME", z("b"))}), record("MISC", {sub("NAME", z("m"))})}),
         plugin({record("MISC", {sub("NAME", z("m"))}), record("CLOT", {sub("NAME", z("c"))})}),
         "added\tCLOT\tc\t\t\t\n"
         "removed\tBOOK\tb\t\t\t\n"},
        {"a record added to a file", plugin({}), plugin({npc("fargoth", "Fargoth")}),
         "changed\tTES3\t\tHEDR.records\t0\t1\n"
         "added\tNPC_\tfargoth\t\t\t\n"},
        // The flags word and the header word are fields; a deleted record keeps its ID and DELE.
        {"a record deleted", plugin({npc("fargoth", "Fargoth")}), plugin({npc("fargoth", "Fargoth", 0x20)}),
         "changed\tNPC_\tfargoth\tflags\t0x00000000\t0x00000020\n"
         "changed\tNPC_\tfargoth\tDELE\t\t0\n"
         "changed\tNPC_\tfargoth\tFNAM\tFargoth\t\n"},
        {"a header word", plugin({npc("fargoth", "Fargoth")}), plugin({npc("fargoth", "Fargoth", 0, 7)}),
         "changed\tNPC_\tfargoth\thdr\t0x00000000\t0x00000007\n"},
        {"an inventory, by position",
         plugin({record("NPC_", {sub("NAME", z("fargoth")), item(1, "ring"), item(2, "bread")})}),
         plugin({record("NPC_", {sub("NAME", z("fargoth")), item(2, "bread")})}),
         "changed\tNPC_\tfargoth\tNPCO[0].count\t1\t2\n"
         "changed\tNPC_\tfargoth\tNPCO[0].item\tring\tbread\n"
         "changed\tNPC_\tfargoth\tNPCO[1].count\t2\t\n"
         "changed\tNPC_\tfargoth\tNPCO[1].item\tbread\t\n"},
        // Records of other tags in between, records of one tag in another order, subrecords in
        // another order: Save writes them alike.
        {"a reordered file",
         plugin({interior("c", {ref(1, "a"), ref(2, "b")}), record("MISC", {sub("NAME", z("m2"))}),
                 record("NPC_", {sub("FNAM", z("Fargoth")), sub("NAME", z("fargoth"))}), record("MISC", {sub("NAME", z("m1"))})}),
         plugin({record("MISC", {sub("NAME", z("m1"))}), record("MISC", {sub("NAME", z("m2"))}), npc("fargoth", "Fargoth"),
                 interior("c", {ref(2, "b"), ref(1, "a")})}),
         ""},
        // The response of no topic is left out by Save, and not counted.
        {"a file and what Save made of it", scrambled, saved, ""},
        {"a file and what Save made of it as a master", scrambled, saved, "changed\tTES3\t\tHEDR.fileType\t0\t1\n", {}, 1},
        {"a header", plugin({}, "Tester"), plugin({}, "Jane\tDoe"), "changed\tTES3\t\tHEDR.author\tTester\tJane\\tDoe\n"},
        {"a response moved to another topic",
         plugin({topic("Greeting"), response("7", "Hello."), topic("a/b\\c")}),
         plugin({topic("Greeting"), topic("a/b\\c"), response("7", "Hello.")}),
         "removed\tINFO\tGreeting/7\t\t\t\n"
         "added\tINFO\ta\\/b\\\\c/7\t\t\t\n"},
        {"a changed response", plugin({topic("Greeting"), response("7", "Hello.")}),
         plugin({topic("Greeting"), response("7", "Hello, outlander.")}),
         "changed\tINFO\tGreeting/7\tNAME\tHello.\tHello, outlander.\n"},
        // Each reference by its cell and its master index and number; its fields named as the
        // dump names them in NEW.
        {"references",
         plugin({interior("Vivec/Foreign Quarter", {ref(0x01000005, "chair"), ref(6, "light")}),
                 record("CELL", {sub("NAME", z("")), cellData(2, -3, 4), ref(1, "flora")})}),
         plugin({interior("Vivec/Foreign Quarter", {ref(7, "table"), ref(0x01000005, "chair", 2)}),
                 record("CELL", {sub("NAME", z("")), cellData(2, -3, 4), sub("RGNN", z("Ascadian Isles Region")),
                                 ref(1, "flora_02")})}),
         "added\tCELL\tVivec\\/Foreign Quarter/0:7\t\t\t\n"
         "changed\tCELL\tVivec\\/Foreign Quarter/1:5\tDATA[1].position[0]\t1\t2\n"
         "removed\tCELL\tVivec\\/Foreign Quarter/0:6\t\t\t\n"
         "changed\tCELL\t-3,4\tRGNN\t\tAscadian Isles Region\n"
         "changed\tCELL\t-3,4/0:1\tNAME[0]\tflora\tflora_02\n"},
        // A path grid by its cell: the interior of its name at 0,0, the grid otherwise; a
        // landscape by its grid.
        {"path grids and landscapes",
         plugin({interior("Balmora", {}), grid("Balmora", 0, 0, 10), grid("", -3, 7, 10),
                 record("LAND", {sub("INTV", cat({i32(2), i32(-3)})), sub("VHGT", "a")})}),
         plugin({interior("Balmora", {}), grid("Balmora", 0, 0, 20), grid("", -3, 7, 20),
                 record("LAND", {sub("INTV", cat({i32(2), i32(-3)})), sub("VHGT", "b")})}),
         "changed\tLAND\t2,-3\tVHGT\t61\t62\n"
         "changed\tPGRD\tBalmora\tPGRP[0].position[0]\t10\t20\n"
         "changed\tPGRD\t-3,7\tPGRP[0].position[0]\t10\t20\n"},
        {"skills by their index", plugin({record("SKIL", {sub("INDX", i32(3)), sub("DESC", "Armor")})}),
         plugin({record("SKIL", {sub("INDX", i32(3)), sub("DESC", "Armour")})}),
         "changed\tSKIL\t3\tDESC\tArmor\tArmour\n"},
        // Records with no key: by their place among those of their tag.
        {"unknown and savegame records",
         plugin({record("LUAL", {sub("LUAS", "a")}), record("LUAL", {sub("LUAS", "b")}), record("GAME", {sub("GMDT", "x")})}),
         plugin({record("LUAL", {sub("LUAS", "a")}), record("LUAL", {sub("LUAS", "c")}), record("GAME", {sub("GMDT", "y")}),
                 record("LUAL", {sub("LUAS", "d")})}),
         "changed\tTES3\t\tHEDR.records\t3\t4\n"
         "changed\tGAME\t0\tGMDT\t78\t79\n"
         "changed\tLUAL\t1\tLUAS\t62\t63\n"
         "added\tLUAL\t2\t\t\t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compared got = compare(c.before, c.after, c.options, 0, c.typeAfter);
        EXPECT_EQ(got.out, c.expected);
        // Each difference takes one line, so the count must equal the number of line ends
        // expected.
        EXPECT_EQ(got.result.differences, static_cast<std::uint64_t>(std::count(c.expected.begin(), c.expected.end(), '\n')));
        EXPECT_FALSE(got.result.error);
    }
}

TEST(Diff, TypesKeepOnlyTheirRecords) {
    DiffOptions o;
    // The reference in the cell changes and the header counts differ, 3 against 2, but neither
    // CELL nor TES3 is listed, so neither is printed. The path grid still gets its key from the
    // cell name.
    o.types = {fourcc("PGRD"), fourcc("NPC_")};
    const Compared got = compare(plugin({interior("Balmora", {ref(1, "a")}), grid("Balmora", 0, 0, 10), npc("f", "F")}),
                                 plugin({interior("Balmora", {ref(1, "b")}), grid("Balmora", 0, 0, 20)}), o);
    // The NPC_ line comes first although PGRD was listed first: the order of the types does not
    // set the order of the output.
    EXPECT_EQ(got.out, "removed\tNPC_\tf\t\t\t\n"
                       "changed\tPGRD\tBalmora\tPGRP[0].position[0]\t10\t20\n");
}

TEST(Diff, ARecordSaveCannotWriteEndsTheComparison) {
    const Bytes image = plugin({interior("c", {ref(1, "a")})});
    Loaded b = load(image), a = load(image);
    // Only the second store is changed, after loading, so the error has to be reported for NEW. A
    // size of 4 says the reference was moved, while no target cell is given.
    a.store.CELL.at(0).editReferences().at(0).details.make().mvrfSize = 4;  // moved, to nowhere
    const DiffResult r = diffStores({b.store, 0, b.records}, {a.store, 0, a.records}, {}, [](std::string_view) { return true; });
    // Stops the test here if there is no error, since the next line reads through it.
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->reason(), WriteError::Reason::MovedReferenceWithoutTarget);
    EXPECT_TRUE(r.errorInNew);
}

// The exit status follows the diff tool: 0 for no differences, 1 for differences, 2 when the
// comparison could not be made.
TEST(Diff, TheCommandLineExitsAsDiffDoes) {
    TempDir dir;
    // The ID is a Russian name in Windows-1251 with a capital first letter; the second file has it
    // in small letters. Both the ID and the name thus differ in case alone.
    const std::string a = dir.write("a.esp", plugin({npc("\xC0\xED\xED\xE0", "Anna")}));
    const std::string b = dir.write("b.esp", plugin({npc("\xE0\xED\xED\xE0", "anna")}));
    CliResult same = runCli({"diff", a, a});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
    CliResult differ = runCli({"diff", a, b, "--encoding", "win1251"});
    EXPECT_EQ(differ.status, 1);
    // The bytes are decoded with the given code page and printed as UTF-8. The two IDs match as
    // one record, so the output is two changed fields under NEW's spelling, not a removed and an
    // added record.
    EXPECT_EQ(differ.out, "changed\tNPC_\t\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0\tNAME\t\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\t"
                          "\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0\n"
                          "changed\tNPC_\t\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0\tFNAM\tAnna\tanna\n");
    // With case ignored both changed fields disappear, and the status goes from 1 to 0.
    EXPECT_EQ(runCli({"diff", a, b, "--encoding", "win1251", "--ignore-case"}).status, 0);
    // Neither file holds a MISC record, so nothing is left to differ.
    EXPECT_EQ(runCli({"diff", a, b, "--type", "MISC"}).status, 0);
    // The file type of each name: a plugin and a master of the same records differ in the header.
    EXPECT_EQ(runCli({"diff", a, dir.write("a.esm", readBytes(a))}).out, "changed\tTES3\t\tHEDR.fileType\t0\t1\n");
    EXPECT_EQ(runCli({"diff", a, dir.write("bad.esp", "not a data file")}).status, 2);
    EXPECT_EQ(runCli({"diff", dir.at("missing.esp"), a}).status, 2);
    // A tag has four characters, so NPC without its underscore is refused as a bad argument
    // instead of quietly matching nothing.
    EXPECT_EQ(runCli({"diff", a, b, "--type", "NPC"}).status, 2);
    EXPECT_EQ(runCli({"diff", a}).status, 2);
}

// Every corpus file against the file Save makes of it (vornik-cli convert to the same extension):
// no difference.
TEST(Diff, EveryCorpusFileEqualsWhatSaveMakesOfIt) {
    auto files = corpusFiles();
    // Without the corpus the test is reported as skipped, so a run that checked no files does not
    // look like a pass.
    if (files.empty()) GTEST_SKIP() << "the corpus folder is absent";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Harness h;
        // Unknown records are kept, so they take part in the save and the comparison too.
        ASSERT_TRUE(h.session.openPath({path.string(), everyArray(), UnknownRecordAnswer::KeepAll}));
        // One type, found from the path, is used for the image and for both sides of the diff; a
        // different one would show up as a HEDR.fileType change.
        const std::uint32_t type = h.session.fileTypeFor(path.string());
        // The same total goes into the written header and the left side of the diff, while the
        // right side uses the count found on reading the image back.
        const std::uint64_t total = h.session.counts()[kTotalLabel];
        const Bytes image = buildImage(h.session.store, static_cast<std::uint32_t>(total), type);
        const Loaded saved = load(image);
        ASSERT_TRUE(saved.ok);
        DiffOptions o;
        // The code page depends on the corpus file, as IDs are matched without regard to letter
        // case.
        o.page = corpusCodePage(path);
        std::string out;
        const DiffResult r = diffStores({h.session.store, type, total}, {saved.store, type, saved.records}, o,
                                        [&](std::string_view piece) {
                                            out += piece;
                                            return true;
                                        });
        EXPECT_FALSE(r.error);
        // Comparing the text instead of the number of differences makes a failure print the lines
        // that differ.
        EXPECT_EQ(out, "");
    }
}

}  // namespace
}  // namespace vornik
