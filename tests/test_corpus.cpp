// Every real game file of the shared corpus: it reads, its typed tags are decoded (none lands in
// the unknown array), and writing is stable: the store written and read back equals itself when
// written again, byte for byte.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "app/file_reading.hpp"
#include "store/file_writer.hpp"

namespace vornik {
namespace {
using namespace test;

std::uint32_t fileTypeOf(const RecordStore& s) {
    return s.TES3.empty() ? 0 : s.TES3.front().hedr.value.fileType;
}

TEST(Corpus, EveryFileReadsDecodesAndWritesStably) {
    auto files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus folder is absent";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        // The file itself, through the name check: every corpus file's name passes it.
        Loaded a;
        ReadResult read = readFile(path.string(), a.store).result;
        ASSERT_TRUE(read.ok());
        a.records = read.records;
        a.store.trim();
        for (const RawRecord& r : a.store.Unknown)
            EXPECT_FALSE(isDecodedArray(arrayForTag(r.tag))) << "a decoded tag in the unknown array: " << tagText(r.tag);

        Bytes first = buildImage(a.store, a.records, fileTypeOf(a.store));
        Loaded b = load(first);
        ASSERT_TRUE(b.ok);
        Bytes second = buildImage(b.store, b.records, fileTypeOf(b.store));
        EXPECT_TRUE(first == second) << "a second write differs from the first";
        Loaded c = load(second);
        EXPECT_TRUE(b.store == c.store);
        // Raw records come back exactly as read.
        EXPECT_TRUE(a.store.LAND == b.store.LAND);
        EXPECT_TRUE(a.store.Unknown == b.store.Unknown);
        EXPECT_TRUE(a.store.CNTC == b.store.CNTC && a.store.GAME == b.store.GAME && a.store.REFR == b.store.REFR);
    }
}

}  // namespace
}  // namespace vornik
