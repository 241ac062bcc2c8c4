// Actor records: NPCs and creatures, their inventories, spells, AI packages and destinations.

#include "record_fixture.hpp"

namespace vornik {
namespace {
using namespace test;

// Filler for fields that a test checks by length or by their coming back unchanged.
Bytes bytes(std::size_t n, char c) { return Bytes(n, c); }
// The data is 36 bytes: a signed count, then the item ID padded to 32 bytes. The count can be
// negative, as the -2 in the first round trip below.
Bytes npco(std::int32_t count, std::string_view item) { return sub("NPCO", i32(count) + fixed(item, 32)); }
Bytes npcs(std::string_view spell) { return sub("NPCS", fixed(spell, 32)); }
// The data is 2 + 2 + 1 + 8 + 1 = 14 bytes. Only the distance varies, so that two packages in one
// record can be told apart.
Bytes wander(std::uint16_t distance) { return sub("AI_W", cat({u16(distance), u16(5), u8(0), bytes(8, '\x0A'), u8(1)})); }
Bytes travel(float x) { return sub("AI_T", cat({f32(x), f32(2), f32(3), u32(1)})); }
// AI_E and AI_F share this layout of 12 + 2 + 32 + 2 = 48 bytes, hence the tag as a parameter. The
// package's cell is not part of it but comes in a CNDT subrecord of its own.
Bytes target(std::string_view tag, std::string_view who) {
    return sub(tag, cat({f32(1), f32(2), f32(3), u16(24), fixed(who, 32), u16(1)}));
}
Bytes activate(std::string_view what) { return sub("AI_A", fixed(what, 32) + u8(1)); }
// Six floats, of which x alone differs: enough to see whether destinations keep their order. The
// cell of a destination stands in a separate DNAM.
Bytes dodt(float x) { return sub("DODT", cat({f32(x), f32(0), f32(0), f32(0), f32(0), f32(0)})); }
Bytes flag(std::uint32_t v) { return sub("FLAG", u32(v)); }
const Bytes kAidt = sub("AIDT", cat({bytes(8, '\x05'), u32(0x400)}));

// Short statistics: level 3, disposition, reputation, then the rank byte 7.
const Bytes kShortStats = cat({u16(3), u8(50), u8(2), u8(7), u8(0), u8(0), u8(0), u32(99)});
// Full statistics: the rank byte 9 at byte 46.
Bytes fullStats() {
    // The fill value 1 makes a rank taken from any byte but 46 come out as 1 instead of 9.
    Bytes b(52, '\x01');
    b[46] = '\x09';
    return b;
}

// The texts stand in the order in which the writer puts them for an NPC_, so records built on this
// head can be compared byte for byte.
Bytes npcHead(std::string_view id) {
    return cat({sub("NAME", z(id)), sub("MODL", z("base_anim.nif")), sub("FNAM", z("Ulyne")), sub("RNAM", z("Dark Elf")),
                sub("CNAM", z("Guard")), sub("ANAM", z("Redoran")), sub("BNAM", z("b_n_dark elf_m_head_01")),
                sub("KNAM", z("b_n_dark elf_m_hair_01")), sub("SCRI", z("npcScript"))});
}

TEST(ActorRecords, RoundTripInTheWritersOrder) {
    // Each record here is already in the writer's order and must come back byte for byte. NPC_ and
    // CREA differ in that order: an NPC_ has CNAM after FNAM and RNAM, a CREA has it before FNAM.
    // Subrecords that were absent, such as AIDT in the last case, must not appear in the output.
    expectUnchanged({
        {"NPC_ with full statistics and every list",
         record("NPC_", {npcHead("ulyne"), sub("NPDT", fullStats()), flag(0x0119), sub("INDX", u32(2)), npco(1, "a"),
                         npco(-2, "b"), npcs("s1"), npcs("s2"), kAidt, dodt(1), sub("DNAM", z("Balmora")), dodt(2),
                         wander(100), wander(200), travel(1), target("AI_E", "escorted"), sub("CNDT", z("Vivec")),
                         target("AI_F", "followed"), activate("lever")})},
        {"NPC_ with short statistics",
         record("NPC_", {sub("NAME", z("guard")), sub("RNAM", z("Nord")), sub("NPDT", kShortStats), flag(0x18)})},
        {"NPC_ deleted", record("NPC_", {sub("NAME", z("gone")), sub("DELE", u32(0))}, 0x20)},
        {"CREA with every list",
         record("CREA", {sub("NAME", z("rat")), sub("MODL", z("r\\rat.nif")), sub("CNAM", z("rat_sound")),
                         sub("FNAM", z("Rat")), sub("SCRI", z("ratScript")), sub("NPDT", bytes(96, '\x03')),
                         flag(0x48), sub("INDX", u32(1)), sub("XSCL", f32(1.5f)), npco(1, "meat"), npcs("bite"), kAidt,
                         dodt(3), wander(512), target("AI_F", "player"), sub("CNDT", z("Seyda Neen"))})},
        {"CREA without AIDT", record("CREA", {sub("NAME", z("rat")), sub("NPDT", bytes(96, '\0')), flag(0)})},
    });
}

TEST(ActorRecords, ComeBackInTheWritersOrder) {
    const Bytes name = sub("NAME", z("n")), npdt = sub("NPDT", kShortStats);
    // Each case gives the record read and the record expected back. In the case of cells standing
    // apart, c1 directly follows package e and stays with it; c2 comes after an AI_W, which takes
    // no cell, so it goes to f, the latest package still without one. Likewise d1 goes to
    // destination 2 and d2 to destination 1. The deleted CREA shows that the header flag 0x20 is
    // enough: DELE is written although none was read.
    expectRoundTrips({
        {"AI packages grouped by kind: wander, travel, escort, follow, activate",
         record("NPC_", {name, npdt, flag(0), activate("x"), wander(1), target("AI_F", "f"), travel(1),
                         target("AI_E", "e"), sub("CNDT", z("c")), wander(2)}),
         record("NPC_", {name, npdt, flag(0), wander(1), wander(2), travel(1), target("AI_E", "e"), sub("CNDT", z("c")),
                         target("AI_F", "f"), activate("x")})},
        {"inventory in two runs is one list",
         record("NPC_", {name, npdt, flag(0), npco(1, "a"), npco(2, "b"), npcs("s"), npco(3, "c")}),
         record("NPC_", {name, npdt, flag(0), npco(1, "a"), npco(2, "b"), npco(3, "c"), npcs("s")})},
        {"the upper bytes of FLAG are written as zero", record("NPC_", {name, npdt, flag(0x00010001)}),
         record("NPC_", {name, npdt, flag(0x0001)})},
        {"a deleted NPC_ is its name and DELE",
         record("NPC_", {name, sub("MODL", z("m")), npdt, flag(1), npco(1, "a"), sub("DELE", u32(0))}, 0x20),
         record("NPC_", {name, sub("DELE", u32(0))}, 0x20)},
        {"texts, statistics and flags in the writer's order",
         record("NPC_", {name, sub("FNAM", z("F")), sub("NPDT", fullStats()), flag(1), sub("RNAM", z("R")),
                         sub("ANAM", z("")), sub("CNAM", z("C")), kAidt}),
         record("NPC_", {name, sub("FNAM", z("F")), sub("RNAM", z("R")), sub("CNAM", z("C")), sub("ANAM", z("")),
                         sub("NPDT", fullStats()), flag(1), kAidt})},
        {"a cell not directly after its package or destination goes with the latest one without",
         record("NPC_", {name, target("AI_F", "f"), target("AI_E", "e"), sub("CNDT", z("c1")), wander(1),
                         sub("CNDT", z("c2")), dodt(1), dodt(2), sub("DNAM", z("d1")), sub("DNAM", z("d2"))}),
         record("NPC_", {name, dodt(1), sub("DNAM", z("d2")), dodt(2), sub("DNAM", z("d1")), wander(1),
                         target("AI_E", "e"), sub("CNDT", z("c1")), target("AI_F", "f"), sub("CNDT", z("c2"))})},
        {"a deleted actor's repeated subrecords and fifth destination are not kept apart",
         record("CREA", {name, sub("MODL", z("a")), sub("MODL", z("b")), dodt(1), dodt(2), dodt(3), dodt(4), dodt(5)}, 0x20),
         record("CREA", {name, sub("DELE", u32(0))}, 0x20)},
        {"destinations before the AI packages",
         record("CREA", {name, wander(1), dodt(1), sub("DNAM", z("a")), sub("XSCL", f32(2)), sub("INDX", u32(0))}),
         record("CREA", {name, sub("INDX", u32(0)), sub("XSCL", f32(2)), dodt(1), sub("DNAM", z("a")), wander(1)})},
    });
}

TEST(ActorRecords, TheNpcListReadsRankFactionAndSex) {
    struct Case {
        const char* name;
        Bytes npdt;
        // Bit 0 decides female(): it is set in 0x01 and clear in 0x18.
        std::uint32_t flags;
        std::uint8_t rank;
        bool female;
    };
    const Case cases[] = {
        {"short statistics: byte 4", sub("NPDT", kShortStats), 0x01, 7, true},
        {"full statistics: byte 46", sub("NPDT", fullStats()), 0x18, 9, false},
    };
    // Both cases share the same head, so the texts must read alike whichever form of statistics
    // follows them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NPC_Record n = readOne(record("NPC_", {npcHead("id"), c.npdt, flag(c.flags)}), &RecordStore::NPC_);
        EXPECT_EQ(n.rank(), c.rank);
        EXPECT_EQ(n.female(), c.female);
        EXPECT_EQ(n.factionId(), "Redoran");
        EXPECT_EQ(n.id(), "id");
        // The subrecord's 4-byte tag and 4-byte size are taken off, which leaves 12 for the short
        // form and 52 for the full one.
        EXPECT_EQ(n.npdtSize, c.npdt.size() - 8);
    }
}

TEST(ActorRecords, ListsKeepFileOrderAndFollowersTheirPackage) {
    // The cells directly follow the second destination and the second escort, so a reader that
    // gave them to the first free entry would fail here.
    NPC_Record n = readOne(record("NPC_", {sub("NAME", z("n")), dodt(1), dodt(2), sub("DNAM", z("Ald-ruhn")), dodt(3),
                                           target("AI_E", "a"), target("AI_E", "b"), sub("CNDT", z("Vivec"))}),
                           &RecordStore::NPC_);
    // Size 0 marks a subrecord that was not in the file, which is how an absent cell is told from
    // a stored one.
    EXPECT_EQ((*n.destinations)[0].cell.size, 0u);
    EXPECT_EQ((*n.destinations)[1].cell.text, "Ald-ruhn");
    EXPECT_NE((*n.destinations)[2].size, 0u);
    EXPECT_EQ((*n.destinations)[3].size, 0u);  // three destinations leave the last slot empty
    ASSERT_EQ(n.escort.size(), 2u);
    EXPECT_EQ(n.escort[0].cell.size, 0u);
    EXPECT_EQ(n.escort[1].cell.text, "Vivec");
    // The target is a 32-byte padded field, so it is compared through the view that leaves the
    // padding out.
    EXPECT_EQ(fixedTextView(n.escort[1].value.target), "b");
    // An empty tail shows that the reader placed the whole record in its fields.
    EXPECT_TRUE(n.tail.empty());
}

// Decoding ends at the first subrecord that has no place. That one and the rest of the record go
// into the tail, even those that would decode by themselves, such as the NPCO after ZZZZ. Since
// the decoded part is already in the writer's order, writing it and then the tail gives the input
// again.
TEST(ActorRecords, WhatCannotBeHeldComesBackVerbatimAfterTheRest) {
    const Bytes name = sub("NAME", z("n"));
    struct Case {
        const char* name;
        Bytes decoded;  // read and written in the writer's order
        Bytes tail;     // kept undecoded and written after it
        std::uint32_t flags = 0;
    };
    // The sizes are near misses: 20 bytes are neither of the two NPC_ statistics forms (12 and
    // 52), and 13 is one less than wander() builds. The last case shows that a deleted record,
    // otherwise cut down to its name and DELE, still gets its tail written.
    const Case cases[] = {
        {"a fifth destination", cat({name, dodt(1), dodt(2), dodt(3), dodt(4)}), dodt(5) + sub("DNAM", z("x")) + wander(1)},
        {"statistics of 20 bytes", name, sub("NPDT", bytes(20, '\1')) + flag(0)},
        {"an AI_W of 13 bytes", name, sub("AI_W", bytes(13, '\1'))},
        {"a CNDT of size 0 after its package", name + target("AI_F", "f"), sub("CNDT", "") + wander(1)},
        {"a second FLAG", name + flag(1), flag(2)},
        {"an unknown subrecord", name + npco(1, "a"), sub("ZZZZ", "zz") + npco(2, "b")},
        {"a cell when every package has one", name + target("AI_F", "f") + sub("CNDT", z("c")), sub("CNDT", z("d"))},
        {"a destination cell with no destination", name, sub("DNAM", z("d")) + dodt(1)},
        {"a second name in a deleted record", name + sub("DELE", u32(0)), sub("NAME", z("m")), 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = record("NPC_", {c.decoded, c.tail}, c.flags);
        NPC_Record n = readOne(rec, &RecordStore::NPC_);
        // The tail is checked apart from the rewritten bytes, because a record that was decoded
        // further than expected could still come back unchanged.
        EXPECT_EQ(n.tail, c.tail);
        EXPECT_EQ(rewrite(rec), rec);
    }
}

}  // namespace
}  // namespace vornik
