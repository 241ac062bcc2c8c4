#include "tools/cleanup.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "tools/text_case.hpp"

namespace vornik {
namespace {

constexpr std::size_t npos = std::string_view::npos;

unsigned char uc(char c) { return static_cast<unsigned char>(c); }

// Marker words that stand in for quotes and ellipses while the quote and capitalisation passes
// run. Each holds the control character 0x06, which no text holds any more by then: the dash
// pass (14) has replaced every 0x06, and no later pass inserts one. So a marker is never
// confused with anything a response says.
constexpr std::string_view kQuoteMarker = "XX\x06ThisIsAQuote\x06XX";
constexpr std::string_view kEllipsisMarker = "XX\x06ThisIsAnEllipsis\x06XX";

// The leftmost match of find in text at or after from; npos when there is none (an empty find
// text matches nothing).
std::size_t findIgnoringCase(std::string_view text, std::string_view find, std::size_t from) {
    if (find.empty() || find.size() > text.size()) return npos;
    const unsigned char first = lowerCase(uc(find[0]));
    const unsigned char firstUpper = upperCase(first);  // the same letter in the other case, or itself
    const std::size_t last = text.size() - find.size();
    for (std::size_t i = from; i <= last; ++i) {
        if (first == firstUpper) {
            const void* p = std::memchr(text.data() + i, first, last - i + 1);
            if (p == nullptr) return npos;
            i = static_cast<std::size_t>(static_cast<const char*>(p) - text.data());
        } else if (lowerCase(uc(text[i])) != first) {
            continue;
        }
        std::size_t k = 1;
        while (k < find.size() && lowerCase(text[i + k]) == lowerCase(find[k])) ++k;
        if (k == find.size()) return i;
    }
    return npos;
}

bool contains(std::string_view text, std::string_view find) { return findIgnoringCase(text, find, 0) != npos; }

// Every match, left to right, the scan resuming after each inserted replacement. Returns whether
// anything matched; the text is rebuilt only then.
bool replaceAll(Bytes& text, std::string_view find, std::string_view replace) {
    std::size_t pos = findIgnoringCase(text, find, 0);
    if (pos == npos) return false;
    Bytes out;
    out.reserve(text.size() + replace.size() + 16);
    std::size_t done = 0;
    while (pos != npos) {
        out.append(text, done, pos - done);
        out.append(replace);
        done = pos + find.size();
        pos = findIgnoringCase(text, find, done);
    }
    out.append(text, done);
    text.swap(out);
    return true;
}

// The leftmost match only.
bool replaceFirst(Bytes& text, std::string_view find, std::string_view replace) {
    const std::size_t pos = findIgnoringCase(text, find, 0);
    if (pos == npos) return false;
    text.replace(pos, find.size(), replace);
    return true;
}

// Applies a replacement until the text holds no match of its find text.
void replaceRepeatedly(Bytes& text, std::string_view find, std::string_view replace) {
    while (replaceAll(text, find, replace)) {
    }
}

// Which pairs of adjacent characters (and which single characters) a text holds, case folded. A
// find text with a pair or character the text lacks cannot match it, so its row is skipped
// without a search; the index is rebuilt whenever a row changes more than the case of the text.
class FindFilter {
public:
    explicit FindFilter(std::string_view text) { build(text); }

    void build(std::string_view text) {
        pairs_.fill(0);
        singles_.fill(0);
        unsigned prev = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned c = lowerCase(uc(text[i]));
            set(singles_, c);
            if (i > 0) set(pairs_, prev << 8 | c);
            prev = c;
        }
    }

    bool mayOccur(std::string_view find) const {
        if (find.empty()) return false;
        if (find.size() == 1) return test(singles_, lowerCase(uc(find[0])));
        for (std::size_t i = 1; i < find.size(); ++i)
            if (!test(pairs_, unsigned{lowerCase(uc(find[i - 1]))} << 8 | lowerCase(uc(find[i])))) return false;
        return true;
    }

private:
    template <std::size_t N>
    static void set(std::array<std::uint64_t, N>& bits, unsigned i) {
        bits[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
    template <std::size_t N>
    static bool test(const std::array<std::uint64_t, N>& bits, unsigned i) {
        return (bits[i >> 6] >> (i & 63) & 1) != 0;
    }
    std::array<std::uint64_t, 65536 / 64> pairs_{};
    std::array<std::uint64_t, 256 / 64> singles_{};
};

void applyRows(Bytes& text, ReplacementTable rows, FindFilter& filter) {
    for (const Replacement& row : rows) {
        if (!filter.mayOccur(row.find)) continue;
        // A row that only changes the case of what it finds leaves the folded index as it was.
        if (replaceAll(text, row.find, row.replace) && !equalsIgnoringCase(row.find, row.replace))
            filter.build(text);
    }
}

constexpr Replacement kTempleRow[] = {{"temple", "Temple"}};

// Pass 15: dashes.
void fixDashes(Bytes& t, const CleanupOptions& o) {
    if (!o.SingleDashes) {
        replaceRepeatedly(t, "--", "-");
        if (o.SpacedDashes) {
            replaceAll(t, " -", " - ");
            replaceAll(t, "- ", " - ");
        }
    } else if (o.SpacedDashes) {
        replaceAll(t, " --", " -- ");
        replaceAll(t, "-- ", " -- ");
    }
}

// Pass 18: leading and trailing spaces (spaces only).
void trimSpaces(Bytes& t) {
    const std::size_t end = t.find_last_not_of(' ');
    if (end == npos) {
        t.clear();
        return;
    }
    t.erase(end + 1);
    t.erase(0, t.find_first_not_of(' '));
}

// Pass 19: every double quote becomes a marker with a space on each side; then, marker by marker
// from the left, an opening quote drops the space after it and a closing quote the space before.
void pairQuotes(Bytes& t, CleanupRun& run) {
    if (t.find('"') == npos) return;
    replaceAll(t, "\"", Bytes(" ") + Bytes(kQuoteMarker) + " ");
    const Bytes opening = Bytes(kQuoteMarker) + " ";
    const Bytes closing = Bytes(" ") + Bytes(kQuoteMarker);
    while (contains(t, kQuoteMarker)) {
        const bool replaced =
            run.openingQuoteExpected ? replaceFirst(t, opening, "\"") : replaceFirst(t, closing, "\"");
        if (!replaced) break;  // not reached: every marker was inserted with its two spaces
        run.openingQuoteExpected = !run.openingQuoteExpected;
    }
}

// The first step of each capitalisation round: the first occurrence of the text's first
// character, which is that character itself, in upper case.
void capitalizeFirst(Bytes& t) {
    if (!t.empty()) t[0] = upperCase(t[0]);
}

// One round of pass 27 for one letter.
void capitalizeRound(Bytes& t, char letter, bool afterEllipsis) {
    if (!afterEllipsis) replaceAll(t, "...", kEllipsisMarker);
    capitalizeFirst(t);
    for (char mark : {'.', '?', '!'}) {
        const char find[3] = {mark, ' ', letter};
        const char replace[3] = {mark, ' ', upperCase(letter)};
        replaceAll(t, {find, 3}, {replace, 3});
    }
    if (!afterEllipsis) replaceAll(t, kEllipsisMarker, "...");
}

// Pass 27: a round for each letter a to z in order. A round changes nothing but the first
// character unless its letter follows a full stop, question mark or exclamation mark and a space
// somewhere, and the first character's change is the same in every round: so the first
// character is capitalised once and only those letters' rounds run, still in order.
void capitalizeSentences(Bytes& t, bool afterEllipsis) {
    std::uint32_t letters = 0;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if ((t[i] == '.' || t[i] == '?' || t[i] == '!') && t[i + 1] == ' ') {
            const unsigned char c = lowerCase(uc(t[i + 2]));
            if (c >= 'a' && c <= 'z') letters |= std::uint32_t{1} << (c - 'a');
        }
    }
    capitalizeFirst(t);
    for (char letter = 'a'; letter <= 'z'; ++letter)
        if ((letters >> (letter - 'a') & 1) != 0) capitalizeRound(t, letter, afterEllipsis);
}

}  // namespace

void applyTable(Bytes& text, ReplacementTable rows) {
    FindFilter filter(text);
    applyRows(text, rows, filter);
}

Bytes cleanupResponse(std::string_view text, const CleanupOptions& o, CleanupRun& run) {
    Bytes t(text);
    if (o.RemoveLineBreaks) replaceAll(t, "\r\n", " ");  // 1
    replaceAll(t, "\x85", "...");                         // 2: the ellipsis character
    replaceAll(t, "....", "...");                         // 3: one scan; five dots become four
    replaceAll(t, "\x92", "'");                           // 4: right single quotation mark
    replaceAll(t, "`", "'");                              // 5
    replaceAll(t, "@", "");                               // 6
    replaceAll(t, "#", "");                               // 7
    replaceAll(t, "\x94", "\"");                          // 8: right double quotation mark
    replaceAll(t, "\x93", "\"");                          // 9: left double quotation mark
    replaceAll(t, "\t", " ");                             // 10
    if (o.SquareBrackets) {                               // 11
        replaceAll(t, "(", "[");
        replaceAll(t, ")", "]");
        replaceAll(t, "{", "[");
        replaceAll(t, "}", "]");
    }
    replaceAll(t, "&", " and ");  // 12
    replaceAll(t, "\x97", "-");   // 13: em dash
    replaceAll(t, "\x06", "-");   // 14
    fixDashes(t, o);              // 15
    for (std::string_view mark : {".", ",", "?", "!", ";", ":"})  // 16: a space after punctuation
        replaceAll(t, mark, Bytes(mark) + " ");
    for (std::string_view spaced : {" ,", " .", " ;", " :", " !", " ?"})  // 17: none before it
        replaceAll(t, spaced, spaced.substr(1));
    trimSpaces(t);                               // 18
    if (o.FixQuoteSpaces) pairQuotes(t, run);    // 19
    replaceRepeatedly(t, "  ", " ");             // 20
    for (char mark : {'.', ',', '?', '!', ':'}) {  // 21: a closing quote binds to what follows
        const char find[3] = {'"', ' ', mark};
        const char replace[2] = {'"', mark};
        replaceAll(t, {find, 3}, {replace, 2});
    }
    FindFilter filter(t);
    if (o.AmericanSpelling) applyRows(t, spellingTable(), filter);  // 22
    applyRows(t, loreNamesFirstPart(), filter);                     // 23
    if (o.CapitalizeTemple) applyRows(t, kTempleRow, filter);       // 24
    applyRows(t, loreNamesSecondPart(), filter);                    // 25
    if (o.RemoveSlang) applyRows(t, slangTable(), filter);          // 26
    if (o.CapitalizeSentences) capitalizeSentences(t, o.CapitalizeAfterEllipsis);  // 27
    return t;
}

}  // namespace vornik
