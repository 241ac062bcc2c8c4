// The NPC list's pieces that need no store: case folding, the clone filter, the faction text,
// cell headings, HTML escaping and the ID index.

#include <gtest/gtest.h>

#include <vector>

#include "tools/npc_list.hpp"

namespace vornik::npclist {
namespace {

// A table of names with the verdict expected for each. "GUARDIAN" passes as a clone though it is
// more than the word guard, while "ORDINATOR" counts only as the whole name: "Ordinators" and
// "Dead Ordinator Captain" are no clones. The empty name is none either.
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
        EXPECT_EQ(isClone(c.name, CodePage::Win1252), c.clone) << c.name;
}

TEST(NpcListText, FactionTextAndRankTitle) {
    EXPECT_EQ(factionText("", "Hireling"), "None");
    // A faction of one character reads as no faction, just like an empty one; two characters are
    // enough to be shown with the rank.
    EXPECT_EQ(factionText("F", "Hireling"), "None");
    EXPECT_EQ(factionText("Fi", "Hireling"), "Fi, Hireling");
    EXPECT_EQ(factionText("Hlaalu", ""), "Hlaalu, ");
    // A title that fills all 32 characters has no closing zero, so it must come back whole.
    std::string full(32, 'x');
    EXPECT_EQ(rankTitle(full), full);
    // The length 14 is given (8 letters, 2 zeros, 4 of junk) because a plain literal would end at
    // the first zero and never test the cut.
    EXPECT_EQ(rankTitle(std::string("Retainer\0\0junk", 14)), "Retainer");
}

TEST(NpcListText, CellHeading) {
    // The grid position appears only when the flag is true; the next cell has the same 3 and -7
    // and shows neither.
    EXPECT_EQ(cellHeading({"Town", true, 3, -7, {}}), "Town (3, -7):");
    EXPECT_EQ(cellHeading({"Old Town Inn", false, 3, -7, {}}), "Old Town Inn:");
}

TEST(NpcListText, HtmlEscapeTouchesOnlyTheFourMarkupCharacters) {
    EXPECT_EQ(htmlEscape("<b>\"Tom\" & 'Jerry'</b> \xE9"),
              "&lt;b&gt;&quot;Tom&quot; &amp; 'Jerry'&lt;/b&gt; \xE9");
    // Text that already looks escaped is escaped again, so that it displays exactly as it was
    // typed.
    EXPECT_EQ(htmlEscape("&amp;"), "&amp;amp;");
}

TEST(NpcListIndex, FindsEveryRecordOfAnIdInStoreOrder) {
    const std::string longId(70, 'Q');  // longer than any ID the game writes
    std::vector<std::string> ids = {"guard_1", "Fargoth", "GUARD_1", "\xC9lone", "guard_10", "Guard_1", "b", longId};
    FoldedIndex index(ids, [](const std::string& s) -> std::string_view { return s; }, CodePage::Win1252);
    // Copies the range that find returns into a vector of positions in ids, so that an empty range
    // compares equal to {}.
    auto positions = [&](std::string_view id) {
        auto [b, e] = index.find(id);
        return std::vector<std::uint32_t>(b, e);
    };
    // Position 4, "guard_10", stays out: a shared beginning is not a match.
    EXPECT_EQ(positions("guard_1"), (std::vector<std::uint32_t>{0, 2, 5}));
    EXPECT_EQ(positions("gUaRd_1"), (std::vector<std::uint32_t>{0, 2, 5}));
    EXPECT_EQ(positions("fargoth"), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(positions("\xE9LONE"), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(positions("guard_"), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(positions(""), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(positions("zz"), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(positions(std::string(70, 'q')), (std::vector<std::uint32_t>{7}));
    // In Windows-1251 the Cyrillic letters fold: "Страж" finds "СТРАЖ"; 1252 sees other letters there.
    const std::vector<std::string> cyrillic = {"\xD1\xD2\xD0\xC0\xC6", "x"};
    FoldedIndex index1251(cyrillic, [](const std::string& s) -> std::string_view { return s; }, CodePage::Win1251);
    auto [cb, ce] = index1251.find("\xD1\xF2\xF0\xE0\xE6");
    EXPECT_EQ(std::vector<std::uint32_t>(cb, ce), (std::vector<std::uint32_t>{0}));
    // An index built over nothing must still answer with two equal ends, so that a loop over them
    // does not run.
    FoldedIndex empty;
    auto [b, e] = empty.find("x");
    EXPECT_EQ(b, e);
}

}  // namespace
}  // namespace vornik::npclist
