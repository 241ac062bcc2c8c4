// The NPC list over every real game file of the shared corpus: the list builds in every format,
// and the ID index finds exactly the NPCs a plain comparison of every NPC with every reference
// finds.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "store/file_reader.hpp"
#include "tools/npc_list.hpp"

namespace vornik {
namespace {
using namespace test;

class YesToAll : public platform::MessageBoxService {
public:
    platform::Answer show(std::string_view, std::string_view, platform::Buttons b, platform::Icon) override {
        return b == platform::Buttons::YesNoCancel ? platform::Answer::Cancel : platform::Answer::Yes;
    }
};

// The entries of the cells matching text, found by comparing each reference with every NPC.
std::size_t countByScan(const RecordStore& store, std::string_view text, bool clones, CodePage page) {
    std::size_t n = 0;
    for (const CELLRecord& c : store.CELL) {
        if (c.cellName().find(text) == std::string::npos) continue;
        for (const CellReference& r : c.references)
            for (const NPC_Record& npc : store.NPC_)
                if (lettersOf(page).equalIgnoringCase(npc.id(), r.id()) && (clones || !npclist::isClone(npc.fullName.text, page)))
                    ++n;
    }
    return n;
}

TEST(NpcListCorpus, EveryFileListsWhatAFullScanFinds) {
    auto files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus folder is absent";
    std::size_t listed = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const CodePage page = corpusCodePage(path);
        Bytes image = readBytes(path.string());
        RecordStore store;
        YesToAll messages;
        platform::ScriptedTicks ticks;
        std::uint32_t count = 0, promptTicks = 0;
        store.clearAll();
        ASSERT_TRUE(readImage(image, store, count, {messages, ticks}, promptTicks));
        store.trim();
        for (std::string_view text : {"a", "e", " "}) {
            for (bool clones : {false, true}) {
                npclist::List list = npclist::collect(store, text, clones, page);
                ASSERT_EQ(list.count(), countByScan(store, text, clones, page)) << text;
                listed += list.count();
                for (auto format : {npclist::Format::Text, npclist::Format::PhpBB, npclist::Format::Html}) {
                    std::string out = npclist::render(format, text, list);
                    std::string total = "Total NPCs: " + std::to_string(list.count());
                    EXPECT_NE(out.find(total), std::string::npos);
                }
            }
        }
    }
    EXPECT_GT(listed, 0u);
}

}  // namespace
}  // namespace vornik
