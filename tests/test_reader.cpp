// The file reader: the name check, the dispatch, the unknown-record policy, the count, and
// damaged files.

#include <gtest/gtest.h>

#include <deque>

#include "fixture.hpp"
#include "app/file_reading.hpp"

namespace vornik {
namespace {
using namespace test;
using Status = ReadResult::Status;

// Shared state for the reader tests. One store serves each read of a test, so a second read meets
// what the first one left, and the counts after it show whether the old content was replaced.
struct ReaderTest : ::testing::Test {
    TempDir dir;
    RecordStore store;
    // The answers the unknown-record policy gives, in order, and what it was asked.
    std::deque<UnknownRecord> answers;
    // Offset and tag of each question, in the order asked. It grows over successive reads, so a
    // test that reads twice clears it in between.
    std::vector<std::pair<std::size_t, std::string>> asked;
    ArraySet decoded = everyArray();
    ReadResult read(const std::string& path) {
        ReadOptions options;
        options.decoded = decoded;
        // The callback records the question before it picks an answer, so a read that ends in Stop
        // still shows the question that stopped it.
        options.unknown = [this](std::size_t offset, Tag tag) {
            asked.emplace_back(offset, tagText(tag));
            // With no answer queued the reply is Keep, not KeepAll, so the reader goes on asking
            // and a test can count the unknown records by the questions.
            UnknownRecord a = answers.empty() ? UnknownRecord::Keep : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
        };
        return readFile(path, store, options).result;
    }
};

// Two tags the reader has no array for, with different data, so that each one leads to a question
// and can be told apart afterwards.
const Bytes kRaw1 = record("ZZZZ", {sub("DATA", "one")});
const Bytes kRaw2 = record("YYYY", {sub("DATA", "two")});

TEST_F(ReaderTest, EmptyFileReadsNoRecords) {
    ReadResult r = read(dir.write("empty.esp", ""));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.records, 0u);
    EXPECT_TRUE(store.TES3.empty());
}

TEST_F(ReaderTest, CountsEveryRecordAndKeepsEachInItsArray) {
    ReadResult r = read(dir.write("x.esp", file({tes3(3), record("LAND", {sub("VHGT", "h")}),
                                                 record("GAME", {sub("GMDT", "g")}), record("land", {})})));
    ASSERT_TRUE(r.ok());
    // The TES3 header counts as a record, and so does the unknown one: TES3, LAND, GAME and "land"
    // make 4.
    EXPECT_EQ(r.records, 4u);
    EXPECT_EQ(store.TES3.size(), 1u);
    ASSERT_EQ(store.LAND.size(), 1u);
    EXPECT_EQ(store.LAND[0].data, sub("VHGT", "h"));
    EXPECT_EQ(store.GAME.size(), 1u);
    // Tags compare exactly: "land" in lower case is an unknown record.
    ASSERT_EQ(store.Unknown.size(), 1u);
    EXPECT_EQ(tagText(store.Unknown[0].tag), "land");
}

TEST_F(ReaderTest, ArraysLeftUndecodedAreCountedAndAskedAboutAlike) {
    // Tags met again after the first of their kind, and an unknown record whose tag is all zero.
    const Bytes zeroTag = record(std::string(4, '\0'), {});
    const Bytes gmst = record("GMST", {sub("NAME", z("iX"))}), land = record("LAND", {sub("VHGT", "h")});
    const std::string path =
        dir.write("x.esp", file({tes3(9), gmst, kRaw1, land, zeroTag, gmst, land, zeroTag, kRaw2}));
    ASSERT_TRUE(read(path).ok());
    // The full read is copied here because the next read fills the same store.
    const RecordStore full = store;
    const auto fullAsked = asked;
    asked.clear();
    // Only the header's array is decoded in the second read; the other records may only be
    // counted.
    decoded = ArraySet().set(static_cast<std::size_t>(ArrayId::TES3));
    ReadResult r = read(path);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.records, 9u);
    // ZZZZ, the all-zero tag twice and YYYY give four questions: a tag met before is asked about
    // again.
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked, fullAsked);
    // count() covers records left undecoded too, which is why it matches the full read while the
    // arrays themselves are empty below.
    for (ArrayId id : storeOrder()) EXPECT_EQ(store.count(id), full.count(id)) << arrayName(id);
    EXPECT_EQ(store.TES3, full.TES3);
    EXPECT_TRUE(store.GMST.empty() && store.LAND.empty() && store.Unknown.empty());
}

TEST_F(ReaderTest, NameCheckLooksAtTheLastThreeCharacters) {
    struct Case {
        const char* name;
        bool valid;
    };
    // The three-letter endings need no dot ("xesp" passes), while the longer OpenMW endings do
    // ("xomwaddon" fails). Letter case doesn't matter for either kind.
    for (Case c : {Case{"x.ESM", true}, Case{"x.esp", true}, Case{"x.Ess", true}, Case{"x.esd", true},
                   Case{"x.esx", true}, Case{"xesp", true}, Case{"data.txt", false}, Case{"data.es", false},
                   Case{"x.omwaddon", true}, Case{"X.OmwGame", true}, Case{"x.OMWADDON", true},
                   Case{"xomwaddon", false}, Case{"x.omwaddon.bak", false}, Case{"x.omwgam", false}}) {
        std::string path = dir.write(c.name, tes3(0));
        // Each case starts from a store holding a single GAME record, since a valid name in the
        // case before has replaced the content.
        store.clearAll();
        store.GAME.push_back({});  // a record of the file loaded before
        store.trim();
        ReadResult r = read(path);
        EXPECT_EQ(r.ok(), c.valid) << c.name;
        if (!c.valid) {
            EXPECT_EQ(r.status, Status::InvalidName) << c.name;
            // A refused name is found before the store is cleared, so the file loaded earlier
            // survives, unlike with the other failures tested here.
            EXPECT_FALSE(r.storeCleared()) << c.name;
            EXPECT_EQ(store.GAME.size(), 1u) << "the store was touched: " << c.name;
        }
    }
}

TEST_F(ReaderTest, UnknownRecordPolicyIsGivenTheAddressAndTag) {
    // A 1,000-byte TES3 record (16-byte header and 984 bytes of data) puts the next record at 1000.
    Bytes padded = record("TES3", {hedr(2), sub("ZPAD", Bytes(984 - 308 - 8, 'p'))});
    // The fill is 984 - 308 - 8 = 668 bytes: 308 for the header subrecord and 8 for the tag and
    // size of ZPAD. A change in either size would move the next record, hence the check.
    ASSERT_EQ(padded.size(), 1000u);
    ASSERT_TRUE(read(dir.write("x.esp", file({padded, kRaw1}))).ok());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::pair<std::size_t, std::string>{1000, "ZZZZ"}));
}

TEST_F(ReaderTest, UnknownRecordAnswers) {
    std::string path = dir.write("x.esp", file({tes3(4), kRaw1, kRaw2, kRaw1}));
    struct Case {
        std::deque<UnknownRecord> answers;
        std::size_t asked;
        bool ok;
        std::size_t unknown;
    };
    // The file holds three unknown records after its header. KeepAll as the second answer leaves
    // the third unasked but still kept; Stop as the second throws away the first one as well.
    Case cases[] = {
        {{UnknownRecord::Keep, UnknownRecord::Keep, UnknownRecord::Keep}, 3, true, 3},
        {{UnknownRecord::Keep, UnknownRecord::KeepAll}, 2, true, 3},  // no more questions in this read
        {{UnknownRecord::Keep, UnknownRecord::Stop}, 2, false, 0},
    };
    for (const Case& c : cases) {
        answers = c.answers;
        asked.clear();
        ReadResult r = read(path);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(asked.size(), c.asked);
        EXPECT_EQ(store.Unknown.size(), c.unknown);
        // A stopped read reports 0 records, not the number reached before the stop.
        EXPECT_EQ(r.records, c.ok ? 4u : 0u);
        if (!c.ok) {
            EXPECT_EQ(r.status, Status::Stopped);
            EXPECT_TRUE(r.storeCleared());
            EXPECT_TRUE(store.TES3.empty());
        }
    }
    // The next read asks again.
    answers = {UnknownRecord::KeepAll};
    asked.clear();
    // Three unknown records but one question: KeepAll lasts for one read and does not carry over
    // from the earlier ones.
    read(path);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ReaderTest, UnknownSubrecordInsideAKnownRecordKeepsTheFramingOfTheFile) {
    // The header holds a subrecord its reader does not know; the record after it is still read.
    Bytes odd = sub("QQQQ", "not a header subrecord");
    ReadResult r = read(dir.write("x.esp", file({record("TES3", {hedr(1), odd}), kRaw1})));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.records, 2u);
    ASSERT_EQ(store.TES3.size(), 1u);
    // The subrecord is kept whole in the tail, its tag and size included, not just its data.
    EXPECT_EQ(store.TES3[0].tail, odd);
    ASSERT_EQ(store.Unknown.size(), 1u);
    EXPECT_EQ(store.Unknown[0].data, sub("DATA", "one"));
}

TEST_F(ReaderTest, DamagedFilesFailWithTheOffsetAndTag) {
    Bytes good = file({tes3(1), kRaw1});
    struct Case {
        const char* name;
        Bytes image;
        std::size_t offset;
        std::string tag;
    };
    // The size is chosen so that adding the 16-byte header wraps to 0 in 32 bits: 0xFFFFFFF0 +
    // 0x10. A bounds check done in that width would let it pass.
    Bytes hugeSize = Bytes("CELL") + u32(0xFFFFFFF0u) + u32(0) + u32(0) + "abc";
    // The offset expected is where the damaged record starts, not where the bytes run out. In the
    // first case ZZZZ promises 11 bytes of data and has 8; in the second, the three tag bytes
    // present are padded with a zero.
    Case cases[] = {
        {"cut inside a record", good.substr(0, good.size() - 3), tes3(1).size(), "ZZZZ"},
        {"cut inside a header", good + Bytes("CEL"), good.size(), Bytes("CEL") + '\0'},
        {"a data size far past the end", good + hugeSize, good.size(), "CELL"},
    };
    for (const Case& c : cases) {
        ReadResult r = read(dir.write("x.esp", c.image));
        EXPECT_EQ(r.status, Status::Damaged) << c.name;
        EXPECT_TRUE(r.storeCleared()) << c.name;
        EXPECT_EQ(r.records, 0u) << c.name;
        // The intact TES3 record before the damage is dropped too: a failed read leaves no partial
        // file in the store.
        EXPECT_TRUE(store.TES3.empty() && store.Unknown.empty()) << c.name;
        ASSERT_TRUE(r.damage) << c.name;
        EXPECT_EQ(r.damage->offset(), c.offset) << c.name;
        EXPECT_EQ(tagText(r.damage->recordTag()), c.tag) << c.name;
    }
}

TEST_F(ReaderTest, MissingFileFailsAfterClearingTheStore) {
    // A record put in beforehand shows that the clearing happens even though the file can't be
    // opened; the name itself is valid, so the name check does not end the read first.
    store.GAME.push_back({});
    ReadResult r = read(dir.at("missing.esp"));
    EXPECT_EQ(r.status, Status::CannotOpen);
    EXPECT_TRUE(r.storeCleared());
    EXPECT_TRUE(store.GAME.empty());
}

}  // namespace
}  // namespace vornik
