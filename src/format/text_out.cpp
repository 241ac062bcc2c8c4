/*
 * Turns strings, floats and raw bytes into printable text. Both escaping forms share one scanner,
 * which cuts the input into runs that need no escape and hands each run to a callback that
 * converts or copies it. The functions returning a string are built on those that append or write
 * through a pointer, and the pointer forms rely on the caller having made the room.
 */
#include "format/text_out.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace vornik {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Appends bytes with the escapes; put appends a run of bytes that needs none.
template <class Put>
void appendEscapedRuns(std::string_view bytes, std::string& out, Put put) {
    std::size_t run = 0;  // start of the bytes not yet appended
    // Also steps over the byte at end, so an escaped byte never lands in a run. For "a", tab, "b",
    // flush(1) puts "a" and moves run to 2, and the closing flush(3) puts "b".
    auto flush = [&](std::size_t end) {
        if (end > run) put(bytes.substr(run, end - run), out);
        run = end + 1;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // c is unsigned, so bytes from 0x80 up stay in the run; as a negative char they would pass
        // for control bytes.
        if (c >= 0x20 && c != '\\') continue;
        flush(i);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default:
                out += "\\x";
                out += kHexDigits[c >> 4];
                out += kHexDigits[c & 0xF];
        }
    }
    flush(bytes.size());
}

}  // namespace

void appendEscaped(CodePage page, std::string_view bytes, std::string& out) {
    appendEscapedRuns(bytes, out, [page](std::string_view run, std::string& o) { appendUtf8(page, run, o); });
}

std::string escaped(CodePage page, std::string_view bytes) {
    std::string out;
    appendEscaped(page, bytes, out);
    return out;
}

std::string escapedUtf8(std::string_view utf8) {
    std::string out;
    appendEscapedRuns(utf8, out, [](std::string_view run, std::string& o) { o += run; });
    return out;
}

char* putFloatText(float value, char* p) {
    auto put = [&p](std::string_view word) { return std::copy(word.begin(), word.end(), p); };
    if (std::isnan(value)) return put("nan");
    if (std::isinf(value)) return put(value < 0 ? "-inf" : "inf");
    return std::to_chars(p, p + kFloatTextRoom, value).ptr;  // the room holds every float
}

std::string floatText(float value) {
    char buf[kFloatTextRoom];
    // No terminating zero is written, so the string is made from its two ends.
    return std::string(buf, putFloatText(value, buf));
}

std::string floatBitsText(std::uint32_t bits) { return floatText(std::bit_cast<float>(bits)); }

char* putHex(std::string_view bytes, char* to) {
    // The two digits of every byte value, looked up a byte at a time.
    static constexpr auto kPairs = [] {
        // Byte 0xAB has its digits at 342 and 343.
        std::array<char, 512> pairs{};
        for (std::size_t c = 0; c < 256; ++c) {
            pairs[2 * c] = kHexDigits[c >> 4];
            pairs[2 * c + 1] = kHexDigits[c & 0xF];
        }
        return pairs;
    }();
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        to[0] = kPairs[2 * c];
        to[1] = kPairs[2 * c + 1];
        to += 2;
    }
    return to;
}

void appendHex(std::string_view bytes, std::string& out) {
    // Kept as an offset, since resize may move the storage.
    const std::size_t at = out.size();
    out.resize(at + bytes.size() * 2);
    putHex(bytes, out.data() + at);
}

std::string hexText(std::string_view bytes) {
    std::string out;
    appendHex(bytes, out);
    return out;
}

}  // namespace vornik
