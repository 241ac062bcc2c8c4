/*
 * Converts tags to their four characters and back, first character in the low byte, and defines
 * the out-of-line error thrower and stream output for Text.
 */
#include "format/bytes.hpp"

#include <ostream>

namespace vornik {

std::string tagText(Tag tag) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((tag >> (8 * i)) & 0xFF);
    return s;
}

Tag tagOf(std::string_view text) {
    Tag t = 0;
    // Without the unsigned char cast, a character from 0x80 up would set the higher bytes too.
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) t |= static_cast<Tag>(static_cast<unsigned char>(text[i])) << (8 * i);
    return t;
}

void throwFormatError(const std::string& what, std::size_t offset, Tag recordTag, Tag subrecordTag) {
    throw FormatError(what, offset, recordTag, subrecordTag);
}

std::ostream& operator<<(std::ostream& os, const Text& t) { return os << t.str(); }

}  // namespace vornik
