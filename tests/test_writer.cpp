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

namespace vornik {
namespace {
using namespace test;

// One plugin holding a record of every tag, built from the tag table in the writer's order (each
// topic's response after it, an unknown record last): read and written back, it comes out byte
// for byte as it went in.
TEST(WriterRoundTrip, ARecordOfEveryTagComesBackAsItWent) {
    Bytes records;
    for (ArrayId id : writerOrder()) {
        const Tag tag = arrayTag(id);
        const Bytes name = id == ArrayId::Unknown ? Bytes("ZZZZ") : tagText(tag);
        if (id == ArrayId::TES3) continue;
        if (id == ArrayId::DIAL) {
            records += record("DIAL", {sub("NAME", z("Greeting")), sub("DATA", Bytes(1, '\0'))});
            records += record("INFO", {sub("INAM", z("1")), sub("PNAM", z("")), sub("NNAM", z(""))});
        } else if (id == ArrayId::SCPT) {  // a script always has its source, empty or not
            records += record("SCPT", {sub("SCHD", fixed("id", 32) + Bytes(20, '\0')), sub("SCTX", "")});
        } else if (!isDecodedArray(id)) {
            records += record(name, {sub("DATA", "raw bytes")});
        } else {
            records += record(name, {sub("NAME", z("id"))});
        }
    }
    const Bytes image = tes3(kArrayCount - 1) + records;
    Loaded l = load(image);
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.records, kArrayCount);
    for (ArrayId id : storeOrder()) EXPECT_EQ(l.store.count(id), 1u) << arrayName(id);
    Bytes back = buildImage(l.store, l.records, 0);
    EXPECT_EQ(back, image);
}

}  // namespace
}  // namespace vornik
