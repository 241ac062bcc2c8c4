#pragma once
// Letter case of Windows-1252 text: the ASCII letters, the accented letters 0xC0-0xDE with
// 0xE0-0xFE (but 0xD7 and 0xF7, which are signs), and the pairs 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E
// and 0x9F/0xFF. Every other byte has no case.

#include <array>
#include <string_view>

namespace vornik {

namespace detail {
struct CaseTables {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
};
constexpr CaseTables makeCaseTables() {
    CaseTables t;
    for (unsigned c = 0; c < 256; ++c) t.lower[c] = t.upper[c] = static_cast<unsigned char>(c);
    auto pair = [&t](unsigned up, unsigned low) {
        t.lower[up] = static_cast<unsigned char>(low);
        t.upper[low] = static_cast<unsigned char>(up);
    };
    for (unsigned c = 'A'; c <= 'Z'; ++c) pair(c, c + 0x20);
    for (unsigned c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) pair(c, c + 0x20);
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    pair(0x9F, 0xFF);
    return t;
}
inline constexpr CaseTables kCase = makeCaseTables();
}  // namespace detail

// A byte in lower case; itself when it is no upper-case letter.
constexpr unsigned char lowerCase(unsigned char c) { return detail::kCase.lower[c]; }
constexpr char lowerCase(char c) { return static_cast<char>(lowerCase(static_cast<unsigned char>(c))); }
// A byte in upper case; itself when it has no upper-case form (also 0xDF and 0xB5).
constexpr unsigned char upperCase(unsigned char c) { return detail::kCase.upper[c]; }
constexpr char upperCase(char c) { return static_cast<char>(upperCase(static_cast<unsigned char>(c))); }

// Whether two texts are equal when letters are compared without regard to case.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    return true;
}

}  // namespace vornik
