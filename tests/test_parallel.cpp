// Work shared out on the cores gives what one thread gives: the clean-up of many responses, the
// decoding of an array's records and the written-form checks before a save, the NPC list, the
// dump, the strings export; pieces taken by the threads as they go are each taken once; and a failure in shared
// work reaches the caller.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "fixture.hpp"
#include "store/file_writer.hpp"
#include "store/parallel.hpp"
#include "tools/cleanup.hpp"
#include "tools/dump.hpp"
#include "tools/npc_list.hpp"
#include "tools/strings.hpp"

namespace vornik {
namespace {
using namespace test;

// Runs f with the given number of worker threads.
template <class F>
auto withWorkers(std::size_t jobs, F&& f) {
    setWorkerCount(jobs);
    auto result = f();
    setWorkerCount(0);
    return result;
}

TEST(Parallel, CleaningManyResponsesGivesWhatCleaningEachInTurnGives) {
    // Odd numbers of quotes carry the quote expectation from one response to the next.
    std::vector<Bytes> owned;
    for (int i = 0; i < 3000; ++i)
        owned.push_back(i % 7 == 0 ? "He said \" go" : i % 3 == 0 ? "\"Quoted\" text -- (aside)" : "plain, text ... here");
    std::vector<std::string_view> texts(owned.begin(), owned.end());
    for (bool quotes : {false, true}) {
        CleanupOptions o;
        o.FixQuoteSpaces = quotes;
        o.SquareBrackets = true;
        CleanupRun one;
        std::vector<Bytes> expected;
        for (std::string_view t : texts) expected.push_back(cleanupResponse(t, o, one, kDefaultCodePage));
        for (std::size_t jobs : {1u, 8u}) {
            CleanupRun run;
            EXPECT_EQ(withWorkers(jobs, [&] { return cleanupResponses(texts, o, run, kDefaultCodePage); }), expected)
                << jobs << " jobs, quotes " << quotes;
            EXPECT_EQ(run.openingQuoteExpected, one.openingQuoteExpected);
        }
    }
}

TEST(Parallel, DecodingAndSavingManyRecordsGivesWhatOneThreadGives) {
    Bytes records;
    for (int i = 0; i < 20000; ++i)
        records += record("MISC", {sub("NAME", z("item" + std::to_string(i))),
                                   sub(i % 5 == 0 ? "ITEX" : "MODL", z("m")), sub("FNAM", z("f"))});
    const Bytes image = tes3(20000) + records;
    auto readAndSave = [&] {
        Loaded l = load(image);
        Bytes saved = buildImage(l.store, l.records, 0);
        const std::size_t items = l.store.MISC.size();  // decodes the whole array
        // Every third record reached for a change: encoded on save, among the others' slices.
        for (std::size_t i = 0; i < items; i += 3) l.store.MISC[i].fullName.text = "g";
        saved += buildImage(l.store, l.records, 0);
        return std::pair{saved, items};
    };
    const auto one = withWorkers(1, readAndSave), many = withWorkers(8, readAndSave);
    EXPECT_EQ(one, many);
    Loaded a = withWorkers(1, [&] { return load(image); }), b = withWorkers(8, [&] { return load(image); });
    EXPECT_TRUE(withWorkers(8, [&] { return a.store == b.store; }));
}

TEST(Parallel, ListingTheNpcsOfManyCellsGivesWhatOneThreadGives) {
    Bytes records;
    for (int i = 0; i < 40; ++i)
        records += record("NPC_", {sub("NAME", z("npc" + std::to_string(i))), sub("FNAM", z("Name " + std::to_string(i)))});
    // More cells than one batch of the walk takes, so that one batch is handed out while the
    // next is looked at.
    for (int i = 0; i < 5000; ++i) {
        Bytes refs;
        for (int k = 0; k < i % 4; ++k)
            refs += cat({sub("FRMR", u32(static_cast<std::uint32_t>(k))), sub("NAME", z("NPC" + std::to_string((i + k) % 40)))});
        // Every third cell's name does not match; some cells' bytes hold the text elsewhere.
        const std::string name = (i % 3 == 0 ? "Other " : "Cell ") + std::to_string(i);
        records += record("CELL", {sub("NAME", z(name)), sub("DATA", cat({u32(1), i32(0), i32(0)})),
                                   sub("RGNN", z(i % 5 == 0 ? "Cell region" : "r")), refs});
    }
    const Bytes image = tes3(5040) + records;
    auto list = [&] { return npclist::collect(load(image).store, "Cell", false, kDefaultCodePage); };
    const npclist::List one = withWorkers(1, list), many = withWorkers(8, list);
    EXPECT_EQ(one.cells.size(), 2500u);
    EXPECT_EQ(one, many);
    // The listing put as text on the cores reads as the list rendered.
    const npclist::Writer writer(npclist::Format::Html, "Cell", npclist::kDefaultDownloadPage);
    auto text = [&] {
        std::string out;
        std::size_t count = 0;
        writer.fileHeading(out);
        npclist::walkText(load(image).store, "Cell", false, kDefaultCodePage, writer,
                          [&](std::string_view piece, std::size_t npcs) {
                              out += piece;
                              count += npcs;
                          });
        writer.fileEnd(out, count);
        return out;
    };
    const std::string rendered = npclist::render(npclist::Format::Html, "Cell", one);
    EXPECT_EQ(withWorkers(1, text), rendered);
    EXPECT_EQ(withWorkers(8, text), rendered);
}

TEST(Parallel, DumpingManyRecordsGivesWhatOneThreadGives) {
    // Many small records, and large ones (LAND) a few to a share.
    Bytes records;
    for (int i = 0; i < 20000; ++i) records += record("MISC", {sub("NAME", z("item" + std::to_string(i % 5000)))});
    for (int i = 0; i < 300; ++i) records += record("LAND", {sub("INTV", cat({i32(i), i32(0)})), sub("VHGT", Bytes(20000, 'h'))});
    const Bytes image = tes3(20300) + records;
    const std::pair<DumpOptions, std::string_view> cases[] = {
        {DumpOptions{}, "LAND\t299\t"}, {DumpOptions{kDefaultCodePage, {}, Bytes("ITEM42"), {}}, "MISC\t15042\titem42\t"}};
    for (const auto& c : cases) {
        const DumpOptions& options = c.first;
        const std::string_view shown = c.second;
        auto dump = [&] {
            Loaded l = load(image);
            std::string text;
            dumpRecords(l.store, options, [&](std::string_view piece) {
                text += piece;
                return true;
            });
            return text;
        };
        const std::string one = withWorkers(1, dump), many = withWorkers(8, dump);
        EXPECT_EQ(one, many);
        EXPECT_NE(one.find(shown), std::string::npos) << shown;
    }
}

TEST(Parallel, ExportingManyStringsGivesWhatOneThreadGives) {
    // Topics whose responses run across the batches, each response's context naming its topic;
    // and an earlier export, whose rows are matched in order on the calling thread.
    Bytes records;
    std::size_t count = 0;
    for (int i = 0; i < 20000; ++i, ++count)
        records += record("MISC", {sub("NAME", z("item" + std::to_string(i))), sub("FNAM", z("Thing, " + std::to_string(i % 7)))});
    for (int t = 0; t < 40; ++t) {
        records += record("DIAL", {sub("NAME", z("topic " + std::to_string(t))), sub("DATA", u8(0))});
        ++count;
        for (int r = 0; r < 500; ++r, ++count)
            records += record("INFO", {sub("INAM", z(std::to_string(t) + "_" + std::to_string(r))),
                                       sub("DATA", cat({u32(0), i32(0), Bytes("\xFF\xFF\xFF\0", 4)})),
                                       sub("ONAM", z("npc" + std::to_string(r % 3))), sub("NAME", "Line \"" + std::to_string(r) + "\"")});
    }
    const Bytes image = tes3(static_cast<std::uint32_t>(count)) + records;
    auto exported = [&](const StringsCsv* previous) {
        Loaded l = load(image);
        StringsExportOptions o;
        o.previous = previous;
        StringSink sink;
        StringsExportCounts counts;
        EXPECT_TRUE(writeStringsCsv(l.store, o, sink, counts));
        EXPECT_EQ(counts.rows, 40u * 501 + 20000);
        return sink.text;
    };
    const std::string one = withWorkers(1, [&] { return exported(nullptr); });
    EXPECT_EQ(withWorkers(8, [&] { return exported(nullptr); }), one);
    EXPECT_NE(one.find("INFO,39_499,NAME,topic 39 / npc1,\"Line \"\"499\"\"\",\r\n"), std::string::npos);
    StringsCsv previous;
    ASSERT_FALSE(readStringsCsv(one, previous).has_value());
    const std::string again = withWorkers(1, [&] { return exported(&previous); });
    EXPECT_EQ(withWorkers(8, [&] { return exported(&previous); }), again);
    EXPECT_NE(again.find("MISC,item19999,FNAM,,\"Thing, 0\",,kept\r\n"), std::string::npos);

    // Half the names translated: the records are edited on the cores and saved alike.
    std::string translated = "type,id,field,original,translation\r\n";
    for (int i = 0; i < 20000; i += 2)
        translated += "MISC,item" + std::to_string(i) + ",FNAM,\"Thing, " + std::to_string(i % 7) + "\",Ding " +
                      std::to_string(i) + "\r\n";
    auto imported = [&] {
        Loaded l = load(image);
        StringsCsv csv;
        EXPECT_FALSE(readStringsCsv(translated, csv).has_value());
        EXPECT_EQ(importStrings(l.store, csv, StringsImportOptions{}).applied, 10000u);
        return buildImage(l.store, l.records, 0);
    };
    const Bytes single = withWorkers(1, imported);
    EXPECT_EQ(withWorkers(8, imported), single);
    EXPECT_NE(single.find("Ding 19998"), std::string::npos);
}

TEST(Parallel, AFailureInSharedWorkReachesTheCaller) {
    setWorkerCount(4);
    EXPECT_THROW(parallelFor(100, 1, [](std::size_t begin, std::size_t) {
                     if (begin != 0) throw std::runtime_error("share");
                 }),
                 std::runtime_error);
    EXPECT_THROW(parallelForEach(100, [](std::size_t piece) {
                     if (piece == 57) throw std::runtime_error("piece");
                 }),
                 std::runtime_error);
    // Every piece is taken exactly once.
    std::vector<std::atomic<int>> taken(1000);
    parallelForEach(taken.size(), [&](std::size_t piece) { ++taken[piece]; });
    EXPECT_TRUE(std::all_of(taken.begin(), taken.end(), [](const std::atomic<int>& t) { return t == 1; }));
    setWorkerCount(0);
}

}  // namespace
}  // namespace vornik
