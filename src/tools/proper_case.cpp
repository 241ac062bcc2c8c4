/*
 * Copies the text and recases it in place, byte by byte; each byte's case depends on whether the
 * byte before it was a separator or it opens the text.
 */
#include "tools/proper_case.hpp"


namespace vornik {
namespace {

bool isWordSeparator(char c) {
    switch (c) {
        case '\0': case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': return true;
        default: return false;
    }
}

}  // namespace

std::string properCase(std::string_view text, CodePage page) {
    const Letters& letters = lettersOf(page);
    std::string out(text);
    bool wordStart = true;
    for (char& c : out) {
        c = wordStart ? letters.upper(c) : letters.lower(c);
        wordStart = isWordSeparator(c);
    }
    return out;
}

}  // namespace vornik
