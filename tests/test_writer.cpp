// The file writer: its order, the header it puts, the savegame warning, and saving that never
// destroys the old file (the writer itself: test_outputs.cpp).

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "fixture.hpp"
#include "store/file_reader.hpp"
#include "store/file_writer.hpp"

namespace vornik {
namespace {
using namespace test;
using platform::Answer;

struct WriterTest : ::testing::Test {
    TempDir dir;
    platform::ScriptedMessageBox messages;
    platform::ScriptedTicks ticks;
    RecordStore store;
    std::uint32_t counter = 0;

    void load(const Bytes& image) {
        messages.answers = {Answer::Cancel};
        std::uint32_t prompt = 0;
        store.clearAll();
        counter = 0;
        ASSERT_TRUE(readImage(image, store, counter, {messages, ticks}, prompt));
        store.trim();
        messages.answers.clear();
        messages.shown.clear();
    }
    std::int64_t write(const std::string& path) { return writeFile(path, store, counter, {messages, ticks}); }
};

TEST_F(WriterTest, GroupsRecordsByTagInTheWritersOrder) {
    Bytes unknownA = record("ZZZZ", {sub("DATA", "a")}), unknownB = record("AAAA", {sub("DATA", "b")});
    Bytes land = record("LAND", {sub("VHGT", "h")}), stln = record("STLN", {sub("NAME", z("s"))}),
          cntc = record("CNTC", {sub("NAME", z("c"))});
    load(file({tes3(5), unknownA, stln, land, unknownB, cntc}));
    std::string path = dir.at("out.esp");
    ASSERT_GE(write(path), 0);
    // LAND, then the savegame-only tags in their order, then unknown records in the order read.
    EXPECT_EQ(readBytes(path), file({tes3(5), land, cntc, stln, unknownA, unknownB}));
}

TEST_F(WriterTest, HeaderGetsTheTotalAndTheTargetsFileType) {
    load(file({tes3(77, {"Morrowind.esm"}, 0)}));
    counter = 120;
    ASSERT_GE(write(dir.at("x.Esm")), 0);
    EXPECT_EQ(readBytes(dir.at("x.Esm")), tes3(119, {"Morrowind.esm"}, 1));
    counter = 1;
    ASSERT_GE(write(dir.at("y.esd")), 0);
    EXPECT_EQ(readBytes(dir.at("y.esd")), tes3(0, {"Morrowind.esm"}, 0));
}

TEST_F(WriterTest, SavegameWarning) {
    load(file({tes3(0)}));
    std::string path = dir.write("x.ess", "old bytes");
    messages.answers = {Answer::No};
    EXPECT_EQ(write(path), -1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Writing ESS files is not fully supported right now. Doing so is very likely to produce an unusable "
              "file. Are you sure you want to continue?");
    EXPECT_EQ(messages.shown[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(readBytes(path), "old bytes");
    messages.answers = {Answer::Yes};
    EXPECT_GE(write(path), 0);
    EXPECT_EQ(readBytes(path), tes3(0, {}, 32));
}

TEST_F(WriterTest, ATargetOrFolderWeMayNotWriteIsLeftAsItWas) {
    load(file({tes3(0)}));
    std::string path = dir.write("keep.esp", "the old file");

    // The target is read-only: refused whoever runs the program.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_EQ(write(path), -1);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(readBytes(path), "the old file");
#ifdef _WIN32
    return;  // a folder's read-only mark does not stop files being made in it
#else
    if (geteuid() == 0) return;  // the superuser may create files in any folder
#endif

    // The folder is read-only: no temporary file can be made beside the target.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(write(path), -1);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(readBytes(path), "the old file");
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "keep.esp") << "a partial file was left behind";
}

}  // namespace
}  // namespace vornik
