/*
 * Folds and raises the case of single bytes of Windows-1252 text, and builds comparison without
 * case and title casing on those two byte conversions.
 */
#include "tools/letter_case.hpp"

#include <algorithm>

namespace vornik {
namespace {

// A plain char may be signed, which would make 0xC0 and above negative and fail the range tests
// below.
unsigned char byte(char c) { return static_cast<unsigned char>(c); }

bool isWordSeparator(char c) {
    switch (c) {
        case '\0': case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': return true;
        default: return false;
    }
}

}  // namespace

char lowerCase(char c) {
    unsigned char b = byte(c);
    // The pairs lie 0x20 apart here, so 0xC9 becomes 0xE9; the switch takes those at other
    // distances.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return static_cast<char>(b + 0x20);
    switch (b) {
        case 0x8A: case 0x8C: case 0x8E: return static_cast<char>(b + 0x10);
        case 0x9F: return static_cast<char>(0xFF);
        default: return c;
    }
}

char upperCase(char c) {
    unsigned char b = byte(c);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return static_cast<char>(b - 0x20);
    switch (b) {
        case 0x9A: case 0x9C: case 0x9E: return static_cast<char>(b - 0x10);
        case 0xFF: return static_cast<char>(0x9F);
        default: return c;
    }
}

bool equalWithoutCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

std::string properCase(std::string_view text) {
    std::string out(text);
    bool wordStart = true;
    for (char& c : out) {
        c = wordStart ? upperCase(c) : lowerCase(c);
        // Only separators start a word, so "o'neil" becomes "O'neil" and "two-handed" becomes
        // "Two-handed".
        wordStart = isWordSeparator(c);
    }
    return out;
}

}  // namespace vornik
