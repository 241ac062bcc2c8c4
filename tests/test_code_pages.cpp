// The committed code-page tables against the system's iconv, and the conversions to and from
// UTF-8 built on them.

#include <gtest/gtest.h>

#include <string>

#include "format/code_page.hpp"

#if __has_include(<iconv.h>)
#include <iconv.h>
#define VORNIK_HAVE_ICONV 1
#endif

namespace vornik {
namespace {

constexpr CodePage kPages[] = {CodePage::Win1250, CodePage::Win1251, CodePage::Win1252};

#ifdef VORNIK_HAVE_ICONV
// The byte through iconv; 0 when iconv leaves it undefined.
char32_t iconvCharacter(const char* name, unsigned byte) {
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || outLeft != 4) return 0;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(CodePages, TablesAgreeWithIconv) {
    const char* names[] = {"CP1250", "CP1251", "CP1252"};
    for (std::size_t p = 0; p < 3; ++p) {
        for (unsigned b = 0; b < 256; ++b) {
            const char32_t expected = iconvCharacter(names[p], b);
            const char32_t c = characterOf(kPages[p], static_cast<unsigned char>(b));
            // Undefined bytes stand for the control character of their number.
            EXPECT_EQ(c, expected != 0 || b == 0 ? expected : char32_t{b}) << names[p] << " byte " << b;
            EXPECT_EQ(byteOf(kPages[p], c), static_cast<unsigned char>(b)) << names[p] << " byte " << b;
        }
    }
}
#endif

// The Windows-1252 letters are the ones Vornik always had: ASCII, 0xC0-0xDE with 0xE0-0xFE but
// for the signs 0xD7/0xF7, and the four pairs of the 0x80 row.
TEST(CodePages, Windows1252LettersAreUnchanged) {
    unsigned char lower[256], upper[256];
    for (unsigned c = 0; c < 256; ++c) lower[c] = upper[c] = static_cast<unsigned char>(c);
    auto pair = [&](unsigned up, unsigned low) {
        lower[up] = static_cast<unsigned char>(low);
        upper[low] = static_cast<unsigned char>(up);
    };
    for (unsigned c = 'A'; c <= 'Z'; ++c) pair(c, c + 0x20);
    for (unsigned c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) pair(c, c + 0x20);
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    pair(0x9F, 0xFF);
    const Letters& l = lettersOf(CodePage::Win1252);
    for (unsigned c = 0; c < 256; ++c) {
        EXPECT_EQ(l.lower(static_cast<unsigned char>(c)), lower[c]) << c;
        EXPECT_EQ(l.upper(static_cast<unsigned char>(c)), upper[c]) << c;
    }
}

TEST(CodePages, LettersOfEachPage) {
    struct Case {
        CodePage page;
        unsigned char small, capital;
    };
    const Case cases[] = {
        {CodePage::Win1251, 0xFF, 0xDF},  // я Я
        {CodePage::Win1251, 0xF7, 0xD7},  // ч Ч
        {CodePage::Win1251, 0xB8, 0xA8},  // ё Ё
        {CodePage::Win1251, 0x9F, 0x8F},  // џ Џ
        {CodePage::Win1250, 0xB3, 0xA3},  // ł Ł
        {CodePage::Win1250, 0x9C, 0x8C},  // ś Ś
        {CodePage::Win1250, 0xBF, 0xAF},  // ż Ż
        {CodePage::Win1250, 'a', 'A'},
    };
    for (const Case& c : cases) {
        const Letters& l = lettersOf(c.page);
        EXPECT_EQ(l.upper(c.small), c.capital) << int(c.small);
        EXPECT_EQ(l.lower(c.capital), c.small) << int(c.small);
    }
    // No case: the micro sign and sharp s have no capital in the code page; the 1251 letter
    // 0xFF (я) is no 1252 ÿ there.
    EXPECT_FALSE(lettersOf(CodePage::Win1252).hasCase(0xB5));
    EXPECT_FALSE(lettersOf(CodePage::Win1252).hasCase(0xDF));
    EXPECT_FALSE(lettersOf(CodePage::Win1250).hasCase(0xDF));
    EXPECT_FALSE(lettersOf(CodePage::Win1251).hasCase(0xB5));
    EXPECT_NE(lettersOf(CodePage::Win1251).upper(char(0xFF)), lettersOf(CodePage::Win1252).upper(char(0xFF)));
    // Letters with a case or without; digits, punctuation and signs are none. 0xB9 is ą in
    // Windows-1250, the superscript one in -1252 and № in -1251.
    struct Letter {
        CodePage page;
        unsigned char byte;
        bool letter;
    };
    for (Letter c : {Letter{CodePage::Win1252, 'q', true}, Letter{CodePage::Win1252, 'Q', true},
                     Letter{CodePage::Win1252, 0xDF, true}, Letter{CodePage::Win1252, 0xAA, true},
                     Letter{CodePage::Win1252, 0xE9, true}, Letter{CodePage::Win1252, 0xB9, false},
                     Letter{CodePage::Win1250, 0xB9, true}, Letter{CodePage::Win1251, 0xB9, false},
                     Letter{CodePage::Win1251, 0xFF, true}, Letter{CodePage::Win1252, '7', false},
                     Letter{CodePage::Win1252, '\'', false}, Letter{CodePage::Win1252, '-', false},
                     Letter{CodePage::Win1252, 0xD7, false}, Letter{CodePage::Win1252, 0x92, false}})
        EXPECT_EQ(lettersOf(c.page).isLetter(c.byte), c.letter) << codePageName(c.page) << ' ' << int(c.byte);
    // No letter beyond ASCII folds to an ASCII one, so the English tables match only what they say.
    for (CodePage p : kPages)
        for (unsigned c = 0x80; c < 256; ++c) {
            EXPECT_GE(lettersOf(p).lower(static_cast<unsigned char>(c)), 0x80);
            EXPECT_GE(lettersOf(p).upper(static_cast<unsigned char>(c)), 0x80);
        }
}

TEST(CodePages, Utf8RoundTripOfEveryByte) {
    std::string all;
    for (unsigned b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (CodePage p : kPages) {
        std::string back;
        EXPECT_FALSE(appendFromUtf8(p, toUtf8(p, all), back).has_value());
        EXPECT_EQ(back, all);
    }
    EXPECT_EQ(toUtf8(CodePage::Win1251, "\xFF \xED\xE5"), "я не");
    EXPECT_EQ(toUtf8(CodePage::Win1250, "\xB3\x9C"), "łś");
    EXPECT_EQ(toUtf8(CodePage::Win1252, "Caf\xE9"), "Café");
}

TEST(CodePages, Utf8ThatThePageCannotHold) {
    struct Case {
        CodePage page;
        std::string utf8;
        std::size_t offset;
        char32_t character;
        bool invalid;
    };
    const Case cases[] = {
        {CodePage::Win1252, "ab ł", 3, 0x142, false},
        {CodePage::Win1250, "Café я", 6, 0x44F, false},
        {CodePage::Win1251, "€ 😀", 4, 0x1F600, false},
        {CodePage::Win1252, "a\xC3", 1, 0xC3, true},       // cut short
        {CodePage::Win1252, "a\x80z", 1, 0x80, true},      // stray continuation byte
        {CodePage::Win1252, "\xC0\xAF", 0, 0xC0, true},    // over-long
        {CodePage::Win1252, "\xED\xA0\x80", 0, 0xED, true},  // a surrogate
    };
    for (const Case& c : cases) {
        std::string out;
        const auto failure = appendFromUtf8(c.page, c.utf8, out);
        ASSERT_TRUE(failure.has_value()) << c.utf8;
        EXPECT_EQ(failure->offset, c.offset) << c.utf8;
        EXPECT_EQ(failure->character, c.character) << c.utf8;
        EXPECT_EQ(failure->invalid, c.invalid) << c.utf8;
    }
    EXPECT_EQ(codePointName(0x142), "U+0142");
}

TEST(CodePages, Names) {
    for (CodePage p : kPages) EXPECT_EQ(codePageNamed(codePageName(p)), p);
    EXPECT_EQ(codePageNamed("win1253"), std::nullopt);
    EXPECT_EQ(charsetName(CodePage::Win1251), "windows-1251");
}

}  // namespace
}  // namespace vornik
