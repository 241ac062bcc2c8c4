/*
 * Converts text between single-byte code pages and UTF-8, and finds a page's names, characters and
 * case tables. Each lookup picks one of three tables by the page, and the larger conversion tables
 * are derived from these on first use and then shared. Going to UTF-8, a byte indexes its
 * ready-made sequence. Coming back, ASCII and two-byte sequences are handled inline, while the
 * rest is decoded in full and found by binary search. Both directions grow the output to its
 * largest possible size, write through a pointer and then cut the surplus.
 */
#include "format/code_page.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace vornik {
namespace {

const detail::CodePageTable& tableOf(CodePage page) {
    switch (page) {
        case CodePage::Win1250: return detail::kWindows1250;
        case CodePage::Win1251: return detail::kWindows1251;
        // Leaving the switch here lets the final return also serve a value outside the
        // enumeration.
        case CodePage::Win1252: break;
    }
    return detail::kWindows1252;
}

struct Named {
    CodePage page;
    std::string_view name, charset;
};
// The order matters: namesOf falls back to index 2, which has to stay the Windows-1252 row.
constexpr Named kNames[] = {
    {CodePage::Win1250, "win1250", "windows-1250"},
    {CodePage::Win1251, "win1251", "windows-1251"},
    {CodePage::Win1252, "win1252", "windows-1252"},
};

const Named& namesOf(CodePage page) {
    for (const Named& n : kNames)
        if (n.page == page) return n;
    return kNames[2];
}


// The character that begins at utf8[i] and its length in bytes; length 0 when the bytes there
// are no UTF-8 (a stray continuation byte, a cut-short or over-long sequence, a surrogate).
std::pair<char32_t, std::size_t> decodeAt(std::string_view utf8, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char b0 = byte(i);
    std::size_t n;
    char32_t c;
    // Callers handle ASCII first, since a byte below 0x80 also gets length 0 here. 0x80 to 0xBF
    // are continuation bytes, and 0xC0 and 0xC1 could only begin over-long forms of ASCII.
    if (b0 < 0xC2) return {b0, 0};
    if (b0 < 0xE0) {
        n = 2;
        c = b0 & 0x1F;
    } else if (b0 < 0xF0) {
        n = 3;
        c = b0 & 0x0F;
    } else if (b0 < 0xF5) {
        n = 4;
        c = b0 & 0x07;
    } else {
        return {b0, 0};
    }
    // This has to come before the loop, which reads n - 1 further bytes without checking the end.
    if (i + n > utf8.size()) return {b0, 0};
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {b0, 0};
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    // The smallest character that needs n bytes; anything less is over-long. E0 80 80 gives 0,
    // below 0x800, and is refused. F4 90 80 80 passes the lead-byte test but gives 0x110000, which
    // the upper limit catches.
    const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {b0, 0};
    return {c, n};
}

}  // namespace

void appendUtf8Character(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The shift binds tighter than the or. U+0142 gives 0xC0 | 5 and 0x80 | 2, the bytes C5
        // 82.
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// The conversions' tables of a code page: each byte's UTF-8 bytes (up to three; the fourth holds
// their count), and the byte of each character below U+0800 (a two-byte UTF-8 sequence at most),
// -1 for one the code page lacks. The rest, a few signs of the U+2000 rows, is looked up.
struct Utf8Tables {
    std::array<std::array<char, 4>, 256> utf8{};
    std::array<std::int16_t, 0x800> byteOf{};
    explicit Utf8Tables(const detail::CodePageTable& t) {
        // Zero is a real byte value, so a missing character needs a negative mark; that is why the
        // elements are wider than a byte.
        byteOf.fill(-1);
        for (unsigned b = 0; b < 256; ++b) {
            std::string s;
            appendUtf8Character(t.unicode[b], s);
            // A 16-bit character takes at most three bytes, so this copy cannot reach the count
            // kept at index 3.
            std::copy(s.begin(), s.end(), utf8[b].begin());
            utf8[b][3] = static_cast<char>(s.size());
            // The test also keeps the index inside byteOf, which ends at U+07FF.
            if (t.unicode[b] < 0x800) byteOf[t.unicode[b]] = static_cast<std::int16_t>(b);
        }
    }
};

const Utf8Tables& utf8TablesOf(CodePage page) {
    // The first call, whatever its page, builds all three tables; later calls only choose one. The
    // references stay valid until the program ends.
    static const Utf8Tables win1250(detail::kWindows1250), win1251(detail::kWindows1251), win1252(detail::kWindows1252);
    switch (page) {
        case CodePage::Win1250: return win1250;
        case CodePage::Win1251: return win1251;
        case CodePage::Win1252: break;
    }
    return win1252;
}

}  // namespace

std::string_view codePageName(CodePage page) { return namesOf(page).name; }
std::string_view charsetName(CodePage page) { return namesOf(page).charset; }

std::optional<CodePage> codePageNamed(std::string_view name) {
    // The match is exact and case-sensitive, and the charset form "windows-1250" is not accepted.
    for (const Named& n : kNames)
        if (n.name == name) return n.page;
    return std::nullopt;
}

std::string Letters::lowerCase(std::string_view text) const {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

const Letters& lettersOf(CodePage page) {
    static const Letters win1250(detail::kWindows1250), win1251(detail::kWindows1251), win1252(detail::kWindows1252);
    switch (page) {
        case CodePage::Win1250: return win1250;
        case CodePage::Win1251: return win1251;
        case CodePage::Win1252: break;
    }
    return win1252;
}

char32_t characterOf(CodePage page, unsigned char byte) { return tableOf(page).unicode[byte]; }

std::optional<unsigned char> byteOf(CodePage page, char32_t character) {
    // ASCII has the same numbers in all three pages, so no search is needed.
    if (character < 0x80) return static_cast<unsigned char>(character);
    const detail::CodePageTable& t = tableOf(page);
    const auto* end = std::end(t.sortedCharacters);
    // The comparison widens the table's 16-bit entries instead of narrowing the character. U+1F600
    // therefore sorts after every entry and is not found, rather than being taken for U+F600.
    const auto* it = std::lower_bound(std::begin(t.sortedCharacters), end, character,
                                      [](char16_t a, char32_t b) { return a < b; });
    if (it == end || *it != character) return std::nullopt;
    return t.sortedBytes[it - std::begin(t.sortedCharacters)];
}

void appendUtf8(CodePage page, std::string_view bytes, std::string& out) {
    // Most texts are all ASCII, the same in UTF-8: looked at eight bytes at a time.
    std::size_t ascii = 0;
    for (std::uint64_t word; ascii + 8 <= bytes.size(); ascii += 8) {
        // Copying into the word avoids an unaligned read.
        std::memcpy(&word, bytes.data() + ascii, 8);
        // The mask picks the top bit of each of the eight bytes, so byte order does not matter. On
        // a hit, the byte loop below finds where in the word the ASCII ends.
        if (word & 0x8080808080808080u) break;
    }
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    if (ascii == bytes.size()) {
        out += bytes;
        return;
    }
    // Some byte is not ASCII, so the text is converted from its start, the ASCII part included.
    const Utf8Tables& t = utf8TablesOf(page);
    const std::size_t start = out.size();
    out.resize(start + bytes.size() * 3);  // the most a byte can take
    char* p = out.data() + start;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            *p++ = ch;
        } else {
            const std::array<char, 4>& u = t.utf8[c];
            // Three bytes are copied whatever the length, and p moves on by the real count. For a
            // two-byte character the surplus byte is overwritten by the next one or cut off at the
            // end. There is room because p advances at most three per input byte.
            std::memcpy(p, u.data(), 3);
            p += u[3];
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string toUtf8(CodePage page, std::string_view bytes) {
    std::string out;
    appendUtf8(page, bytes, out);
    return out;
}

std::optional<Utf8Failure> appendFromUtf8(CodePage page, std::string_view utf8, std::string& out) {
    const Utf8Tables& t = utf8TablesOf(page);
    const std::size_t start = out.size();
    out.resize(start + utf8.size());  // one byte for each character, never more
    char* p = out.data() + start;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    std::optional<Utf8Failure> failure;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = at(i);
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            ++i;
            continue;
        }
        // Two bytes, the letters of all three code pages: straight from the table.
        if (c >= 0xC2 && c < 0xE0 && i + 1 < utf8.size() && (at(i + 1) & 0xC0) == 0x80) {
            const unsigned ch = (c & 0x1Fu) << 6 | (at(i + 1) & 0x3Fu);
            if (t.byteOf[ch] < 0) {
                failure = Utf8Failure{i, ch, false};
                break;
            }
            *p++ = static_cast<char>(t.byteOf[ch]);
            i += 2;
            continue;
        }
        const auto [ch, n] = decodeAt(utf8, i);
        // Length 0 means invalid UTF-8, and ch is then just the lead byte; otherwise an empty
        // result means the page lacks the character.
        const std::optional<unsigned char> b = n == 0 ? std::nullopt : byteOf(page, ch);
        if (!b) {
            failure = Utf8Failure{i, ch, n == 0};
            break;
        }
        *p++ = static_cast<char>(*b);
        i += n;
    }
    // Failures break out of the loop to reach this too, so the unused room is removed in either
    // case.
    out.resize(static_cast<std::size_t>(p - out.data()));
    return failure;
}

std::size_t utf8OffsetOfCharacter(std::string_view utf8, std::size_t n) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // within a character
        // Only bytes that begin a character count down n. In C5 82 61, character 1 is at offset 2:
        // the first byte lowers n to 0, the second is skipped and the third matches.
        if (n-- == 0) return i;
    }
    return utf8.size();
}

std::string codePointName(char32_t character) {
    char buffer[16];
    // Four digits are a minimum. Even eight digits with the prefix and the closing zero take 11
    // bytes of the 16.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

}  // namespace vornik
