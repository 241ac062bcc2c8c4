#pragma once
// The generated tables of the three code pages (src/format/code_page_tables.cpp, written by
// scripts/code-pages). Use them through format/code_page.hpp.

#include <cstdint>

namespace vornik::detail {

struct CodePageTable {
    char16_t unicode[256];           // the character of each byte
    char16_t sortedCharacters[256];  // the 256 characters in ascending order…
    std::uint8_t sortedBytes[256];   // …and the byte of each
    std::uint8_t lower[256];         // each byte in lower case; itself when it has none
    std::uint8_t upper[256];         // each byte in upper case; itself when it has none
    std::uint8_t letter[256];        // 1 for a byte whose character is a letter (with a case or not)
};

extern const CodePageTable kWindows1250;
extern const CodePageTable kWindows1251;
extern const CodePageTable kWindows1252;

}  // namespace vornik::detail
