// Sounds and regions: SOUN, SNDG, REGN.

#include "record_tails.hpp"

namespace vornik {
namespace {
using namespace test;

// Runs SOUN, SNDG and REGN records through reading and writing, using small builders for the
// subrecords that recur. One test fixes the order and content the writer produces, one reads a
// region's fields from the store, and one covers subrecords the record types cannot hold. The last
// depends on the tail: reading stops at such a subrecord and the bytes from there on are kept as
// they are.
const Bytes kDele = sub("DELE", u32(0));
Bytes text(std::string_view tag, std::string_view s) { return sub(tag, z(s)); }
const Bytes kName = text("NAME", "id"), kFnam = text("FNAM", "Fx\\file.wav");

// Gives every chance a different value, 0, 10, 20 and so on, so that a swapped or lost byte shows.
// Ten kinds end at 90, which still fits a signed char.
Bytes weat(std::size_t kinds) {
    Bytes chances;
    for (std::size_t i = 0; i < kinds; ++i) chances += static_cast<char>(i * 10);
    return sub("WEAT", chances);
}
// The three colour bytes differ so that a mix-up of channels is seen. The fourth is a parameter
// because the writer puts zero there whatever was read.
Bytes colour(std::uint8_t fourth = 0) { return sub("CNAM", cat({u8(10), u8(200), u8(30), u8(fourth)})); }
// A region sound is 33 bytes: the id filled up to 32, then one byte of chance.
Bytes snam(std::string_view id, std::uint8_t chance) { return sub("SNAM", fixed(id, 32) + u8(chance)); }
const Bytes kWnam = sub("WNAM", u32(7)), kBnam = text("BNAM", "ex_sleep");

TEST(SoundsAndRegions, ComeBackInTheWritersOrder) {
    // Three single bytes; a DATA of four bytes is not decoded for SOUN, as the last test shows.
    const Bytes soundData = sub("DATA", cat({u8(200), u8(1), u8(255)}));
    // The order expected for REGN is NAME, FNAM, WEAT, BNAM, CNAM, the SNAM run, then WNAM. The
    // SNDG number is stored lowest byte first, so 0x7F000002 is kept as 2 and written as a
    // four-byte 2. In a live record a second WEAT would go to the tail, but a deleted one is
    // reduced to NAME and DELE, tail included.
    expectRoundTrips({
        unchanged("SOUN in writer order", record("SOUN", {kName, kFnam, soundData})),
        {"SOUN other order", record("SOUN", {kName, soundData, kFnam}), record("SOUN", {kName, kFnam, soundData})},
        {"SOUN deleted: NAME and DELE", record("SOUN", {kName, soundData, kDele}, 0x20),
         record("SOUN", {kName, kDele}, 0x20)},
        unchanged("SNDG in writer order",
                  record("SNDG", {kName, sub("DATA", u32(3)), text("SNAM", "s"), text("CNAM", "c")})),
        {"SNDG: SNAM before CNAM", record("SNDG", {kName, sub("DATA", u32(3)), text("CNAM", "c"), text("SNAM", "s")}),
         record("SNDG", {kName, sub("DATA", u32(3)), text("SNAM", "s"), text("CNAM", "c")})},
        {"SNDG keeps the lowest byte of DATA", record("SNDG", {kName, sub("DATA", u32(0x7F000002))}),
         record("SNDG", {kName, sub("DATA", u32(2))})},
        unchanged("REGN in writer order",
                  record("REGN", {kName, kFnam, weat(10), kBnam, colour(), snam("wind", 5), snam("crow", 12), kWnam})),
        {"REGN other order", record("REGN", {kName, kFnam, weat(10), kWnam, colour(), kBnam}),
         record("REGN", {kName, kFnam, weat(10), kBnam, colour(), kWnam})},
        unchanged("REGN with eight weather chances", record("REGN", {kName, kFnam, weat(8), colour()})),
        unchanged("REGN without a sleep list", record("REGN", {kName, kFnam, weat(10), colour(), kWnam})),
        unchanged("REGN without WEAT", record("REGN", {kName, kFnam, colour()})),
        {"REGN writes the colour's fourth byte as zero", record("REGN", {kName, colour(0xEE)}),
         record("REGN", {kName, colour(0)})},
        {"REGN deleted: a second WEAT is not written either", record("REGN", {kName, weat(10), kDele, weat(8)}, 0x20),
         record("REGN", {kName, kDele}, 0x20)},
        {"REGN: a later run of SNAM joins the first",
         record("REGN", {kName, snam("a", 1), colour(), snam("b", 2), kWnam}),
         record("REGN", {kName, colour(), snam("a", 1), snam("b", 2), kWnam})},
    });
}

TEST(SoundsAndRegions, RegionKeepsItsWeatherAndSounds) {
    RecordStore s = readRecords(record("REGN", {kName, weat(8), colour(9), snam("wind", 5), snam("crow", 12)}));
    // Stops the test when no region was read; the reference below would otherwise point at
    // nothing.
    ASSERT_EQ(s.REGN.size(), 1u);
    const REGNRecord& r = s.REGN[0];
    // The number of chances comes from the size of WEAT, eight here, and is kept so that the
    // writer does not extend it to ten.
    EXPECT_EQ(r.weatherSize, 8u);
    EXPECT_EQ(r.weather, (std::vector<std::uint8_t>{0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(r.mapColor.value.green, 200);
    ASSERT_EQ(r.sounds.size(), 2u);
    EXPECT_EQ(fixedTextView(r.sounds[1].value.sound), "crow");
    EXPECT_EQ(r.sounds[1].value.chance, 12);
}

// What a record cannot hold ends its decoded part; the rest comes back verbatim after what was
// decoded.
TEST(SoundsAndRegions, WhatTheyCannotHoldStaysInTheTail) {
    struct Case {
        const char* name;
        Bytes in;
        // The tag of the first subrecord left undecoded, which is where the tail must begin.
        std::string_view tailStart;
    };
    // What precedes the bad subrecord is already in the writer's order, so the output can equal
    // the input. In the SOUN row the FNAM after the four-byte DATA is valid but still belongs to
    // the tail, because decoding does not resume.
    const Case cases[] = {
        {"an empty WEAT", record("REGN", {kName, sub("WEAT", ""), colour()}), "WEAT"},
        {"a second WEAT", record("REGN", {kName, weat(10), weat(8)}), "WEAT"},
        {"an SNAM of another size", record("REGN", {kName, colour(), sub("SNAM", fixed("wind", 32))}), "SNAM"},
        {"a CNAM of another size", record("REGN", {kName, sub("CNAM", u8(1)), kWnam}), "CNAM"},
        {"a SOUN DATA of another size", record("SOUN", {kName, sub("DATA", u32(1)), kFnam}), "DATA"},
        {"an empty SNDG creature", record("SNDG", {kName, sub("DATA", u32(1)), sub("CNAM", "")}), "CNAM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStore s = readRecords(c.in);
        EXPECT_EQ(writeBack(s), c.in);
        // The bytes alone cannot show where decoding stopped, so the tag at the start of the tail
        // is checked as well. An empty tail gives an empty string and fails.
        EXPECT_EQ(undecodedTails(s).substr(0, 4), c.tailStart);
    }
}

}  // namespace
}  // namespace vornik
