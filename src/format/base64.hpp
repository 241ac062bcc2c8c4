#pragma once
// Bytes as base64 text (RFC 4648, the standard alphabet, padded with "="), and back: how the JSON
// form of a data file holds bytes that are no text (compiled scripts, landscape data, tails).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// Bytes as base64, appended to out.
void appendBase64(std::string_view bytes, std::string& out);
// The length of n bytes as base64, and the base64 put at out, which has room for it.
constexpr std::size_t base64Size(std::size_t n) { return (n + 2) / 3 * 4; }
void putBase64(std::string_view bytes, char* out);
std::string base64Text(std::string_view bytes);

// Base64 text back to bytes, appended to out. Nothing on success; on failure the offset in the
// text of the first character that is no part of base64 as written here (a character outside the
// alphabet, padding other than at the end, a length that is no multiple of four: the text's end).
std::optional<std::size_t> appendFromBase64(std::string_view text, std::string& out);

}  // namespace vornik
