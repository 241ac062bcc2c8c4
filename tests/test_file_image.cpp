// The file image: a mapped file keeps the bytes it had when it was loaded, whatever another
// program does to the file afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixture.hpp"
#include "platform/file_image.hpp"

namespace vornik {
namespace {
using namespace test;

TEST(FileImage, KeepsItsBytesWhenTheFileIsRewrittenOrCut) {
    TempDir dir;
    const std::string before(3 * 4096 + 100, 'a');
    platform::ImageOptions mapAll;
    mapAll.smallestMapped = 1;
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
    };
    for (Case c : {Case{"rewritten", [](const std::string& p) { std::ofstream(p, std::ios::binary) << "short"; }},
                   Case{"cut", [](const std::string& p) { std::filesystem::resize_file(p, 0); }},
                   Case{"appended to", [](const std::string& p) { std::ofstream(p, std::ios::app) << "more"; }}}) {
        SCOPED_TRACE(c.name);
        std::string path = dir.write("x.esm", before);
        platform::FileImage image;
        ASSERT_EQ(platform::loadFileImage(path, image, mapAll), platform::ImageStatus::Loaded);
        // A file read into memory keeps its bytes trivially: only a mapping shows the guard.
        if (!image.mapped) GTEST_SKIP() << "the file was read, not mapped (no lease could be taken here)";
        c.change(path);
        ASSERT_EQ(image.size, before.size());
        EXPECT_EQ(std::string_view(image.bytes.get(), image.size), before);
    }
}

TEST(FileImage, ReportsAFileThatCannotBeOpened) {
    TempDir dir;
    platform::FileImage image;
    EXPECT_EQ(platform::loadFileImage((dir.path() / "missing.esm").string(), image), platform::ImageStatus::CannotOpen);
}

}  // namespace
}  // namespace vornik
