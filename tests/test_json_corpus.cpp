// The JSON form over every real game file of the shared corpus, savegames and the engine's content
// files among them: written and read back, it gives exactly the file convert writes; the JSON of
// that file, and the JSON read and written again, are the same JSON.

#include <gtest/gtest.h>

#include "app/file_reading.hpp"
#include "fixture.hpp"
#include "store/file_writer.hpp"
#include "store/parallel.hpp"
#include "tools/json.hpp"

namespace vornik {
namespace {
using namespace test;

std::string jsonOf(const RecordStore& store, const WriteContext& ctx, CodePage page) {
    std::string out;
    writeJson(store, ctx, {page, false}, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

TEST(JsonCorpus, EveryFileComesBackAsConvertWritesIt) {
    auto files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus folder is absent";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const CodePage page = corpusCodePage(path);
        RecordStore original;
        const FileRead loaded = readFile(path.string(), original);
        const ReadResult& read = loaded.result;
        ASSERT_TRUE(read.ok());
        original.trim();
        // convert X Y, to a file of X's own kind.
        const std::uint32_t fileType = fileTypeForPath(path.string());
        const Bytes converted = buildImage(original, read.records, fileType);

        // convert X X.json, then X.json Y.
        const WriteContext ctx{fileType == 32, fileType, read.records};
        const std::string json = jsonOf(original, ctx, page);
        // Written on one thread, the same JSON as on the machine's cores.
        setWorkerCount(1);
        EXPECT_TRUE(jsonOf(original, ctx, page) == json) << "the JSON depends on the threads that wrote it";
        setWorkerCount(0);
        const JsonDataFile described = readJson(json, {page, true});
        ASSERT_FALSE(described.refusal) << described.refusal->describe();
        EXPECT_EQ(described.page, page);
        Loaded back = load(described.image);
        ASSERT_TRUE(back.ok);
        ASSERT_FALSE(back.store.TES3.empty());
        const std::uint32_t total = back.store.TES3.front().hedr.value.recordCount + 1;
        EXPECT_EQ(total, read.records);
        EXPECT_TRUE(buildImage(back.store, total, fileType) == converted) << "the JSON did not give convert's file";

        // The JSON of convert's file is the JSON of the file.
        Loaded y = load(converted);
        ASSERT_TRUE(y.ok);
        EXPECT_TRUE(jsonOf(y.store, {fileType == 32, fileType, y.records}, page) == json)
            << "the JSON of convert's file differs";

        // X.json Z.json: the header's file type as the JSON gave it.
        const WriteContext again{fileType == 32, back.store.TES3.front().hedr.value.fileType, total};
        EXPECT_TRUE(jsonOf(back.store, again, page) == json) << "the JSON of the JSON differs";
    }
}

}  // namespace
}  // namespace vornik
