// Item records: WEAP, ARMO, CLOT, BOOK, MISC, LIGH, APPA, LOCK, PROB, REPA.

#include "record_tails.hpp"

namespace vornik {
namespace {
using namespace test;

// The same marker stands in the input and the expected output of the deleted rows. Those rows also
// set the record flag 0x20, and the writer then reduces the record to its NAME and this subrecord.
const Bytes kDele = sub("DELE", u32(0));
// The value ends with the zero byte that z adds, so "ench" takes 5 bytes. Book text is built with
// a plain sub instead, since its TEXT carries no such byte.
Bytes text(std::string_view tag, std::string_view s) { return sub(tag, z(s)); }
const Bytes kName = text("NAME", "item"), kModl = text("MODL", "m.nif"), kFnam = text("FNAM", "Shown"),
            kScri = text("SCRI", "script"), kItex = text("ITEX", "i.dds"), kEnam = text("ENAM", "ench");

// Builds the 32 bytes a WPDT needs to be decoded: 22 bytes of mixed numbers, six single bytes,
// then the flags word. The word is a parameter because the writer keeps just its lowest byte:
// 0xABCDEF01 comes back as 1. The tail test uses a value of 28 bytes to show that a shorter one is
// refused.
Bytes wpdt(std::uint32_t flagsWord = 1) {
    return sub("WPDT", cat({f32(10), i32(50), le<std::int16_t>(3), le<std::int16_t>(400), f32(1), f32(1),
                            le<std::int16_t>(20), u8(1), u8(5), u8(2), u8(6), u8(3), u8(7), u32(flagsWord)}));
}
const Bytes kAodt = sub("AODT", cat({i32(1), f32(5), i32(100), i32(300), i32(50), i32(12)}));
const Bytes kCtdt = sub("CTDT", cat({i32(2), f32(1), le<std::int16_t>(10), le<std::int16_t>(30)}));
const Bytes kBkdt = sub("BKDT", cat({f32(1), i32(20), i32(0), i32(-1), i32(100)}));
const Bytes kMcdt = sub("MCDT", cat({f32(1), i32(2), i32(0)}));
// The value has 24 bytes: four words, four single bytes for the colour and a last word. The writer
// sets the fourth colour byte to zero, so a row that expects its input back must leave the
// parameter at 0.
Bytes lhdt(std::uint8_t fourth = 0) {
    return sub("LHDT", cat({f32(1), i32(5), i32(-1), i32(256), u8(255), u8(128), u8(0), u8(fourth), i32(0x12)}));
}
// Four item types share this 16-byte layout, here even with the same numbers, so nothing but the
// tag tells their data apart. The tail test depends on that when it puts a PBDT into a LOCK: the
// size fits, and the tag alone must stop the decoding.
Bytes fourWords(std::string_view tag) { return sub(tag, cat({f32(1), i32(2), f32(1.5f), i32(25)})); }
const Bytes kAadt = fourWords("AADT"), kLkdt = fourWords("LKDT"), kPbdt = fourWords("PBDT"), kRidt = fourWords("RIDT");

// The part number is a single byte. A two-byte INDX, as in the tail test, is not decoded.
Bytes indx(std::uint8_t part) { return sub("INDX", u8(part)); }
Bytes bnam(std::string_view id) { return sub("BNAM", z(id)); }
Bytes cnam(std::string_view id) { return sub("CNAM", z(id)); }
// Makes one part more than the seven slots of a record. The parts run from INDX 0 with "m0" to
// INDX 7 with "m7", so "m6" lands in the last slot and the INDX of 7 is the first subrecord that
// finds no room.
Bytes eightParts() {
    Bytes b;
    for (std::uint8_t i = 0; i < 8; ++i) b += indx(i) + bnam("m" + std::to_string(i));
    return b;
}

TEST(ItemRecords, ComeBackInTheWritersOrder) {
    // The value has no final zero byte and ends in a line break of two characters. The 426 bytes
    // must come back as they are, so an added terminator or a converted line break would fail the
    // BOOK rows.
    const Bytes bookText = sub("TEXT", "<DIV ALIGN=\"CENTER\">" + Bytes(400, 'x') + "<BR>\r\n");
    // A row gives a name, the record read and the record expected back; unchanged() is for rows
    // where both are the same. The writer's order differs by type, so a new row cannot copy
    // another type's order: ARMO, CLOT and APPA have SCRI before the data subrecord, the other
    // types after it, and LIGH has ITEX before its data.
    expectRoundTrips({
        unchanged("WEAP in writer order", record("WEAP", {kName, kModl, kFnam, wpdt(), kScri, kItex, kEnam})),
        unchanged("WEAP without script, icon or enchantment", record("WEAP", {kName, kModl, kFnam, wpdt()})),
        {"WEAP other order", record("WEAP", {kEnam, kItex, kScri, wpdt(), kFnam, kModl, kName}),
         record("WEAP", {kName, kModl, kFnam, wpdt(), kScri, kItex, kEnam})},
        {"WEAP keeps the lowest byte of the flags word", record("WEAP", {kName, wpdt(0xABCDEF01)}),
         record("WEAP", {kName, wpdt(1)})},
        unchanged("ARMO in writer order", record("ARMO", {kName, kModl, kFnam, kScri, kAodt, kItex, indx(0), bnam("m0"),
                                                          cnam("f0"), indx(1), bnam("m1"), kEnam})),
        {"ARMO: CNAM before BNAM is written after it",
         record("ARMO", {kName, kModl, kAodt, indx(0), cnam("f0"), bnam("m0"), indx(1), bnam("m1")}),
         record("ARMO", {kName, kModl, kAodt, indx(0), bnam("m0"), cnam("f0"), indx(1), bnam("m1")})},
        {"ARMO other order", record("ARMO", {kName, kModl, kFnam, kAodt, kItex, kScri, indx(3), kEnam}),
         record("ARMO", {kName, kModl, kFnam, kScri, kAodt, kItex, indx(3), kEnam})},
        unchanged("CLOT in writer order", record("CLOT", {kName, kModl, kFnam, kScri, kCtdt, kItex, indx(4), bnam("m"),
                                                          indx(5), cnam("f"), kEnam})),
        {"CLOT other order", record("CLOT", {kName, kModl, kFnam, kCtdt, kScri, kItex}),
         record("CLOT", {kName, kModl, kFnam, kScri, kCtdt, kItex})},
        unchanged("BOOK in writer order, its text byte for byte",
                  record("BOOK", {kName, kModl, kFnam, kBkdt, kScri, kItex, bookText, kEnam})),
        {"BOOK other order", record("BOOK", {kName, kModl, kFnam, kBkdt, bookText, kItex}),
         record("BOOK", {kName, kModl, kFnam, kBkdt, kItex, bookText})},
        unchanged("MISC in writer order", record("MISC", {kName, kModl, kFnam, kMcdt, kScri, kItex})),
        {"MISC other order", record("MISC", {kName, kModl, kScri, kMcdt}),
         record("MISC", {kName, kModl, kMcdt, kScri})},
        {"MISC deleted: NAME and DELE", record("MISC", {kName, kMcdt, kDele}, 0x20),
         record("MISC", {kName, kDele}, 0x20)},
        {"CLOT deleted: body parts beyond the seventh are not written either",
         record("CLOT", {kName, kCtdt, eightParts(), kDele}, 0x20), record("CLOT", {kName, kDele}, 0x20)},
        unchanged("LIGH in writer order",
                  record("LIGH", {kName, kModl, kFnam, kItex, lhdt(), kScri, text("SNAM", "Fire")})),
        {"LIGH other order", record("LIGH", {kName, lhdt(), kScri, text("SNAM", "Fire"), kModl}),
         record("LIGH", {kName, kModl, lhdt(), kScri, text("SNAM", "Fire")})},
        {"LIGH writes the colour's fourth byte as zero", record("LIGH", {kName, kModl, lhdt(7)}),
         record("LIGH", {kName, kModl, lhdt(0)})},
        unchanged("APPA in writer order", record("APPA", {kName, kModl, kFnam, kScri, kAadt, kItex})),
        {"APPA other order", record("APPA", {kName, kModl, kFnam, kAadt, kScri, kItex}),
         record("APPA", {kName, kModl, kFnam, kScri, kAadt, kItex})},
        unchanged("LOCK in writer order", record("LOCK", {kName, kModl, kFnam, kLkdt, kScri, kItex})),
        {"LOCK other order", record("LOCK", {kName, kScri, kLkdt, kModl}),
         record("LOCK", {kName, kModl, kLkdt, kScri})},
        unchanged("PROB in writer order", record("PROB", {kName, kModl, kFnam, kPbdt, kScri, kItex})),
        {"PROB other order", record("PROB", {kName, kItex, kPbdt, kModl}),
         record("PROB", {kName, kModl, kPbdt, kItex})},
        unchanged("REPA in writer order", record("REPA", {kName, kModl, kFnam, kRidt, kScri, kItex})),
        {"REPA other order", record("REPA", {kName, kFnam, kRidt, kModl}),
         record("REPA", {kName, kModl, kFnam, kRidt})},
    });
}

TEST(ItemRecords, BodyPartsFillTheirSlotsInFileOrder) {
    // CNAM comes before BNAM in the first part, so the test shows that the tag, not the position,
    // decides between female and male.
    RecordStore s =
        readRecords(record("ARMO", {kName, kModl, kAodt, indx(0), cnam("f0"), bnam("m0"), indx(1), bnam("m1")}));
    // Stops the test here if no record was read, as the next line indexes the list.
    ASSERT_EQ(s.ARMO.size(), 1u);
    const BodyParts& p = s.ARMO[0].bodyParts;
    EXPECT_EQ(p[0].index.value, 0);
    EXPECT_EQ(p[0].male.text, z("m0"));  // a plain text: the zero byte is part of it
    EXPECT_EQ(p[0].female.text, z("f0"));
    EXPECT_EQ(p[1].index.value, 1);
    // The size counts the zero byte: "m1" and its terminator make 3. A size of 0, as in the lines
    // below, marks a subrecord that was absent.
    EXPECT_EQ(p[1].male.size, 3u);
    EXPECT_EQ(p[1].female.size, 0u);
    EXPECT_EQ(p[2].index.size, 0u);
}

// What a record cannot hold ends its decoded part; the rest comes back verbatim after what was
// decoded.
TEST(ItemRecords, WhatTheyCannotHoldStaysInTheTail) {
    struct Case {
        const char* name;
        Bytes in;
        // The tag of the first subrecord that was left undecoded.
        std::string_view tailStart;
    };
    // In each row the part before tailStart is already in the writer's order. Keep this in new
    // rows, or the rewritten record will differ from the input for a reason the test is not about.
    const Case cases[] = {
        {"an eighth body part", record("CLOT", {kName, kCtdt, eightParts(), kEnam}), "INDX"},
        {"INDX of another size", record("ARMO", {kName, kAodt, sub("INDX", u16(1)), bnam("m")}), "INDX"},
        {"a second BNAM in one slot", record("ARMO", {kName, kAodt, indx(0), bnam("a"), bnam("b")}), "BNAM"},
        {"a body part ID without INDX", record("CLOT", {kName, kCtdt, cnam("f")}), "CNAM"},
        {"an empty body part ID", record("ARMO", {kName, kAodt, indx(0), sub("BNAM", "")}), "BNAM"},
        {"a data subrecord of another size", record("WEAP", {kName, sub("WPDT", Bytes(28, '\0')), kModl}), "WPDT"},
        {"another item's data subrecord", record("LOCK", {kName, kPbdt}), "PBDT"},
        {"an empty book text", record("BOOK", {kName, kBkdt, sub("TEXT", "")}), "TEXT"},
        {"a second model", record("MISC", {kName, kModl, kMcdt, kModl}), "MODL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStore s = readRecords(c.in);
        // Equal bytes alone would also result if the reader decoded nothing and kept the whole
        // record as tail. The check of the tail's first tag below pins down where decoding
        // stopped.
        EXPECT_EQ(writeBack(s), c.in);
        EXPECT_EQ(undecodedTails(s).substr(0, 4), c.tailStart);
    }
    RecordStore eight = readRecords(record("CLOT", {kName, kCtdt, eightParts(), kEnam}));
    ASSERT_EQ(eight.CLOT.size(), 1u);
    // Index 6 is the seventh and last slot, still filled although the part after it was refused.
    EXPECT_EQ(eight.CLOT[0].bodyParts[6].male.text, z("m6"));
    EXPECT_EQ(eight.CLOT[0].enchantment.size, 0u);  // after the eighth part: in the tail
    // The slot is taken at INDX: an empty ID after it leaves the INDX decoded.
    RecordStore empty = readRecords(record("ARMO", {kName, kAodt, indx(9), sub("BNAM", "")}));
    // The number in INDX does not choose the slot: part 9 sits in slot 0 because it came first.
    EXPECT_EQ(empty.ARMO[0].bodyParts[0].index.value, 9);
}

}  // namespace
}  // namespace vornik
