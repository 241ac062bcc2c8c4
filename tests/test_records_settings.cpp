// Game settings (GMST), globals (GLOB) and start scripts (SSCR), with the values their readers
// adjust.

#include <bit>
#include <limits>

#include "record_io.hpp"

namespace vornik {
namespace {
using namespace test;

// Builds small GMST, GLOB and SSCR records by hand, reads them into a RecordStore and checks what
// comes out. The first test compares the bytes written back with the bytes expected. The other two
// look at the value held in the store, because reading itself changes some numbers: setting floats
// are rounded, and globals are adjusted by name and type. Each case starts from a fresh store, so
// cases do not affect each other.
TEST(SettingsRecords, RoundTrip) {
    // GMST names and texts are given without z(), so they carry no closing zero byte, while the
    // GLOB names below do.
    Bytes gname = sub("NAME", "fPCbaseMagickaMult"), fltv = sub("FLTV", f32(2.5f)), intv = sub("INTV", i32(-3)),
          strv = sub("STRV", "Hello"), dele = sub("DELE", u32(0));
    // 40000 does not fit a 16-bit integer; under type "l" it must still come back unchanged.
    Bytes glob = record("GLOB", {sub("NAME", z("Counter")), sub("FNAM", "l"), sub("FLTV", f32(40000.0f))});
    Bytes sname = sub("NAME", "StartMe"), sdata = sub("DATA", "1234567890123");
    // A row is a label, the record read and the record expected back. With several values present
    // the kind decides, not the file order: FLTV, INTV, STRV in the input leaves STRV alone.
    expectRoundTrips({
        {"float setting", record("GMST", {gname, fltv}), record("GMST", {gname, fltv})},
        {"integer setting", record("GMST", {gname, intv}), record("GMST", {gname, intv})},
        {"string setting", record("GMST", {gname, strv}), record("GMST", {gname, strv})},
        {"setting in another order", record("GMST", {fltv, gname}), record("GMST", {gname, fltv})},
        {"only the first value present of STRV, INTV, FLTV", record("GMST", {gname, fltv, intv, strv}),
         record("GMST", {gname, strv})},
        {"deleted setting: NAME and DELE", record("GMST", {gname, fltv, dele}, 0x20),
         record("GMST", {gname, dele}, 0x20)},
        {"global", glob, glob},
        {"global in another order",
         record("GLOB", {sub("FLTV", f32(1.0f)), sub("FNAM", "f"), sub("NAME", z("G"))}),
         record("GLOB", {sub("NAME", z("G")), sub("FNAM", "f"), sub("FLTV", f32(1.0f))})},
        {"deleted global: NAME and DELE",
         record("GLOB", {sub("NAME", z("G")), sub("FNAM", "f"), sub("FLTV", f32(1.0f)), dele}, 0x20),
         record("GLOB", {sub("NAME", z("G")), dele}, 0x20)},
        {"start script", record("SSCR", {sname, sdata}), record("SSCR", {sname, sdata})},
        {"start script as editors order it", record("SSCR", {sdata, sname}), record("SSCR", {sname, sdata})},
        {"deleted start script: DELE first", record("SSCR", {sdata, sname, dele}, 0x20),
         record("SSCR", {dele, sname, sdata}, 0x20)},
        {"a type of another size stays undecoded",
         record("GLOB", {sub("NAME", z("G")), sub("FNAM", "ss"), sub("FLTV", f32(2.5f))}),
         record("GLOB", {sub("NAME", z("G")), sub("FNAM", "ss"), sub("FLTV", f32(2.5f))})},
    });
}

TEST(SettingsRecords, SettingFloatsKeepFourDecimals) {
    struct Case {
        float in;
        float out;
    };
    // Rounding works on the stored float, not on the decimal in the source. 1.03125 and 1.09375
    // are exact in binary, so they are true ties: 10312.5 goes down to 10312 and 10937.5 up to
    // 10938. The float nearest to -7.00005 is about -7.00005007, past the half, hence -7.0001.
    Case cases[] = {
        {0.123456f, 0.1235f}, {1.23456f, 1.2346f}, {2.5f, 2.5f}, {0.1f, 0.1f}, {-7.00005f, -7.0001f},
        {1.03125f, 1.0312f},  // an exact half: to even
        {1.09375f, 1.0938f},  // an exact half: to even
        {123456792.0f, 123456792.0f}, {-0.0f, -0.0f},
    };
    for (Case c : cases) {
        RecordStore s = readRecords(record("GMST", {sub("NAME", "f"), sub("FLTV", f32(c.in))}));
        ASSERT_EQ(s.GMST.size(), 1u);
        // The bits are compared because == takes -0.0 and 0.0 as equal, and the sign of zero must
        // survive.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.GMST[0].floatValue.value), std::bit_cast<std::uint32_t>(c.out))
            << c.in << " read as " << s.GMST[0].floatValue.value;
    }
}

TEST(SettingsRecords, GlobalValuesAreAdjustedOnReading) {
    struct Case {
        const char* name;
        const char* type;
        float in;
        float out;
    };
    // Type "s" rounds to a whole number with halves to even, so 7.5 gives 8 and 6.5 gives 6.
    // Outside -32767 to 32767 the result is 0, which includes -32768 although 16 bits could hold
    // it.
    Case cases[] = {
        {"ratskilled", "f", 12.0f, 0.0f},
        {"RatsKilled", "f", 12.0f, 12.0f},  // the name is compared exactly
        {"ratskilled", "s", 5.0f, 0.0f},
        {"g", "s", 7.5f, 8.0f},
        {"g", "s", 6.5f, 6.0f},
        {"g", "s", 2.5f, 2.0f},
        {"g", "s", 3.5f, 4.0f},
        {"g", "s", -2.6f, -3.0f},
        {"g", "s", 40000.0f, 0.0f},
        {"g", "s", -32767.0f, -32767.0f},
        {"g", "s", 32767.0f, 32767.0f},
        {"g", "s", -32768.0f, 0.0f},
        {"g", "s", std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {"g", "S", 40000.0f, 40000.0f},
        {"g", "l", 40000.0f, 40000.0f},
        {"g", "f", 2.5f, 2.5f},
    };
    for (const Case& c : cases) {
        RecordStore s = readRecords(record("GLOB", {sub("NAME", z(c.name)), sub("FNAM", c.type), sub("FLTV", f32(c.in))}));
        ASSERT_EQ(s.GLOB.size(), 1u);
        // A NaN that got through would fail here too, since it is equal to nothing, not even 0.
        EXPECT_EQ(s.GLOB[0].value.value, c.out) << c.name << " " << c.type << " " << c.in;
    }
    // The type read so far counts: a type after the value changes nothing.
    RecordStore s = readRecords(record("GLOB", {sub("NAME", z("g")), sub("FLTV", f32(7.5f)), sub("FNAM", "s")}));
    // Had the type been applied once the whole record was read, 7.5 would have become 8.
    EXPECT_EQ(s.GLOB[0].value.value, 7.5f);
}

}  // namespace
}  // namespace vornik
