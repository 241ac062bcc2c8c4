// The file writer: its order, the header it puts, and saving that never destroys the old file
// (the replacing writer itself: test_outputs.cpp).

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "fixture.hpp"
#include "store/file_reader.hpp"
#include "app/file_writing.hpp"

namespace vornik {
namespace {
using namespace test;
struct WriterTest : ::testing::Test {
    TempDir dir;
    RecordStore store;
    std::uint32_t counter = 0;

    void read(const Bytes& image) {
        Loaded l = test::load(image);
        ASSERT_TRUE(l.ok);
        store = std::move(l.store);
        counter = l.records;
    }
    bool write(const std::string& path) { return writeFile(path, store, counter).ok(); }
};

TEST_F(WriterTest, GroupsRecordsByTagInTheWritersOrder) {
    Bytes unknownA = record("ZZZZ", {sub("DATA", "a")}), unknownB = record("AAAA", {sub("DATA", "b")});
    Bytes land = record("LAND", {sub("VHGT", "h")}), stln = record("STLN", {sub("NAME", z("s"))}),
          cntc = record("CNTC", {sub("NAME", z("c"))});
    read(file({tes3(5), unknownA, stln, land, unknownB, cntc}));
    std::string path = dir.at("out.esp");
    ASSERT_TRUE(write(path));
    // LAND, then the savegame-only tags in their order, then unknown records in the order read.
    EXPECT_EQ(readBytes(path), file({tes3(5), land, cntc, stln, unknownA, unknownB}));
}

TEST_F(WriterTest, HeaderGetsTheTotalAndTheTargetsFileType) {
    read(file({tes3(77, {"Morrowind.esm"}, 0)}));
    counter = 120;
    ASSERT_TRUE(write(dir.at("x.Esm")));
    EXPECT_EQ(readBytes(dir.at("x.Esm")), tes3(119, {"Morrowind.esm"}, 1));
    counter = 1;
    ASSERT_TRUE(write(dir.at("y.esd")));
    EXPECT_EQ(readBytes(dir.at("y.esd")), tes3(0, {"Morrowind.esm"}, 0));
}

TEST_F(WriterTest, ASavegameGetsItsFileType) {
    read(file({tes3(0)}));
    std::string path = dir.write("x.ess", "old bytes");
    EXPECT_TRUE(write(path));
    EXPECT_EQ(readBytes(path), tes3(0, {}, 32));
}

TEST_F(WriterTest, ATargetOrFolderWeMayNotWriteIsLeftAsItWas) {
    read(file({tes3(0)}));
    std::string path = dir.write("keep.esp", "the old file");

    // The target is read-only: refused whoever runs the program.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(write(path));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(readBytes(path), "the old file");
#ifdef _WIN32
    return;  // a folder's read-only mark does not stop files being made in it
#else
    if (geteuid() == 0) return;  // the superuser may create files in any folder
#endif

    // The folder is read-only: no temporary file can be made beside the target.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(write(path));
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(readBytes(path), "the old file");
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "keep.esp") << "a partial file was left behind";
}

}  // namespace
}  // namespace vornik
