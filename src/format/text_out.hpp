#pragma once
// How record values are shown as one line of text: texts converted from their code page to
// UTF-8 with the characters that would break a line or a column escaped, floats as the shortest
// decimal that reads back to the same bits, bytes as lower-case hex. The record dump, the header
// listing and the change reports all print values this way, so a value reads the same in each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/code_page.hpp"

namespace vornik {

// Code-page bytes as UTF-8, appended to out, with "\\" for a backslash, "\t", "\r" and "\n" for
// tab, carriage return and line feed, and "\xHH" (two lower-case hex digits) for every other byte
// below 0x20, the zero byte included.
void appendEscaped(CodePage page, std::string_view bytes, std::string& out);
std::string escaped(CodePage page, std::string_view bytes);
// A text that is UTF-8 already (a path), with the same escapes.
std::string escapedUtf8(std::string_view utf8);

// The shortest decimal that reads back to the same float ("0.1", "-2", "1e+30"); "nan" for every
// NaN, "inf" and "-inf" for the infinities.
std::string floatText(float value);
// The same for a float kept as its 32-bit pattern.
std::string floatBitsText(std::uint32_t bits);
// The same put at p, which has room for kFloatTextRoom characters; returns the end.
inline constexpr std::size_t kFloatTextRoom = 32;
char* putFloatText(float value, char* p);

// Bytes as lower-case hex, two digits each, appended to out, or put at p (room for twice the
// bytes) returning the end.
void appendHex(std::string_view bytes, std::string& out);
char* putHex(std::string_view bytes, char* p);
std::string hexText(std::string_view bytes);

}  // namespace vornik
