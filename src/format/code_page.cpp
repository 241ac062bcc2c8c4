#include "format/code_page.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace vornik {
namespace {

const detail::CodePageTable& tableOf(CodePage page) {
    switch (page) {
        case CodePage::Win1250: return detail::kWindows1250;
        case CodePage::Win1251: return detail::kWindows1251;
        case CodePage::Win1252: break;
    }
    return detail::kWindows1252;
}

struct Named {
    CodePage page;
    std::string_view name, charset;
};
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
    if (i + n > utf8.size()) return {b0, 0};
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {b0, 0};
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {b0, 0};
    return {c, n};
}

}  // namespace

void appendUtf8Character(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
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

std::string_view codePageName(CodePage page) { return namesOf(page).name; }
std::string_view charsetName(CodePage page) { return namesOf(page).charset; }

std::optional<CodePage> codePageNamed(std::string_view name) {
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
    if (character < 0x80) return static_cast<unsigned char>(character);
    const detail::CodePageTable& t = tableOf(page);
    const auto* end = std::end(t.sortedCharacters);
    const auto* it = std::lower_bound(std::begin(t.sortedCharacters), end, character,
                                      [](char16_t a, char32_t b) { return a < b; });
    if (it == end || *it != character) return std::nullopt;
    return t.sortedBytes[it - std::begin(t.sortedCharacters)];
}

void appendUtf8(CodePage page, std::string_view bytes, std::string& out) {
    const detail::CodePageTable& t = tableOf(page);
    out.reserve(out.size() + bytes.size() + bytes.size() / 8);
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A run of ASCII goes over as it stands.
        std::size_t j = i;
        while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x80) ++j;
        out.append(bytes, i, j - i);
        if (j == bytes.size()) break;
        appendUtf8Character(t.unicode[static_cast<unsigned char>(bytes[j])], out);
        i = j + 1;
    }
}

std::string toUtf8(CodePage page, std::string_view bytes) {
    std::string out;
    appendUtf8(page, bytes, out);
    return out;
}

std::optional<Utf8Failure> appendFromUtf8(CodePage page, std::string_view utf8, std::string& out) {
    out.reserve(out.size() + utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t j = i;
        while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
        out.append(utf8, i, j - i);
        if (j == utf8.size()) break;
        const auto [c, n] = decodeAt(utf8, j);
        if (n == 0) return Utf8Failure{j, c, true};
        const std::optional<unsigned char> b = byteOf(page, c);
        if (!b) return Utf8Failure{j, c, false};
        out += static_cast<char>(*b);
        i = j + n;
    }
    return std::nullopt;
}

std::size_t utf8OffsetOfCharacter(std::string_view utf8, std::size_t n) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // within a character
        if (n-- == 0) return i;
    }
    return utf8.size();
}

std::string codePointName(char32_t character) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

}  // namespace vornik
