// The NPC list's pieces that need no store: case folding, the clone filter, the faction text,
// cell headings, HTML escaping and the ID index.

#include <gtest/gtest.h>

#include <vector>

#include "tools/npc_list.hpp"

namespace vornik::npclist {
namespace {

TEST(NpcListText, FoldingCoversTheWindows1252Letters) {
    struct Case {
        unsigned char upper, lower;
    };
    for (Case c : {Case{'A', 'a'}, Case{'Z', 'z'}, Case{0xC0, 0xE0}, Case{0xDE, 0xFE}, Case{0x8A, 0x9A},
                   Case{0x8C, 0x9C}, Case{0x8E, 0x9E}, Case{0x9F, 0xFF}}) {
        EXPECT_EQ(foldCase(c.upper), c.lower) << int(c.upper);
        EXPECT_EQ(foldCase(c.lower), c.lower) << int(c.lower);
    }
    // Not letter pairs: the multiplication and division signs, sharp s, digits and marks.
    for (int c : {0xD7, 0xF7, 0xDF, int('0'), int('['), int('@'), 0x80})
        EXPECT_EQ(foldCase(static_cast<unsigned char>(c)), c) << c;
    EXPECT_TRUE(equalsFolded("Ra'Virr \xC9L\x8A", "ra'virr \xE9l\x9A"));
    EXPECT_FALSE(equalsFolded("guard", "guards"));
    EXPECT_FALSE(equalsFolded("\xD7", "\xF7"));
}

TEST(NpcListText, CloneFilter) {
    struct Case {
        const char* name;
        bool clone;
    };
    for (Case c : {Case{"Imperial Guard", true}, Case{"GUARDIAN", true}, Case{"Veteran Adventurer", true},
                   Case{"sharpshooter", true}, Case{"ORDINATOR", true}, Case{"Cattle", true},
                   Case{"PlayerSaveGame", true}, Case{"Buoyant Armiger", true}, Case{"Dead Egg Miner", true},
                   Case{"Dead Ordinator Captain", false}, Case{"Ordinators", false}, Case{"Vampire Lord", false},
                   Case{"Caius Cosades", false}, Case{"", false}})
        EXPECT_EQ(isClone(c.name), c.clone) << c.name;
}

TEST(NpcListText, FactionTextAndRankTitle) {
    EXPECT_EQ(factionText("", "Hireling"), "None");
    EXPECT_EQ(factionText("F", "Hireling"), "None");
    EXPECT_EQ(factionText("Fi", "Hireling"), "Fi, Hireling");
    EXPECT_EQ(factionText("Hlaalu", ""), "Hlaalu, ");
    std::string full(32, 'x');
    EXPECT_EQ(rankTitle(full), full);
    EXPECT_EQ(rankTitle(std::string("Retainer\0\0junk", 14)), "Retainer");
}

TEST(NpcListText, CellHeading) {
    EXPECT_EQ(cellHeading({"Town", true, 3, -7, {}}), "Town (3, -7):");
    EXPECT_EQ(cellHeading({"Old Town Inn", false, 3, -7, {}}), "Old Town Inn:");
}

TEST(NpcListText, HtmlEscapeTouchesOnlyTheFourMarkupCharacters) {
    EXPECT_EQ(htmlEscape("<b>\"Tom\" & 'Jerry'</b> \xE9"),
              "&lt;b&gt;&quot;Tom&quot; &amp; 'Jerry'&lt;/b&gt; \xE9");
    EXPECT_EQ(htmlEscape("&amp;"), "&amp;amp;");
}

TEST(NpcListIndex, FindsEveryRecordOfAnIdInStoreOrder) {
    const std::string longId(70, 'Q');  // longer than any ID the game writes
    std::vector<std::string> ids = {"guard_1", "Fargoth", "GUARD_1", "\xC9lone", "guard_10", "Guard_1", "b", longId};
    FoldedIndex index(ids, [](const std::string& s) -> std::string_view { return s; });
    auto positions = [&](std::string_view id) {
        auto [b, e] = index.find(id);
        return std::vector<std::uint32_t>(b, e);
    };
    EXPECT_EQ(positions("guard_1"), (std::vector<std::uint32_t>{0, 2, 5}));
    EXPECT_EQ(positions("gUaRd_1"), (std::vector<std::uint32_t>{0, 2, 5}));
    EXPECT_EQ(positions("fargoth"), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(positions("\xE9LONE"), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(positions("guard_"), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(positions(""), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(positions("zz"), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(positions(std::string(70, 'q')), (std::vector<std::uint32_t>{7}));
    FoldedIndex empty;
    auto [b, e] = empty.find("x");
    EXPECT_EQ(b, e);
}

}  // namespace
}  // namespace vornik::npclist
