// Values as one line of text: escapes, floats that read back to their bits, hex.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>

#include "format/text_out.hpp"

namespace vornik {
namespace {

// Compares three one-line text forms of values with literal results. Escaping writes control bytes
// as escapes, doubles the backslash so that real text cannot pass for an escape, and turns the
// rest into UTF-8 by its code page: 0xC0 in Windows-1251 becomes D0 90. Floats and raw bytes have
// their own tests below.
TEST(TextOut, EscapesWhatWouldBreakALineAndConvertsTheCodePage) {
    struct Case {
        CodePage page;
        std::string_view bytes;
        std::string_view shown;
    };
    const Case cases[] = {
        {CodePage::Win1252, "plain", "plain"},
        {CodePage::Win1252, "a\\b\tc\r\nd", "a\\\\b\\tc\\r\\nd"},
        {CodePage::Win1252, std::string_view("x\0y\x1f", 4), "x\\x00y\\x1f"},
        {CodePage::Win1252, "caf\xE9 \x93quoted\x94", "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {CodePage::Win1251, "\xC0\xE1", "\xD0\x90\xD0\xB1"},
        {CodePage::Win1250, "\xA3\xF3", "\xC5\x81\xC3\xB3"},
    };
    for (const Case& c : cases) EXPECT_EQ(escaped(c.page, c.bytes), c.shown) << c.shown;
}

TEST(TextOut, FloatsAreTheShortestDecimalThatReadsBack) {
    EXPECT_EQ(floatText(0.1f), "0.1");
    EXPECT_EQ(floatText(-2.0f), "-2");
    EXPECT_EQ(floatText(1.3f), "1.3");
    EXPECT_EQ(floatText(-0.0f), "-0");
    EXPECT_EQ(floatText(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(floatText(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(floatBitsText(0x7FC00001u), "nan");
    // The smallest subnormal, the first step above 1, the largest finite value and an ordinary
    // negative. NaN stays out of this loop, since its text drops the payload bits.
    for (std::uint32_t bits : {0x00000001u, 0x3F800001u, 0x7F7FFFFFu, 0xC2F6E979u}) {
        const std::string text = floatBitsText(bits);
        float back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        // back starts at 0, whose bits match none of the four, so a text that does not parse fails
        // here too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), bits) << text;
    }
}

TEST(TextOut, BytesAreLowerCaseHex) {
    // The length is given because the first byte is zero, where a view of the bare literal would
    // end.
    EXPECT_EQ(hexText(std::string_view("\x00\x7f\xab\xFF", 4)), "007fabff");
    EXPECT_EQ(hexText(""), "");
}

}  // namespace
}  // namespace vornik
