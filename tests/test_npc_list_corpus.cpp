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

// The entries of the cells matching text, found by comparing each reference with every NPC.
std::size_t countByScan(const RecordStore& store, std::string_view text, bool clones, CodePage page) {
    std::size_t n = 0;
    for (const CELLRecord& c : store.CELL) {
        if (c.cellName().find(text) == std::string::npos) continue;
        for (const CellReference& r : c.allReferences())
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
        Loaded loaded = load(image);
        ASSERT_TRUE(loaded.ok);
        RecordStore& store = loaded.store;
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
