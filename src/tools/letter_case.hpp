#pragma once
// Letter case of Windows-1252 texts: the ASCII letters and the accented letter pairs
// (0xC0-0xDE with 0xE0-0xFE, except the signs 0xD7 and 0xF7; 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E and
// 0x9F/0xFF). Every other byte has no case.

#include <string>
#include <string_view>

namespace vornik {

char lowerCase(char c);
char upperCase(char c);

// Whether two texts are equal without regard to case.
bool equalWithoutCase(std::string_view a, std::string_view b);

// The first letter of every word in upper case and every other letter in lower case. Words are
// separated by spaces, tabs, line ends, vertical tabs, form feeds and zero bytes.
std::string properCase(std::string_view text);

}  // namespace vornik
