// The file reader: the name check, the dispatch, the unknown-record prompt, the counter and the
// elapsed time, and damaged files.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "store/file_reader.hpp"

namespace vornik {
namespace {
using namespace test;
using platform::Answer;

struct ReaderTest : ::testing::Test {
    TempDir dir;
    platform::ScriptedMessageBox messages;
    platform::ScriptedTicks ticks;
    RecordStore store;
    std::uint32_t counter = 0;
    ReadResult read(const std::string& path) {
        counter = 0;
        return readFile(path, store, counter, {messages, ticks});
    }
};

const Bytes kRaw1 = record("ZZZZ", {sub("DATA", "one")});
const Bytes kRaw2 = record("YYYY", {sub("DATA", "two")});

TEST_F(ReaderTest, EmptyFileReadsNoRecords) {
    ReadResult r = read(dir.write("empty.esp", ""));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(counter, 0u);
    EXPECT_TRUE(store.TES3.empty());
}

TEST_F(ReaderTest, CountsEveryRecordAndKeepsEachInItsArray) {
    messages.answers = {Answer::Yes};
    ReadResult r = read(dir.write("x.esp", file({tes3(3), record("LAND", {sub("VHGT", "h")}),
                                                 record("GAME", {sub("GMDT", "g")}), record("land", {})})));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(counter, 4u);
    EXPECT_EQ(store.TES3.size(), 1u);
    ASSERT_EQ(store.LAND.size(), 1u);
    EXPECT_EQ(store.LAND[0].data, sub("VHGT", "h"));
    EXPECT_EQ(store.GAME.size(), 1u);
    // Tags compare exactly: "land" in lower case is an unknown record.
    ASSERT_EQ(store.Unknown.size(), 1u);
    EXPECT_EQ(tagText(store.Unknown[0].tag), "land");
}

TEST_F(ReaderTest, NameCheckLooksAtTheLastThreeCharacters) {
    struct Case {
        const char* name;
        bool valid;
    };
    for (Case c : {Case{"x.ESM", true}, Case{"x.esp", true}, Case{"x.Ess", true}, Case{"x.esd", true},
                   Case{"x.esx", true}, Case{"xesp", true}, Case{"data.txt", false}, Case{"data.es", false},
                   Case{"x.omwaddon", true}, Case{"X.OmwGame", true}, Case{"x.OMWADDON", true},
                   Case{"xomwaddon", false}, Case{"x.omwaddon.bak", false}, Case{"x.omwgam", false}}) {
        std::string path = dir.write(c.name, tes3(0));
        store.clearAll();
        store.GAME.push_back({});  // a record of the file loaded before
        store.trim();
        messages.shown.clear();
        ReadResult r = read(path);
        EXPECT_EQ(r.ok(), c.valid) << c.name;
        if (!c.valid) {
            EXPECT_FALSE(r.storeCleared) << c.name;
            EXPECT_EQ(store.GAME.size(), 1u) << "the store was touched: " << c.name;
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text,
                      "The selected file is invalid. Accepted extensions: .esm, .esp, .ess, .esd, .omwaddon, "
                      ".omwgame.");
            EXPECT_EQ(messages.shown[0].title, "Vornik");
            EXPECT_EQ(messages.shown[0].buttons, platform::Buttons::OK);
        }
    }
}

TEST_F(ReaderTest, UnknownRecordPromptNamesTheAddressAndTag) {
    // A 1,000-byte TES3 record (16-byte header and 984 bytes of data) puts the next record at 1000.
    Bytes header = tes3(2);
    Bytes padded = record("TES3", {hedr(2), sub("ZPAD", Bytes(984 - 308 - 8, 'p'))});
    ASSERT_EQ(padded.size(), 1000u);
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(read(dir.write("x.esp", file({padded, kRaw1}))).ok());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Unknown record encountered at address: 1000.\r\nContinue reading? Cancel is Yes To All.\r\nRecord "
              "Name: \"ZZZZ\"");
    EXPECT_EQ(messages.shown[0].buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(messages.shown[0].icon, platform::Icon::None);
}

TEST_F(ReaderTest, PromptAnswers) {
    std::string path = dir.write("x.esp", file({tes3(4), kRaw1, kRaw2, kRaw1}));
    struct Case {
        std::deque<Answer> answers;
        std::size_t prompts;
        bool ok;
        std::size_t unknown;
    };
    Case cases[] = {
        {{Answer::Yes, Answer::Yes, Answer::Yes}, 3, true, 3},
        {{Answer::Yes, Answer::Cancel}, 2, true, 3},  // Cancel is Yes To All for the rest of this read
        {{Answer::Yes, Answer::No}, 2, false, 0},
    };
    for (const Case& c : cases) {
        messages.answers = c.answers;
        messages.shown.clear();
        ReadResult r = read(path);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(messages.shown.size(), c.prompts);
        EXPECT_EQ(store.Unknown.size(), c.unknown);
        EXPECT_EQ(counter, c.ok ? 4u : 0u);
        if (!c.ok) {
            EXPECT_TRUE(r.storeCleared);
            EXPECT_TRUE(store.TES3.empty());
        }
    }
    // The next read prompts again.
    messages.answers = {Answer::Cancel};
    messages.shown.clear();
    read(path);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ReaderTest, PromptTimeIsNotCounted) {
    ticks.step = 0;
    messages.clock = &ticks.time;
    messages.delay = 5000;
    messages.answers = {Answer::Yes, Answer::Yes};
    ReadResult r = read(dir.write("x.esp", file({tes3(2), kRaw1, kRaw2})));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(r.elapsed, 0);
}

TEST_F(ReaderTest, UnknownSubrecordInsideAKnownRecordKeepsTheFramingOfTheFile) {
    // The header holds a subrecord its reader does not know; the record after it is still read.
    Bytes odd = sub("QQQQ", "not a header subrecord");
    messages.answers = {Answer::Cancel};
    ASSERT_TRUE(read(dir.write("x.esp", file({record("TES3", {hedr(1), odd}), kRaw1}))).ok());
    EXPECT_EQ(counter, 2u);
    ASSERT_EQ(store.TES3.size(), 1u);
    EXPECT_EQ(store.TES3[0].tail, odd);
    ASSERT_EQ(store.Unknown.size(), 1u);
    EXPECT_EQ(store.Unknown[0].data, sub("DATA", "one"));
}

TEST_F(ReaderTest, DamagedFilesFailWithTheOffsetAndTag) {
    Bytes good = file({tes3(1), kRaw1});
    struct Case {
        const char* name;
        Bytes image;
        std::string where;
    };
    Bytes hugeSize = Bytes("CELL") + u32(0xFFFFFFF0u) + u32(0) + u32(0) + "abc";
    Case cases[] = {
        {"cut inside a record", good.substr(0, good.size() - 3), "byte offset " + std::to_string(tes3(1).size()) + " in the record \"ZZZZ\""},
        {"cut inside a header", good + Bytes("CEL"), "byte offset " + std::to_string(good.size()) + " in the record \"CEL"},
        {"a data size far past the end", good + hugeSize, "byte offset " + std::to_string(good.size()) + " in the record \"CELL\""},
    };
    for (const Case& c : cases) {
        messages.answers = {Answer::Cancel};
        messages.shown.clear();
        ReadResult r = read(dir.write("x.esp", c.image));
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.storeCleared) << c.name;
        EXPECT_EQ(counter, 0u) << c.name;
        EXPECT_TRUE(store.TES3.empty() && store.Unknown.empty()) << c.name;
        ASSERT_FALSE(messages.shown.empty()) << c.name;
        EXPECT_EQ(messages.shown.back().title, "Vornik");
        EXPECT_NE(messages.shown.back().text.find(c.where), std::string::npos)
            << c.name << ": " << messages.shown.back().text;
    }
}

TEST_F(ReaderTest, MissingFileFailsAfterClearingTheStore) {
    store.GAME.push_back({});
    ReadResult r = read(dir.at("missing.esp"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.storeCleared);
    EXPECT_TRUE(store.GAME.empty());
}

}  // namespace
}  // namespace vornik
