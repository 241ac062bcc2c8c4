// World objects: statics, doors, activators, containers, body parts and land textures.

#include "record_fixture.hpp"

namespace vornik {
namespace {
using namespace test;

// Checks the simple world records (STAT, DOOR, ACTI, CONT, BODY and LTEX) from bytes to store and
// back. Records already in the writer's order must return byte for byte, others must return
// reordered or reduced, and a subrecord that cannot be held must end up in the record's tail with
// all that follows it. The last test reads a container's fields directly, since a round trip alone
// does not show what the store holds. The deletion flag below, not the presence of DELE, decides
// whether a record is written as deleted.
constexpr std::uint32_t kDeleted = 0x20;

// A content entry is 36 bytes: a signed count, then the item id filled up to 32 bytes.
Bytes npco(std::int32_t count, std::string_view item) { return sub("NPCO", i32(count) + fixed(item, 32)); }

TEST(WorldRecords, RoundTripInTheWritersOrder) {
    const Bytes name = sub("NAME", z("obj_01")), modl = sub("MODL", z("x\\obj.nif"));
    // The container lists gold_001 twice and has a count of -1. Entries must therefore not be
    // merged, sorted or made positive.
    expectUnchanged({
        {"STAT", record("STAT", {name, modl})},
        {"STAT deleted", record("STAT", {name, sub("DELE", u32(0))}, kDeleted)},
        {"DOOR", record("DOOR", {name, modl, sub("FNAM", z("Door")), sub("SCRI", z("doorScript")),
                                 sub("SNAM", z("Door Open")), sub("ANAM", z("Door Close"))})},
        {"ACTI", record("ACTI", {name, modl, sub("FNAM", z("Lever")), sub("SCRI", z("lever"))})},
        {"CONT", record("CONT", {name, modl, sub("FNAM", z("Chest")), sub("CNDT", f32(50.5f)), sub("FLAG", u32(8)),
                                 sub("INDX", u32(3)), sub("SCRI", z("chest")), npco(2, "gold_001"),
                                 npco(-1, "misc_spoon"), npco(1, "gold_001")})},
        {"BODY", record("BODY", {name, modl, sub("FNAM", z("Dark Elf")), sub("BYDT", cat({u8(3), u8(0), u8(1), u8(0)}))})},
        {"LTEX", record("LTEX", {sub("NAME", z("Sand")), sub("INTV", i32(7)), sub("DATA", z("tx_sand.tga"))})},
        // Absent subrecords stay absent, including those a full record always has.
        {"STAT without model", record("STAT", {name})},
        {"CONT without capacity, flags or contents", record("CONT", {name, modl})},
        {"LTEX with only a name", record("LTEX", {sub("NAME", z("Sand"))})},
    });
}

TEST(WorldRecords, ComeBackInTheWritersOrder) {
    const Bytes name = sub("NAME", z("obj_01")), modl = sub("MODL", z("m.nif"));
    const Bytes cndt = sub("CNDT", f32(10)), scri = sub("SCRI", z("s"));
    // In the container row the flags 0x10D come back as 0x0D in a field still four bytes wide. The
    // three NPCO are spread between other subrecords; they are gathered at the end of the record
    // in the order a, b, c.
    expectRoundTrips({
        {"a deleted STAT keeps only its name",
         record("STAT", {name, modl, sub("DELE", u32(0))}, kDeleted), record("STAT", {name, sub("DELE", u32(0))}, kDeleted)},
        {"a deleted record without DELE gains one",
         record("ACTI", {name, modl}, kDeleted), record("ACTI", {name, sub("DELE", u32(0))}, kDeleted)},
        {"a DELE in a record that is not deleted is dropped", record("STAT", {name, sub("DELE", u32(0)), modl}),
         record("STAT", {name, modl})},
        {"door sounds without a script",
         record("DOOR", {name, sub("SNAM", z("open")), sub("ANAM", z("close")), modl, sub("FNAM", z("Door"))}),
         record("DOOR", {name, modl, sub("FNAM", z("Door")), sub("SNAM", z("open")), sub("ANAM", z("close"))})},
        {"container: capacity and flags before the script, one flag byte kept, contents in file order",
         record("CONT", {name, modl, scri, npco(1, "a"), sub("FLAG", u32(0x10D)), npco(2, "b"), cndt, npco(3, "c")}),
         record("CONT", {name, modl, cndt, sub("FLAG", u32(0x0D)), scri, npco(1, "a"), npco(2, "b"), npco(3, "c")})},
        {"body part", record("BODY", {sub("BYDT", cat({u8(3), u8(0), u8(1), u8(0)})), name, modl}),
         record("BODY", {name, modl, sub("BYDT", cat({u8(3), u8(0), u8(1), u8(0)}))})},
        {"land texture", record("LTEX", {name, sub("DATA", z("t.tga")), sub("INTV", i32(2))}),
         record("LTEX", {name, sub("INTV", i32(2)), sub("DATA", z("t.tga"))})},
    });
}

TEST(WorldRecords, WhatCannotBeHeldComesBackVerbatimAfterTheRest) {
    // Each record reads its first subrecords, then meets one it cannot hold: from there on the
    // record is kept undecoded and written back after the decoded part, which here is all of it.
    const Bytes name = sub("NAME", z("chest")), modl = sub("MODL", z("m.nif"));
    struct Case {
        const char* name;
        Bytes record;
        // The exact bytes expected to stay undecoded; empty when the whole record can be held.
        Bytes tail;
    };
    // In the first row the entry "a" is decoded and the 35-byte NPCO ends decoding, so the good
    // entry "b" lands in the tail with it. The model without a zero byte is the counter-case: it
    // counts as held, yet must be written back without gaining that byte.
    const Case cases[] = {
        {"an NPCO of 35 bytes", record("CONT", {name, npco(1, "a"), sub("NPCO", Bytes(35, 'x')), npco(2, "b")}),
         sub("NPCO", Bytes(35, 'x')) + npco(2, "b")},
        {"a FLAG of 2 bytes", record("CONT", {name, sub("FLAG", u16(1)), modl}), sub("FLAG", u16(1)) + modl},
        {"a model without its zero byte, held whole", record("STAT", {name, sub("MODL", "m.nif")}), Bytes()},
        {"a name of size 0", record("ACTI", {name, sub("FNAM", "")}), sub("FNAM", "")},
        {"a subrecord of another kind", record("DOOR", {name, sub("XSCL", f32(1)), modl}), sub("XSCL", f32(1)) + modl},
        {"a second model", record("STAT", {name, modl, sub("MODL", z("other.nif"))}), sub("MODL", z("other.nif"))},
        {"a BYDT of 5 bytes", record("BODY", {name, sub("BYDT", Bytes(5, '\1'))}), sub("BYDT", Bytes(5, '\1'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStore store = readRecords(c.record);
        std::size_t decoded = 0;
        // Visits every array of the store, so the loop does not need to know which record type a
        // case uses.
        store.forEachArray([&](ArrayId, const auto& v) {
            using T = typename std::decay_t<decltype(v)>::value_type;
            // The test has to be made at compile time: for the two excluded types the loop is not
            // instantiated, so they need no tail member.
            if constexpr (!std::is_same_v<T, RawRecord> && !std::is_same_v<T, TES3Record>)
                for (const T& r : v) {
                    EXPECT_EQ(r.tail, c.tail);
                    ++decoded;
                }
        });
        // Guards the check inside the loop. A record kept whole as a RawRecord would be skipped
        // there, and its tail would never be compared.
        EXPECT_EQ(decoded, 1u);
        // Holds only because the decoded part of each case is already in the writer's order.
        EXPECT_EQ(writeBack(store), c.record);
    }
}

TEST(WorldRecords, ContainerHoldsItsContentsAndTheLowestFlagByte) {
    // The member pointer names the array of the store from which the record is taken.
    CONTRecord c = readOne(record("CONT", {sub("NAME", z("chest")), sub("FLAG", u32(0x10D)), npco(5, "gold_001"),
                                           npco(1, "misc_spoon")}),
                           &RecordStore::CONT);
    // 0x10D cut to its lowest byte is 0x0D.
    EXPECT_EQ(c.containerFlags.value, 0x0D);
    ASSERT_EQ(c.contents.size(), 2u);
    EXPECT_EQ(c.contents[0].count, 5);
    EXPECT_EQ(fixedTextView(c.contents[1].item), "misc_spoon");
    // The size of the entry's data, 4 bytes of count and 32 of id, is kept beside the decoded
    // values.
    EXPECT_EQ(c.contents[1].size, 36u);
}

}  // namespace
}  // namespace vornik
