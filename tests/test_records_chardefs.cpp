// Character definitions: classes, factions, races, skills and birthsigns, with their runs of
// ranks, reactions and spells.

#include <bit>

#include "record_io.hpp"

namespace vornik {
namespace {
using namespace test;

// A data subrecord's value: n bytes counting up from a seed, so that every field differs.
Bytes pattern(std::size_t n, unsigned seed) {
    Bytes b(n, '\0');
    // The mask keeps the bytes in 0 to 127, after which they start again at 0. With seed 5 byte 0
    // is 5, byte 122 is 127 and byte 123 is 0.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<char>((seed + i) & 0x7F);
    return b;
}
// 52 + 4 + 4 = 60 bytes, with the flags word at byte 52, so that a test can set it without
// touching the rest.
Bytes cldt(std::uint32_t flagsWord) { return cat({pattern(52, 1), u32(flagsWord), u32(3)}); }
Bytes rank(std::string_view name) { return sub("RNAM", fixed(name, 32)); }
Bytes spell(std::string_view id) { return sub("NPCS", fixed(id, 32)); }
// A reaction takes two subrecords, the other faction's ID and then the value; the reader takes
// them only as a pair.
Bytes reaction(std::string_view faction, std::int32_t value) {
    return sub("ANAM", z(faction)) + sub("INTV", i32(value));
}

TEST(CharacterRecords, RoundTrip) {
    Bytes name = sub("NAME", z("Id")), fnam = sub("FNAM", z("Full name")), desc = sub("DESC", "A description."),
          dele = sub("DELE", u32(0));
    Bytes fadt = sub("FADT", pattern(240, 5)), radt = sub("RADT", pattern(140, 9)),
          indx = sub("INDX", i32(12)), skdt = sub("SKDT", pattern(24, 3)), tnam = sub("TNAM", z("bs\\lady.dds"));
    // Most records come back whole, with their subrecords put in the writer's order. Deleted ones
    // shrink to their key and DELE; the key is NAME, except for a skill, which has no name and is
    // known by its INDX. Birthsign spells are gathered from anywhere in the record into one list,
    // so a DESC between two of them does no harm. Race spells are stricter, as the tests of the
    // tail show.
    expectRoundTrips({
        {"class", record("CLAS", {name, fnam, sub("CLDT", cldt(1)), desc}),
         record("CLAS", {name, fnam, sub("CLDT", cldt(1)), desc})},
        {"class flags keep their lowest byte", record("CLAS", {name, fnam, sub("CLDT", cldt(0x101))}),
         record("CLAS", {name, fnam, sub("CLDT", cldt(1))})},
        {"class in another order", record("CLAS", {sub("CLDT", cldt(0)), desc, fnam, name}),
         record("CLAS", {name, fnam, sub("CLDT", cldt(0)), desc})},
        {"deleted class: NAME and DELE", record("CLAS", {name, sub("CLDT", cldt(0)), dele}, 0x20),
         record("CLAS", {name, dele}, 0x20)},
        {"faction", record("FACT", {name, fnam, rank("Novice"), rank("Member"), fadt, reaction("Temple", -2),
                                    reaction("Ashlanders", 3)}),
         record("FACT", {name, fnam, rank("Novice"), rank("Member"), fadt, reaction("Temple", -2),
                         reaction("Ashlanders", 3)})},
        {"faction without reactions", record("FACT", {name, fnam, rank("Novice"), fadt}),
         record("FACT", {name, fnam, rank("Novice"), fadt})},
        {"faction in another order", record("FACT", {reaction("Temple", 1), fadt, rank("Novice"), name}),
         record("FACT", {name, rank("Novice"), fadt, reaction("Temple", 1)})},
        {"deleted faction", record("FACT", {name, fadt, dele}, 0x20), record("FACT", {name, dele}, 0x20)},
        {"race", record("RACE", {name, fnam, radt, spell("resist fire"), spell("night-eye"), desc}),
         record("RACE", {name, fnam, radt, spell("resist fire"), spell("night-eye"), desc})},
        {"race in another order", record("RACE", {desc, spell("a"), radt, name}),
         record("RACE", {name, radt, spell("a"), desc})},
        {"deleted race", record("RACE", {name, radt, dele}, 0x20), record("RACE", {name, dele}, 0x20)},
        {"skill", record("SKIL", {indx, skdt, desc}), record("SKIL", {indx, skdt, desc})},
        {"skill in another order", record("SKIL", {desc, skdt, indx}), record("SKIL", {indx, skdt, desc})},
        {"deleted skill: INDX and DELE", record("SKIL", {indx, skdt, desc, dele}, 0x20),
         record("SKIL", {indx, dele}, 0x20)},
        {"birthsign", record("BSGN", {name, fnam, tnam, desc, spell("a"), spell("b")}),
         record("BSGN", {name, fnam, tnam, desc, spell("a"), spell("b")})},
        {"birthsign spells come last", record("BSGN", {name, fnam, spell("a"), spell("b"), tnam, desc}),
         record("BSGN", {name, fnam, tnam, desc, spell("a"), spell("b")})},
        {"birthsign spells count over the whole record", record("BSGN", {name, spell("a"), desc, spell("b")}),
         record("BSGN", {name, desc, spell("a"), spell("b")})},
        {"deleted birthsign", record("BSGN", {name, fnam, spell("a"), dele}, 0x20),
         record("BSGN", {name, dele}, 0x20)},
    });
}

TEST(CharacterRecords, FactionRanksAndReactions) {
    Bytes head = sub("NAME", z("Guild")) + sub("FNAM", z("The Guild"));
    Bytes fadt = sub("FADT", pattern(240, 5));
    // Two ranks and one reaction: fewer than the slots can hold, so that the unused ones can be
    // looked at too.
    RecordStore s = readRecords(record("FACT", {head, rank("Novice"), rank("Member"), fadt, reaction("Temple", -2)}));
    ASSERT_EQ(s.FACT.size(), 1u);
    const FACTRecord& f = s.FACT[0];
    // The slot number is the rank's position in the file, starting at 0.
    EXPECT_EQ(fixedTextView(f.ranks[1].name), "Member");
    EXPECT_EQ(f.ranks[2].size, 0u);  // the slots after the last rank stay empty
    ASSERT_EQ(f.reactions.size(), 1u);
    EXPECT_EQ(f.reactions[0].faction, z("Temple"));  // its zero byte as stored
    EXPECT_EQ(f.reactions[0].reaction, -2);
    // Byte n of this pattern is 5 + n, so the values 13 to 16 are bytes 8 to 11: the first rank's
    // attribute1 must be read from offset 8 of FADT. bit_cast takes the four bytes as they lie in
    // memory.
    EXPECT_EQ(f.data.value.ranks[0].attribute1, std::bit_cast<std::int32_t>(std::array<char, 4>{13, 14, 15, 16}));
}

// Ranks, reactions and race spells are each read as a run that fills its list from element 0. A
// later run would start at element 0 again and replace the first, so it is left in the tail
// instead, with everything after it.
TEST(CharacterRecords, WhatTheRunsCannotHoldStaysUndecoded) {
    Bytes name = sub("NAME", z("Id")), fadt = sub("FADT", pattern(240, 5)), radt = sub("RADT", pattern(140, 9));
    Bytes elevenRanks;
    // "Rank 0" to "Rank 9" fill the ten slots, and "Rank 10" is the first without one.
    for (int i = 0; i < 11; ++i) elevenRanks += rank("Rank " + std::to_string(i));
    struct Case {
        const char* name;
        Bytes record;
        Bytes tail;  // the undecoded rest
        Bytes out{};  // as written; empty: the record comes back byte for byte
    };
    // Where out is given, the decoded part was not in the writer's order. With the two runs of
    // reactions, FNAM is decoded and moves up behind NAME, while reaction B stays in the tail and
    // so is still written last. A rank or spell of 31 bytes is one short of its fixed 32, and an
    // ANAM without INTV after it is not half a reaction but the start of the tail.
    Case cases[] = {
        {"an eleventh rank", record("FACT", {name, elevenRanks, fadt}), rank("Rank 10") + fadt},
        {"a second run of ranks would overwrite the first", record("FACT", {name, rank("A"), fadt, rank("B")}),
         rank("B")},
        {"a rank of another size", record("FACT", {name, rank("A"), sub("RNAM", fixed("B", 31)), fadt}),
         sub("RNAM", fixed("B", 31)) + fadt},
        {"a reaction without its INTV", record("FACT", {name, fadt, sub("ANAM", z("Temple")), sub("XXXX", "")}),
         sub("ANAM", z("Temple")) + sub("XXXX", "")},
        {"a second run of reactions would overwrite the first",
         record("FACT", {name, fadt, reaction("A", 1), sub("FNAM", z("F")), reaction("B", 2)}), reaction("B", 2),
         record("FACT", {name, sub("FNAM", z("F")), fadt, reaction("A", 1), reaction("B", 2)})},
        {"race spells after RADT would overwrite those before it",
         record("RACE", {name, spell("a"), radt, spell("b")}), spell("b"),
         record("RACE", {name, radt, spell("a"), spell("b")})},
        {"a spell of another size", record("RACE", {name, radt, sub("NPCS", fixed("a", 31))}),
         sub("NPCS", fixed("a", 31))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStore s = readRecords(c.record);
        // Each case holds a single record, a faction or a race, so whichever list is filled gives
        // the tail. The text "none" matches no expected tail, so a record that was not read at all
        // fails the check.
        Bytes tail(!s.FACT.empty() ? s.FACT[0].tail : !s.RACE.empty() ? s.RACE[0].tail : Text("none"));
        EXPECT_EQ(tail, c.tail);
        // An empty out stands for the input itself, which keeps the cases that come back unchanged
        // short.
        EXPECT_EQ(writeBack(s), c.out.empty() ? c.record : c.out);
    }
    // Spells after RADT count from element 0: a race whose spells all follow RADT keeps them all.
    RecordStore s = readRecords(record("RACE", {name, radt, spell("a"), spell("b"), spell("c")}));
    ASSERT_EQ(s.RACE[0].spells.size(), 3u);
    EXPECT_EQ(fixedTextView(s.RACE[0].spells[2].spell), "c");
}

}  // namespace
}  // namespace vornik
