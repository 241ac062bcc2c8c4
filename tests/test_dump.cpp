// The record dump: every field of every record by name, in the order Save writes them, and the
// filters of `vornik-cli dump`.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "cli_runner.hpp"
#include "fixture.hpp"
#include "tools/dump.hpp"

namespace vornik {
namespace {
using namespace test;

// Checks the text that dumpRecords makes of a loaded store. Most tests build an image in memory,
// load it, join the pieces handed to the callback and compare the lines, whose tab-separated
// columns are tag, index, ID, field and value. The command-line test goes through a file on disk
// and runCli instead, and the corpus test splits the pieces into lines itself to count records. A
// dump reads from the store, so the load has to succeed before its text means anything.
std::string dumpOf(const Bytes& image, DumpOptions o = {}) {
    Loaded l = load(image);
    EXPECT_TRUE(l.ok);
    std::string out;
    dumpRecords(l.store, o, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

// The tab and the line break in the texts must come out escaped, or they would split a line of the
// dump into false columns and rows. The count of 5 does not match the nine records that follow it
// in the first test: the dump shows the stored number, not a tally.
Bytes header() { return record("TES3", {hedr(5, 0, "Jane\tDoe", "Line 1\r\nLine 2"), sub("MAST", z("Morrowind.esm")), sub("DATA", u32(79837557) + u32(0))}); }

TEST(Dump, NamesEveryFieldOfEveryKindOfRecord) {
    // The records stand in another order than the dump prints them, so the expected text also
    // fixes the order of the kinds: GLOB, SKIL and NPC_ come before DIAL, although DIAL is earlier
    // in the file.
    const Bytes image = file({
        header(),
        // A response before its topic, one of no topic, and the topic: each topic is followed by
        // its responses, those of no topic come after the last of them.
        record("INFO", {sub("INAM", z("orphan"))}),
        record("DIAL", {sub("NAME", z("Greeting")), sub("DATA", u8(0))}),
        record("INFO", {sub("INAM", z("7")), sub("NAME", "Hello.")}),
        // Numbers, a float that reads back, a size variant, a deleted record, a header word.
        record("NPC_", {sub("NAME", z("fargoth")), sub("NPDT", cat({le<std::int16_t>(-2), u8(50), u8(0), u8(3), Bytes(3, '\0'), i32(40)}))}, 0, 7),
        record("NPC_", {sub("NAME", z("gone")), sub("FNAM", z("Gone"))}, 0x20),
        record("GLOB", {sub("NAME", z("g")), sub("FNAM", "f"), sub("FLTV", f32(-0.1f))}),
        // No NAME: its index is its ID. A tail after what cannot be held.
        record("SKIL", {sub("INDX", i32(3)), sub("DESC", "Armor"), sub("ZZZZ", "?")}),
        // Kept undecoded: each subrecord by its tag, a repeated one with its place.
        record("LUAL", {sub("LUAS", "a"), sub("LUAF", "b"), sub("LUAS", "c")}),
        record("LUAX", {"not framed"}),
    });
    // The index counts within a kind in file order, not in print order: response "7" is printed
    // first yet has index 1, because the orphan was read before it. LUAL and LUAX share one count,
    // 0 and 1. The tail is raw subrecord bytes in hex: 5a5a5a5a is the tag ZZZZ, 01000000 the
    // little-endian size 1, 3f the question mark. A deleted NPC_ loses its FNAM and shows a DELE
    // the input did not have. The hdr line appears only for the record whose header word is not
    // zero.
    EXPECT_EQ(dumpOf(image),
              "TES3\t0\t\tflags\t0x00000000\n"
              "TES3\t0\t\tHEDR.version\t1.3\n"
              "TES3\t0\t\tHEDR.fileType\t0\n"
              "TES3\t0\t\tHEDR.author\tJane\\tDoe\n"
              "TES3\t0\t\tHEDR.description\tLine 1\\r\\nLine 2\n"
              "TES3\t0\t\tHEDR.records\t5\n"
              "TES3\t0\t\tMAST[0]\tMorrowind.esm\n"
              "TES3\t0\t\tDATA[0]\t79837557\n"
              "GLOB\t0\tg\tflags\t0x00000000\n"
              "GLOB\t0\tg\tNAME\tg\n"
              "GLOB\t0\tg\tFNAM\tf\n"
              "GLOB\t0\tg\tFLTV\t-0.1\n"
              "SKIL\t0\t3\tflags\t0x00000000\n"
              "SKIL\t0\t3\tINDX\t3\n"
              "SKIL\t0\t3\tDESC\tArmor\n"
              "SKIL\t0\t3\ttail\t5a5a5a5a010000003f\n"
              "NPC_\t0\tfargoth\tflags\t0x00000000\n"
              "NPC_\t0\tfargoth\thdr\t0x00000007\n"
              "NPC_\t0\tfargoth\tNAME\tfargoth\n"
              "NPC_\t0\tfargoth\tNPDT.level\t-2\n"
              "NPC_\t0\tfargoth\tNPDT.disposition\t50\n"
              "NPC_\t0\tfargoth\tNPDT.reputation\t0\n"
              "NPC_\t0\tfargoth\tNPDT.rank\t3\n"
              "NPC_\t0\tfargoth\tNPDT.unknown\t000000\n"
              "NPC_\t0\tfargoth\tNPDT.gold\t40\n"
              "NPC_\t1\tgone\tflags\t0x00000020\n"
              "NPC_\t1\tgone\tNAME\tgone\n"
              "NPC_\t1\tgone\tDELE\t0\n"
              "DIAL\t0\tGreeting\tflags\t0x00000000\n"
              "DIAL\t0\tGreeting\tNAME\tGreeting\n"
              "DIAL\t0\tGreeting\tDATA\t0\n"
              "INFO\t1\t7\tflags\t0x00000000\n"
              "INFO\t1\t7\tINAM\t7\n"
              "INFO\t1\t7\tNAME\tHello.\n"
              "INFO\t0\torphan\tflags\t0x00000000\n"
              "INFO\t0\torphan\tINAM\torphan\n"
              "LUAL\t0\t\tflags\t0x00000000\n"
              "LUAL\t0\t\tLUAS[0]\t61\n"
              "LUAL\t0\t\tLUAF\t62\n"
              "LUAL\t0\t\tLUAS[1]\t63\n"
              "LUAX\t1\t\tflags\t0x00000000\n"
              "LUAX\t1\t\tdata\t6e6f74206672616d6564\n");
}

TEST(Dump, TextsAreShownFromTheFilesCodePage) {
    // The name is stored in Windows-1251, one byte a letter, and must come out as UTF-8: byte CA
    // becomes D0 9A.
    const Bytes image = file({tes3(1), record("BOOK", {sub("NAME", z("b")), sub("FNAM", z("\xCA\xED\xE8\xE3\xE0")),
                                                       sub("TEXT", "\x01<br>\\")})});
    DumpOptions o;
    o.page = CodePage::Win1251;
    const std::string out = dumpOf(image, o);
    EXPECT_NE(out.find("BOOK\t0\tb\tFNAM\t\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0\n"), std::string::npos) << out;
    // A control byte is shown as the four characters \x01 and a backslash is doubled, so the two
    // cannot be confused; the angle brackets stay as they are.
    EXPECT_NE(out.find("BOOK\t0\tb\tTEXT\t\\x01<br>\\\\\n"), std::string::npos) << out;
}

TEST(Dump, FiltersByTagIdAndText) {
    const Bytes image = file({tes3(4), record("NPC_", {sub("NAME", z("Fargoth")), sub("FNAM", z("Fargoth"))}),
                              record("NPC_", {sub("NAME", z("\xC0\xED\xED\xE0")), sub("FNAM", z("Anna"))}),
                              record("BOOK", {sub("NAME", z("b")), sub("TEXT", "A tale of FARGOTH's ring")}),
                              record("LUAL", {sub("LUAS", "x")})});
    // Reduces a dump to the records it shows. The options come by value, so setting the page here
    // leaves the caller's filters alone and survives each reset to {}.
    auto records = [&](DumpOptions o) {
        o.page = CodePage::Win1251;
        std::set<std::string> got;
        std::istringstream lines(dumpOf(image, o));
        // Cuts at the second tab: the inner find gives the first one and the outer search starts
        // just after it. "NPC_", tab, "1", tab and the rest becomes "NPC_", tab, "1", and the set
        // folds a record's many field lines into one entry.
        for (std::string l; std::getline(lines, l);) got.insert(l.substr(0, l.find('\t', l.find('\t') + 1)));
        return got;
    };
    using Set = std::set<std::string>;
    DumpOptions o;
    // A type filter drops the file header too, since TES3 is not among the types asked for.
    o.types = {fourcc("BOOK"), fourcc("LUAL")};
    EXPECT_EQ(records(o), (Set{"BOOK\t0", "LUAL\t0"}));
    o = {};
    // Given in the file's own bytes, not UTF-8. C0 and E0, like ED and CD, are the two cases of
    // one letter in Windows-1251, so the comparison has to fold case by the code page and not by
    // ASCII alone.
    o.id = "\xE0\xCD\xCD\xC0";  // the Cyrillic ID in other letter case
    EXPECT_EQ(records(o), (Set{"NPC_\t1"}));
    o = {};
    // Matches inside a text and without regard to case: the book is found by "FARGOTH's" in the
    // middle of its TEXT.
    o.match = "fargoth";
    EXPECT_EQ(records(o), (Set{"NPC_\t0", "BOOK\t0"}));
    // The options are not reset here, so the match still applies and both filters must hold; NPC_
    // 0 drops out.
    o.types = {fourcc("BOOK")};
    EXPECT_EQ(records(o), (Set{"BOOK\t0"}));
}

TEST(Dump, TheCommandLineReadsTheOptionsAndSaysWhenAFileCannotBeRead) {
    TempDir dir;
    const std::string plugin =
        dir.write("p.esp", file({tes3(2), record("NPC_", {sub("NAME", z("\xC0\xED\xED\xE0"))}), record("MISC", {sub("NAME", z("m"))})}));
    // On the command line the ID is UTF-8 and in lower case, while the file holds Windows-1251
    // with a capital. It matches only if the argument is converted to the page named by --encoding
    // and case is folded.
    CliResult r = runCli({"dump", plugin, "--type", "NPC_", "--id", "\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0", "--encoding", "win1251"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "NPC_\t0\t\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\tflags\t0x00000000\n"
                     "NPC_\t0\t\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\tNAME\t\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\n");
    // A tag of three letters is an error in the arguments, status 2; a file that is malformed or
    // absent gives status 1.
    EXPECT_EQ(runCli({"dump", plugin, "--type", "NPC"}).status, 2);
    EXPECT_EQ(runCli({"dump", dir.write("bad.esp", "not a data file")}).status, 1);
    EXPECT_EQ(runCli({"dump", dir.at("missing.esp")}).status, 1);
}

// Every corpus file dumps, with a line for every record it holds: as many TAG/INDEX pairs as the
// Total that info prints.
TEST(Dump, EveryCorpusFileShowsEveryRecord) {
    auto files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus folder is absent";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Harness h;
        ASSERT_TRUE(h.session.openPath({path.string(), everyArray(), UnknownRecordAnswer::KeepAll}));
        DumpOptions o;
        o.page = corpusCodePage(path);
        std::set<std::pair<std::string, std::string>> records;
        // Pieces need not end at a line break, so the unfinished end of one waits here for the
        // next.
        std::string partial;
        dumpRecords(h.session.store, o, [&](std::string_view piece) {
            partial += piece;
            std::size_t start = 0;
            for (std::size_t end; (end = partial.find('\n', start)) != std::string::npos; start = end + 1) {
                // The view points into partial, so the line must be copied into the set before the
                // erase below.
                std::string_view line(partial.data() + start, end - start);
                const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
                records.emplace(line.substr(0, a), line.substr(a + 1, b - a - 1));
            }
            partial.erase(0, start);
            return true;
        });
        // A record without a line, or two records sharing a tag and index, would leave the set
        // smaller than the total.
        EXPECT_EQ(records.size(), h.session.counts()[kTotalLabel]);
        // Named from the records' bytes as read, or decoded: the same lines.
        std::string lazy, decoded;
        auto into = [](std::string& out) {
            return [&out](std::string_view piece) {
                out += piece;
                return true;
            };
        };
        // This dump has to run before the arrays are decoded below; afterwards both dumps would
        // take the decoded path and the comparison would prove nothing.
        dumpRecords(h.session.store, o, into(lazy));
        h.session.store.forEachArray([](ArrayId, const auto& array) {
            // Called for its effect of decoding the array. Arrays without records() are passed
            // over at compile time.
            if constexpr (requires { array.records(); }) array.records();
        });
        dumpRecords(h.session.store, o, into(decoded));
        // A plain comparison, since EXPECT_EQ would print both whole dumps on failure.
        EXPECT_TRUE(lazy == decoded) << "a record named from its bytes as read differs from its decoded fields";
    }
}

}  // namespace
}  // namespace vornik
