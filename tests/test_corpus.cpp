// Every real game file of the shared corpus: it reads, its typed tags are decoded (none lands in
// the unknown array), and writing is stable: the store written and read back equals itself when
// written again, byte for byte.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "store/file_reader.hpp"
#include "store/file_writer.hpp"

namespace vornik {
namespace {
using namespace test;

// Answers every question as the command line does by default: Cancel (Yes To All) at the
// unknown-record prompt.
class YesToAll : public platform::MessageBoxService {
public:
    int prompts = 0;
    platform::Answer show(std::string_view, std::string_view, platform::Buttons b, platform::Icon) override {
        if (b == platform::Buttons::YesNoCancel) ++prompts;
        return b == platform::Buttons::YesNoCancel ? platform::Answer::Cancel : platform::Answer::Yes;
    }
};

struct Loaded {
    RecordStore store;
    std::uint32_t count = 0;
};

// Reads the file itself, through the name check: every corpus file's name passes it.
void loadFile(const std::filesystem::path& path, Loaded& l) {
    YesToAll messages;
    platform::ScriptedTicks ticks;
    ASSERT_TRUE(readFile(path.string(), l.store, l.count, {messages, ticks}).ok());
    l.store.trim();
}

void load(std::string_view image, Loaded& l) {
    YesToAll messages;
    platform::ScriptedTicks ticks;
    std::uint32_t promptTicks = 0;
    l.store.clearAll();
    ASSERT_TRUE(readImage(image, l.store, l.count, {messages, ticks}, promptTicks));
    l.store.trim();
}

std::uint32_t fileTypeOf(const RecordStore& s) {
    return s.TES3.empty() ? 0 : s.TES3.front().hedr.value.fileType;
}

TEST(Corpus, EveryFileReadsDecodesAndWritesStably) {
    auto files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus folder is absent";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Loaded a;
        loadFile(path, a);
        if (HasFatalFailure()) return;
        for (const RawRecord& r : a.store.Unknown)
            EXPECT_FALSE(isDecodedArray(arrayForTag(r.tag))) << "a decoded tag in the unknown array: " << tagText(r.tag);

        Bytes first = buildImage(a.store, a.count, fileTypeOf(a.store));
        Loaded b;
        load(first, b);
        if (HasFatalFailure()) return;
        Bytes second = buildImage(b.store, b.count, fileTypeOf(b.store));
        EXPECT_TRUE(first == second) << "a second write differs from the first";
        Loaded c;
        load(second, c);
        b.store.CurrentTopic.clear();  // writing leaves the ID of the last topic written in it
        EXPECT_TRUE(b.store == c.store);
        // Raw records come back exactly as read.
        EXPECT_TRUE(a.store.LAND == b.store.LAND);
        EXPECT_TRUE(a.store.Unknown == b.store.Unknown);
        EXPECT_TRUE(a.store.CNTC == b.store.CNTC && a.store.GAME == b.store.GAME && a.store.REFR == b.store.REFR);
    }
}

}  // namespace
}  // namespace vornik
