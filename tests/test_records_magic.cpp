// Magic records: MGEF, SPEL, ENCH, ALCH, INGR.

#include "record_tails.hpp"

namespace vornik {
namespace {
using namespace test;

// The deleted rows expect the record's identifying subrecord followed by this marker. The ENCH row
// has no DELE in its input, and the flag 0x20 is enough to have one written.
const Bytes kDele = sub("DELE", u32(0));

// An ENAM value: effect, skill, attribute, the range word, area, duration, magnitudes.
Bytes effect(std::int16_t id, std::uint32_t rangeWord = 1) {
    // The value takes 24 bytes: 2 + 1 + 1 + 4 and four more words. The byte 0xFF is read back as
    // attribute -1. Of the range word the lowest byte is kept, so 258, which is 0x102, comes back
    // as 2.
    return cat({le(id), u8(10), u8(0xFF), u32(rangeWord), i32(5), i32(30), i32(2), i32(8)});
}
Bytes enam(std::int16_t id, std::uint32_t rangeWord = 1) { return sub("ENAM", effect(id, rangeWord)); }

// MEDT with the colour words as the file holds them: red, blue, green.
Bytes medt(std::int32_t red, std::int32_t blue, std::int32_t green) {
    // Nine words make 36 bytes. Blue stands before green in the file, unlike in most colour
    // layouts, so pass the arguments in that order; the tail test uses 32 bytes to get a MEDT that
    // is refused.
    return sub("MEDT", cat({i32(1), f32(2.5f), u32(0x210), i32(red), i32(blue), i32(green), f32(1), f32(1), f32(50)}));
}
// An MGEF has this number where the other magic records have a NAME, so its deleted form is INDX
// and DELE.
const Bytes kIndx = sub("INDX", i32(14));

// Just the lowest byte of the flags word survives a rewrite: 0x01020304 comes back as 4.
Bytes spdt(std::uint32_t flagsWord = 1) { return sub("SPDT", cat({i32(0), i32(12), u32(flagsWord)})); }
// The last word is cut to its lowest byte when written, so 0xFFFF0001 comes back as 1.
Bytes endt(std::uint32_t autoWord = 1) { return sub("ENDT", cat({i32(2), i32(40), i32(400), u32(autoWord)})); }
const Bytes kAldt = sub("ALDT", cat({f32(1.5f), i32(25), i32(1)}));
// The value is 56 bytes long: one float and thirteen integers, the last eleven of them -1.
const Bytes kIrdt = sub("IRDT", cat({f32(0.1f), i32(3), i32(1), i32(-1), i32(-1), i32(-1), i32(-1), i32(-1), i32(-1),
                                     i32(-1), i32(-1), i32(-1), i32(-1), i32(-1)}));

Bytes text(std::string_view tag, std::string_view s) { return sub(tag, z(s)); }

// One effect more than the eight slots of a record. The effect numbers equal their positions, 0 to
// 8, so slot 7 must hold effect 7, and the ENAM with effect 8 is the first one refused.
Bytes nineEffects() {
    Bytes b;
    for (std::int16_t i = 0; i < 9; ++i) b += enam(i);
    return b;
}

TEST(MagicRecords, ComeBackInTheWritersOrder) {
    const Bytes name = text("NAME", "id"), fnam = text("FNAM", "Shown"), modl = text("MODL", "m.nif"),
                scri = text("SCRI", "s"), itex = text("ITEX", "i.dds");
    // Rows that are not unchanged() give the input first and the expected output second. In a
    // deleted record the writer drops what belongs to the record type, even effects beyond the
    // eighth, but it keeps a second NAME. An unknown tag such as XXXX also stays, and so does the
    // ENAM behind it, which would have been dropped in front of it. DESC is built without a zero
    // byte, unlike the other texts of an MGEF.
    expectRoundTrips({
        unchanged("MGEF in writer order",
                  record("MGEF", {kIndx, medt(1, 2, 3), text("ITEX", "i"), text("PTEX", "p"), text("BSND", "b"),
                                  text("CSND", "c"), text("HSND", "h"), text("ASND", "a"), text("BVFX", "bv"),
                                  text("CVFX", "cv"), text("HVFX", "hv"), text("AVFX", "av"), sub("DESC", "plain")})),
        {"MGEF: the bolt visual is written before the casting visual",
         record("MGEF", {kIndx, medt(1, 2, 3), text("CVFX", "cv"), text("BVFX", "bv"), sub("DESC", "d")}),
         record("MGEF", {kIndx, medt(1, 2, 3), text("BVFX", "bv"), text("CVFX", "cv"), sub("DESC", "d")})},
        unchanged("MGEF colour words stay in their file places", record("MGEF", {kIndx, medt(10, 20, 30)})),
        {"MGEF deleted: INDX and DELE", record("MGEF", {kIndx, kDele, medt(1, 2, 3), itex}, 0x20),
         record("MGEF", {kIndx, kDele}, 0x20)},
        unchanged("SPEL in writer order, three effects",
                  record("SPEL", {name, fnam, spdt(), enam(1), enam(2), enam(3)})),
        {"SPEL other order", record("SPEL", {spdt(), enam(1), name, fnam}),
         record("SPEL", {name, fnam, spdt(), enam(1)})},
        {"SPEL keeps the lowest byte of the flags and of each range",
         record("SPEL", {name, spdt(0x01020304), enam(7, 258)}), record("SPEL", {name, spdt(4), enam(7, 2)})},
        {"SPEL deleted: NAME and DELE", record("SPEL", {name, spdt(), kDele}, 0x20),
         record("SPEL", {name, kDele}, 0x20)},
        {"SPEL deleted: what it cannot hold is not written either, but for a second NAME",
         record("SPEL", {name, kDele, nineEffects(), text("NAME", "again")}, 0x20),
         record("SPEL", {name, kDele, text("NAME", "again")}, 0x20)},
        {"ENCH deleted: an unknown subrecord stays, with what follows it",
         record("ENCH", {name, endt(), sub("XXXX", "?"), enam(1)}, 0x20),
         record("ENCH", {name, kDele, sub("XXXX", "?"), enam(1)}, 0x20)},
        unchanged("ENCH in writer order", record("ENCH", {name, endt(), enam(1), enam(2)})),
        {"ENCH other order", record("ENCH", {enam(1), endt(), name}), record("ENCH", {name, endt(), enam(1)})},
        {"ENCH keeps the lowest byte of auto-calculate", record("ENCH", {name, endt(0xFFFF0001)}),
         record("ENCH", {name, endt(1)})},
        unchanged("ALCH in writer order",
                  record("ALCH", {name, modl, fnam, kAldt, scri, text("TEXT", "t.dds"), enam(4)})),
        {"ALCH as the game's files hold it",
         record("ALCH", {name, modl, text("TEXT", "t.dds"), scri, fnam, kAldt, enam(4)}),
         record("ALCH", {name, modl, fnam, kAldt, scri, text("TEXT", "t.dds"), enam(4)})},
        {"ALCH without a model writes none", record("ALCH", {name, scri, kAldt}), record("ALCH", {name, kAldt, scri})},
        unchanged("INGR in writer order", record("INGR", {name, modl, fnam, kIrdt, scri, itex})),
        {"INGR other order", record("INGR", {name, itex, scri, kIrdt, fnam, modl}),
         record("INGR", {name, modl, fnam, kIrdt, scri, itex})},
    });
}

TEST(MagicRecords, EffectColourIsRedGreenBlueInMemory) {
    // Three different numbers are needed here. With equal ones, a swap of blue and green would go
    // unnoticed, and the round trip cannot show it either if reader and writer swap alike.
    RecordStore s = readRecords(record("MGEF", {kIndx, medt(10, 20, 30)}));
    ASSERT_EQ(s.MGEF.size(), 1u);
    const MGEFData& d = s.MGEF[0].data.value;
    EXPECT_EQ(d.red, 10);
    // The third colour word of the file, while blue below is the second.
    EXPECT_EQ(d.green, 30);
    EXPECT_EQ(d.blue, 20);
    EXPECT_EQ(s.MGEF[0].index.value, 14);
}

TEST(MagicRecords, EffectsFillTheSlotsInFileOrder) {
    // SPDT stands between the first and the second effect to show that an interrupted run still
    // fills neighbouring slots.
    RecordStore s = readRecords(record("SPEL", {text("NAME", "s"), enam(1), spdt(), enam(2, 258), enam(3)}));
    ASSERT_EQ(s.SPEL.size(), 1u);
    const MagicEffects& e = s.SPEL[0].effects;
    EXPECT_EQ(e[0].value.effect, 1);
    EXPECT_EQ(e[1].value.effect, 2);
    // The low byte of 258.
    EXPECT_EQ(e[1].value.range, 2);
    EXPECT_EQ(e[1].value.skill, 10);
    // The byte 0xFF from effect(), read as a signed number.
    EXPECT_EQ(e[1].value.attribute, -1);
    // The size is that of the ENAM value, and a size of 0, as in the next slot, means that no
    // effect was read there.
    EXPECT_EQ(e[2].size, 24u);
    EXPECT_EQ(e[3].size, 0u);
}

// What a record cannot hold ends its decoded part; the rest comes back verbatim after what was
// decoded.
TEST(MagicRecords, WhatTheyCannotHoldStaysInTheTail) {
    const Bytes name = text("NAME", "id");
    struct Case {
        const char* name;
        Bytes in;
        std::string_view tailStart;
    };
    // Each row's decoded part is already in the writer's order, which lets the test demand the
    // input back byte for byte. A terminated text needs at least its zero byte, so a SCRI of size
    // 0 cannot be held; DESC has no terminator but is refused when empty as well.
    const Case cases[] = {
        {"a ninth effect", record("SPEL", {name, spdt(), nineEffects(), text("FNAM", "after")}), "ENAM"},
        {"an effect of another size", record("ENCH", {name, endt(), sub("ENAM", Bytes(20, '\1')), enam(1)}), "ENAM"},
        {"a second NAME", record("ALCH", {name, kAldt, text("NAME", "other"), text("MODL", "m")}), "NAME"},
        {"MEDT of another size", record("MGEF", {kIndx, sub("MEDT", Bytes(32, '\0')), text("ITEX", "i")}), "MEDT"},
        {"an empty description", record("MGEF", {kIndx, medt(1, 2, 3), sub("DESC", "")}), "DESC"},
        {"a terminated text of size 0", record("INGR", {name, kIrdt, sub("SCRI", "")}), "SCRI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStore s = readRecords(c.in);
        EXPECT_EQ(writeBack(s), c.in);
        // Shows at which subrecord decoding stopped. The comparison above would also pass if the
        // whole record had gone to the tail.
        EXPECT_EQ(undecodedTails(s).substr(0, 4), c.tailStart);
    }
    RecordStore nine = readRecords(record("SPEL", {name, spdt(), nineEffects(), text("FNAM", "after")}));
    ASSERT_EQ(nine.SPEL.size(), 1u);
    // The last slot is filled before the ninth effect ends the decoding.
    EXPECT_EQ(nine.SPEL[0].effects[7].value.effect, 7);
    EXPECT_EQ(nine.SPEL[0].fullName.size, 0u);  // after the ninth effect: in the tail
}

}  // namespace
}  // namespace vornik
