/*
 * Converts bytes to base64 text and back, using lookup tables built at compile time. Encoding
 * takes three bytes at a time and writes two characters per table lookup; appendBase64 and
 * base64Text both go through putBase64. Decoding runs a fast loop over all groups but the last,
 * then a careful loop that handles padding and finds the exact place of an error.
 */
#include "format/base64.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace vornik {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of each 12 bits: half of three bytes.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
    // The high six bits pick the first character. For "Man", 0x4D616E, the halves are 0x4D6 and
    // 0x16E, giving "TW" and "Fu".
    std::array<std::array<char, 2>, 4096> p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = {kAlphabet[i >> 6], kAlphabet[i & 0x3F]};
    return p;
}();

// The value of each character of the alphabet; kNone for any other.
constexpr std::uint8_t kNone = 0x80;
// kNone has a bit that no value from 0 to 63 uses, so one OR over several values shows whether any
// is invalid. "=" counts as invalid too.
constexpr std::array<std::uint8_t, 256> kValues = [] {
    std::array<std::uint8_t, 256> v{};
    v.fill(kNone);
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return v;
}();

}  // namespace

// bytes must not point into out, since the resize may move its buffer.
void appendBase64(std::string_view bytes, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + base64Size(bytes.size()));
    putBase64(bytes, out.data() + start);
}

void putBase64(std::string_view bytes, char* p) {
    // Through unsigned char, so that bytes from 0x80 up are not sign-extended into the
    // neighbouring bits.
    const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        std::memcpy(p, kPairs[v >> 12].data(), 2);
        std::memcpy(p + 2, kPairs[v & 0xFFF].data(), 2);
        p += 4;
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) return;
    // The absent bytes count as zero: "M" gives "TQ==" and "Ma" gives "TWE=".
    const std::uint32_t v = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
    *p++ = kAlphabet[v >> 18];
    *p++ = kAlphabet[(v >> 12) & 0x3F];
    *p++ = rest == 2 ? kAlphabet[(v >> 6) & 0x3F] : '=';
    *p = '=';
}

std::string base64Text(std::string_view bytes) {
    std::string out;
    appendBase64(bytes, out);
    return out;
}

std::optional<std::size_t> appendFromBase64(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) return text.size();
    const std::size_t start = out.size();
    // Room for the unpadded size; the resize at the end cuts what padding left unused.
    out.resize(start + text.size() / 4 * 3);
    char* p = out.data() + start;
    const auto value = [&](std::size_t k) { return kValues[static_cast<unsigned char>(text[k])]; };
    // The groups before the last hold no padding.
    std::size_t i = 0;
    for (; i + 4 < text.size(); i += 4) {
        const std::uint32_t a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
        if (((a | b | c | d) & kNone) != 0) break;  // the loop below names the place
        const std::uint32_t v = a << 18 | b << 12 | c << 6 | d;
        *p++ = static_cast<char>(v >> 16);
        *p++ = static_cast<char>((v >> 8) & 0xFF);
        *p++ = static_cast<char>(v & 0xFF);
    }
    // Runs at most once: for the last group, or for the group that stopped the loop above.
    for (; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding: "xx==" or "xxx=" in the last group only.
        std::size_t pad = 0;
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4 - pad; ++k) {
            const std::uint8_t d = value(i + k);
            if (d == kNone) {
                // out keeps the groups decoded before the bad one.
                out.resize(static_cast<std::size_t>(p - out.data()));
                return i + k;
            }
            v |= static_cast<std::uint32_t>(d) << (18 - 6 * k);
        }
        *p++ = static_cast<char>(v >> 16);
        if (pad < 2) *p++ = static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1) *p++ = static_cast<char>(v & 0xFF);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return std::nullopt;
}

}  // namespace vornik
