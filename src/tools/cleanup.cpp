#include "tools/cleanup.hpp"

#include "store/parallel.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>


namespace vornik {
namespace {

constexpr std::size_t npos = std::string_view::npos;

unsigned char uc(char c) { return static_cast<unsigned char>(c); }

// The marker word that stands in for ellipses while the capitalisation pass (27) runs. It holds
// the control character 0x06, which no text holds any more by then: pass 14 has replaced every
// 0x06 by a dash, and no later pass inserts one. So the marker is never confused with anything a
// response says. (The quote pass needs no marker: see pairQuotes.)
constexpr std::string_view kEllipsisMarker = "\x06XXThisIsAnEllipsisXX\x06";

// The character of a find text the scan looks for first: one without case other than the
// space, the commonest character of a text; else the first character.
std::size_t anchorOf(std::string_view find, const Letters& L) {
    for (std::size_t k = 0; k < find.size(); ++k) {
        const unsigned char c = uc(find[k]);
        if (c != ' ' && !L.hasCase(c)) return k;
    }
    return 0;
}

// The leftmost match of find in text at or after from; npos when there is none (an empty find
// text matches nothing).
std::size_t findIgnoringCase(std::string_view text, std::string_view find, std::size_t from, const Letters& L) {
    if (find.empty() || find.size() > text.size()) return npos;
    const std::size_t last = text.size() - find.size();  // the last place a match can start
    const std::size_t a = anchorOf(find, L);
    const unsigned char anchor = L.lower(uc(find[a]));
    const bool caseless = !L.hasCase(anchor);
    for (std::size_t i = from; i <= last; ++i) {
        if (caseless) {
            const void* p = std::memchr(text.data() + i + a, anchor, last - i + 1);
            if (p == nullptr) return npos;
            i = static_cast<std::size_t>(static_cast<const char*>(p) - text.data()) - a;
        } else if (L.lower(uc(text[i + a])) != anchor) {
            continue;
        }
        std::size_t k = 0;
        while (k < find.size() && L.lower(text[i + k]) == L.lower(find[k])) ++k;
        if (k == find.size()) return i;
    }
    return npos;
}

// Every match, left to right, the scan resuming after each inserted replacement. Returns whether
// anything matched; the text is rebuilt only then.
bool replaceAll(Bytes& text, std::string_view find, std::string_view replace, const Letters& L) {
    std::size_t pos = findIgnoringCase(text, find, 0, L);
    if (pos == npos) return false;
    if (find.size() == replace.size()) {  // in place: the scan resumes after each match all the same
        for (; pos != npos; pos = findIgnoringCase(text, find, pos + find.size(), L))
            text.replace(pos, replace.size(), replace);
        return true;
    }
    Bytes out;
    out.reserve(text.size() + replace.size() + 16);
    std::size_t done = 0;
    while (pos != npos) {
        out.append(text, done, pos - done);
        out.append(replace);
        done = pos + find.size();
        pos = findIgnoringCase(text, find, done, L);
    }
    out.append(text, done);
    text.swap(out);
    return true;
}

// Replacing a doubled character by a single one until none is left (passes 15 and 20) leaves one
// of each run: done in one walk.
void collapseRuns(Bytes& t, char c) {
    t.erase(std::unique(t.begin(), t.end(), [c](char a, char b) { return a == c && b == c; }), t.end());
}

void foldInto(std::string_view text, Bytes& folded, const Letters& L) {
    folded.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) folded[i] = L.lower(text[i]);
}

// The hash of three adjacent folded characters.
constexpr unsigned kTripleBits = 16;
unsigned tripleAt(std::string_view folded, std::size_t at) {
    const std::uint32_t key = std::uint32_t{uc(folded[at])} << 16 | std::uint32_t{uc(folded[at + 1])} << 8 | uc(folded[at + 2]);
    return (key * 2654435761u) >> (32 - kTripleBits);
}

// A text on its way through the tables, kept with its case-folded copy, which is searched in its
// place (same length, same positions), and with a filter of what the folded text holds: the
// single characters and the runs of three adjacent characters, the runs kept as hashes. The
// filter may hold what the text lacks (a hash shared with another run, or what an earlier form
// of the text held) but never lacks what the text holds, so a find text with a character or run
// the filter lacks cannot match, and its row is skipped without a search.
class TableText {
public:
    TableText(Bytes& text, const Letters& letters) : text_(text), letters_(letters) { refold(); }

    Bytes& text() { return text_; }
    const Bytes& folded() const { return folded_; }
    // After a change of the text other than in letter case.
    void refold() {
        foldInto(text_, folded_, letters_);
        for (std::size_t i = 0; i < folded_.size(); ++i) {
            set(bits_, singleKey(uc(folded_[i])));
            if (i >= 2) set(bits_, tripleAt(folded_, i - 2));
        }
    }
    // Filter keys: the hashes of runs of three come first, then the single characters, then one
    // key the filter never holds.
    static constexpr unsigned singleKey(unsigned char c) { return (1u << kTripleBits) + c; }
    static constexpr unsigned kNeverHeld = (1u << kTripleBits) + 256;
    bool mayHold(unsigned key) const { return test(bits_, key); }
    bool mayHoldTriple(unsigned key) const { return test(bits_, key); }
    bool mayHoldSingle(unsigned char c) const { return test(bits_, singleKey(c)); }

private:
    template <std::size_t N>
    static void set(std::array<std::uint64_t, N>& bits, unsigned i) {
        bits[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
    template <std::size_t N>
    static bool test(const std::array<std::uint64_t, N>& bits, unsigned i) {
        return (bits[i >> 6] >> (i & 63) & 1) != 0;
    }
    Bytes& text_;
    const Letters& letters_;
    Bytes folded_;
    std::array<std::uint64_t, (kNeverHeld + 64) / 64> bits_{};
};

// A table with each row's folded find text and filter keys (the hashes of its runs of three, or
// for a find text shorter than three its characters) worked out once.
class PreparedTable {
public:
    PreparedTable(ReplacementTable rows, const Letters& L, TableMatch match) : letters_(L) {
        for (const Replacement& r : rows) {
            Row row{r, {}, static_cast<std::uint32_t>(keys_.size()), 0, r.find.size() < 3,
                    L.equalIgnoringCase(r.find, r.replace)};
            foldInto(r.find, row.folded, L);
            if (match == TableMatch::WholeWords && !r.find.empty()) {
                row.letterBefore = L.isLetter(r.find.front());
                row.letterAfter = L.isLetter(r.find.back());
                for (std::size_t b = 0, e = 0; b < r.endings.size(); b = e + 1) {
                    e = std::min(r.endings.find(' ', b), r.endings.size());
                    if (e > b) foldInto(r.endings.substr(b, e - b), row.endings.emplace_back(), L);
                }
            }
            if (row.bySingles) {
                for (char c : row.folded) keys_.push_back(uc(c));
            } else {
                for (std::size_t i = 0; i + 3 <= row.folded.size(); ++i)
                    keys_.push_back(static_cast<std::uint16_t>(tripleAt(row.folded, i)));
            }
            row.keyCount = static_cast<std::uint32_t>(keys_.size()) - row.firstKey;
            firstKeys_.push_back(row.folded.empty() ? TableText::kNeverHeld
                                 : row.bySingles    ? TableText::singleKey(uc(row.folded[0]))
                                                    : keys_[row.firstKey]);
            rows_.push_back(std::move(row));
        }
        if (rows_.size() > kMaxRows) throw std::logic_error("a clean-up table has too many rows");
    }

    // Applies the rows in order, each to the result of the row before it: every match, left to
    // right, the scan resuming after each one.
    //
    // The rows are indexed by their first characters (the first run of three, or the first
    // character of a shorter find text): one pass over that index, without a branch per row,
    // marks the rows the text may hold, and only those are looked at. After a row has changed
    // the text, the rows after it are marked again from the text's new form.
    void apply(TableText& t) const {
        Candidates candidates{};
        mark(t, 0, candidates);
        for (std::size_t word = 0; word < candidates.size(); ++word) {
            while (candidates[word] != 0) {
                const auto index = static_cast<std::uint32_t>(word * 64 + std::countr_zero(candidates[word]));
                candidates[word] &= candidates[word] - 1;
                if (applyRow(rows_[index], t)) mark(t, index + 1, candidates);
            }
        }
    }

private:
    struct Row;
    static constexpr std::size_t kMaxRows = 1024;
    using Candidates = std::array<std::uint64_t, kMaxRows / 64>;

    // Marks the rows from `from` on whose first characters the text may hold.
    void mark(const TableText& t, std::uint32_t from, Candidates& c) const {
        for (std::uint32_t i = from; i < firstKeys_.size(); ++i)
            c[i >> 6] |= std::uint64_t{t.mayHold(firstKeys_[i])} << (i & 63);
    }

    // Whether the row's find text at pos of the folded text stands as a whole word there (always
    // for a table matched anywhere). The folded copy holds the text as it was before the row: the
    // in-place path leaves it alone, and letters fold to letters.
    bool wholeWordAt(const Row& row, std::string_view folded, std::size_t pos) const {
        if (row.letterBefore && pos > 0 && letters_.isLetter(folded[pos - 1])) return false;
        const std::size_t end = pos + row.folded.size();
        if (!row.letterAfter || end == folded.size() || !letters_.isLetter(folded[end])) return true;
        for (const Bytes& ending : row.endings) {
            const std::size_t after = end + ending.size();
            if (folded.compare(end, ending.size(), ending) == 0 &&
                (after == folded.size() || !letters_.isLetter(folded[after])))
                return true;
        }
        return false;
    }
    // The next place at or after from where the row matches.
    std::size_t nextMatch(const Row& row, std::string_view folded, std::size_t from) const {
        for (std::size_t pos = folded.find(row.folded, from); pos != npos; pos = folded.find(row.folded, pos + 1))
            if (wholeWordAt(row, folded, pos)) return pos;
        return npos;
    }

    // Applies one row; returns whether the text changed other than in letter case.
    bool applyRow(const Row& row, TableText& t) const {
        {
            if (!mayOccur(row, t)) return false;
            const std::size_t n = row.folded.size();
            const std::string_view folded = t.folded();
            std::size_t pos = nextMatch(row, folded, 0);
            if (pos == npos) return false;
            Bytes& text = t.text();
            const std::string_view replace = row.r.replace;
            if (replace.size() == n) {
                // In place: what follows a match is the same in the text and its folded copy.
                for (; pos != npos; pos = nextMatch(row, folded, pos + n)) replace.copy(text.data() + pos, n);
            } else {
                Bytes out;
                out.reserve(text.size() + replace.size() + 16);
                std::size_t done = 0;
                for (; pos != npos; pos = nextMatch(row, folded, done)) {
                    out.append(text, done, pos - done).append(replace);
                    done = pos + n;
                }
                out.append(text, done);
                text.swap(out);
            }
            // A row that changes only the case of what it finds leaves the folded copy as it was.
            if (row.caseOnly) return false;
            t.refold();
            return true;
        }
    }

    struct Row {
        Replacement r;
        Bytes folded;
        std::uint32_t firstKey, keyCount;
        bool bySingles;
        bool caseOnly;
        // Whole words: whether the find text begins and ends with a letter, and its endings folded.
        bool letterBefore = false, letterAfter = false;
        std::vector<Bytes> endings = {};
    };
    bool mayOccur(const Row& row, const TableText& t) const {
        for (std::uint32_t k = row.firstKey; k < row.firstKey + row.keyCount; ++k)
            if (row.bySingles ? !t.mayHoldSingle(static_cast<unsigned char>(keys_[k])) : !t.mayHoldTriple(keys_[k]))
                return false;
        return true;
    }
    const Letters& letters_;
    std::vector<Row> rows_;
    std::vector<std::uint16_t> keys_;
    std::vector<std::uint32_t> firstKeys_;  // the index: each row's first filter key, in table order
};

constexpr Replacement kTempleRow[] = {{"temple", "Temple"}};

// The tables with their find texts folded in the letters of a code page (they are ASCII, so the
// three come out alike; a table of other letters would not), and the letters the lore names must
// not stand beside.
struct PreparedTables {
    explicit PreparedTables(const Letters& L)
        : spelling(spellingTable(), L, TableMatch::Anywhere), loreFirst(loreNamesFirstPart(), L, TableMatch::WholeWords),
          temple(kTempleRow, L, TableMatch::Anywhere), loreSecond(loreNamesSecondPart(), L, TableMatch::WholeWords),
          slang(slangTable(), L, TableMatch::Anywhere) {}
    PreparedTable spelling, loreFirst, temple, loreSecond, slang;
};
const PreparedTables& preparedTables(CodePage page) {
    static const PreparedTables win1250(lettersOf(CodePage::Win1250)), win1251(lettersOf(CodePage::Win1251)),
        win1252(lettersOf(CodePage::Win1252));
    switch (page) {
        case CodePage::Win1250: return win1250;
        case CodePage::Win1251: return win1251;
        case CodePage::Win1252: break;
    }
    return win1252;
}

// Passes 16, 17 and 21, each row over the whole text in turn.
constexpr Replacement kSpaceAfterPunctuation[] = {{".", ". "}, {",", ", "}, {"?", "? "},
                                                  {"!", "! "}, {";", "; "}, {":", ": "}};
constexpr Replacement kNoSpaceBeforePunctuation[] = {{" ,", ","}, {" .", "."}, {" ;", ";"},
                                                     {" :", ":"}, {" !", "!"}, {" ?", "?"}};
// A closing quote binds to the punctuation after it (";" is not among them).
constexpr Replacement kQuoteBindsToPunctuation[] = {
    {"\" .", "\"."}, {"\" ,", "\","}, {"\" ?", "\"?"}, {"\" !", "\"!"}, {"\" :", "\":"}};

// Pass 15: dashes.
void fixDashes(Bytes& t, const CleanupOptions& o, const Letters& L) {
    if (!o.SingleDashes) {
        collapseRuns(t, '-');
        if (o.SpacedDashes) {
            replaceAll(t, " -", " - ", L);
            replaceAll(t, "- ", " - ", L);
        }
    } else if (o.SpacedDashes) {
        replaceAll(t, " --", " -- ", L);
        replaceAll(t, "-- ", " -- ", L);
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
// The markers are taken in the order they stand (no text holds the marker's 0x06), so the same
// comes out of one walk: each quote in turn becomes a space and the quote when an opening one is
// expected, the quote and a space otherwise.
void pairQuotes(Bytes& t, CleanupRun& run) {
    const std::size_t quotes = static_cast<std::size_t>(std::count(t.begin(), t.end(), '"'));
    if (quotes == 0) return;
    Bytes out;
    out.reserve(t.size() + quotes);
    for (const char c : t) {
        if (c != '"') {
            out += c;
            continue;
        }
        out += run.openingQuoteExpected ? std::string_view(" \"") : std::string_view("\" ");
        run.openingQuoteExpected = !run.openingQuoteExpected;
    }
    t.swap(out);
}

// The first step of each capitalisation round: the first occurrence of the text's first
// character, which is that character itself, in upper case.
void capitalizeFirst(Bytes& t, const Letters& L) {
    if (!t.empty()) t[0] = L.upper(t[0]);
}

// One round of pass 27 for one letter.
void capitalizeRound(Bytes& t, char letter, bool afterEllipsis, const Letters& L) {
    const bool marked = !afterEllipsis && replaceAll(t, "...", kEllipsisMarker, L);
    capitalizeFirst(t, L);
    for (char mark : {'.', '?', '!'}) {
        const char find[3] = {mark, ' ', letter};
        const char replace[3] = {mark, ' ', L.upper(letter)};
        replaceAll(t, {find, 3}, {replace, 3}, L);
    }
    if (marked) replaceAll(t, kEllipsisMarker, "...", L);
}

// The letters pass 27 capitalises after a full stop, question mark or exclamation mark: a to z
// in Windows-1252, as the English tool always did; every small letter with a capital in the
// other code pages, whose words are mostly written in letters beyond ASCII.
bool capitalizedAfterSentence(unsigned char c, CodePage page, const Letters& L) {
    if (page == CodePage::Win1252) return c >= 'a' && c <= 'z';
    return L.upper(c) != c;
}

// Pass 27: a round for each such letter in order of its byte. A round changes nothing but the
// first character unless its letter follows a full stop, question mark or exclamation mark and a
// space somewhere, and the first character's change is the same in every round: so the first
// character is capitalised once and only those letters' rounds run, still in order.
void capitalizeSentences(Bytes& t, bool afterEllipsis, CodePage page, const Letters& L) {
    std::array<bool, 256> letters{};
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if ((t[i] == '.' || t[i] == '?' || t[i] == '!') && t[i + 1] == ' ') {
            const unsigned char c = L.lower(uc(t[i + 2]));
            if (capitalizedAfterSentence(c, page, L)) letters[c] = true;
        }
    }
    capitalizeFirst(t, L);
    for (unsigned c = 0; c < 256; ++c)
        if (letters[c]) capitalizeRound(t, static_cast<char>(c), afterEllipsis, L);
}

}  // namespace

void applyTable(Bytes& text, ReplacementTable rows, CodePage page, TableMatch match) {
    const Letters& L = lettersOf(page);
    TableText t(text, L);
    PreparedTable(rows, L, match).apply(t);
}

Bytes cleanupResponse(std::string_view text, const CleanupOptions& o, CleanupRun& run, CodePage page) {
    const Letters& L = lettersOf(page);
    Bytes t(text);
    if (o.RemoveLineBreaks) replaceAll(t, "\r\n", " ", L);  // 1
    replaceAll(t, "\x85", "...", L);                         // 2: the ellipsis character
    replaceAll(t, "....", "...", L);                         // 3: one scan; five dots become four
    replaceAll(t, "\x92", "'", L);                           // 4: right single quotation mark
    replaceAll(t, "`", "'", L);                              // 5
    replaceAll(t, "@", "", L);                               // 6
    replaceAll(t, "#", "", L);                               // 7
    replaceAll(t, "\x94", "\"", L);                          // 8: right double quotation mark
    replaceAll(t, "\x93", "\"", L);                          // 9: left double quotation mark
    replaceAll(t, "\t", " ", L);                             // 10
    if (o.SquareBrackets) {                                  // 11
        replaceAll(t, "(", "[", L);
        replaceAll(t, ")", "]", L);
        replaceAll(t, "{", "[", L);
        replaceAll(t, "}", "]", L);
    }
    replaceAll(t, "&", " and ", L);  // 12
    replaceAll(t, "\x97", "-", L);   // 13: em dash
    replaceAll(t, "\x06", "-", L);   // 14
    fixDashes(t, o, L);              // 15
    for (const Replacement& r : kSpaceAfterPunctuation) replaceAll(t, r.find, r.replace, L);     // 16
    for (const Replacement& r : kNoSpaceBeforePunctuation) replaceAll(t, r.find, r.replace, L);  // 17
    trimSpaces(t);                                  // 18
    if (o.FixQuoteSpaces) pairQuotes(t, run);       // 19
    collapseRuns(t, ' ');                           // 20
    for (const Replacement& r : kQuoteBindsToPunctuation) replaceAll(t, r.find, r.replace, L);  // 21
    const PreparedTables& tables = preparedTables(page);
    TableText tt(t, L);
    if (o.AmericanSpelling) tables.spelling.apply(tt);  // 22
    tables.loreFirst.apply(tt);                         // 23
    if (o.CapitalizeTemple) tables.temple.apply(tt);    // 24
    tables.loreSecond.apply(tt);                        // 25
    if (o.RemoveSlang) tables.slang.apply(tt);          // 26
    if (o.CapitalizeSentences) capitalizeSentences(t, o.CapitalizeAfterEllipsis, page, L);  // 27
    return t;
}

std::vector<Bytes> cleanupResponses(std::span<const std::string_view> texts, const CleanupOptions& o,
                                    CleanupRun& run, CodePage page) {
    std::vector<Bytes> cleaned(texts.size());
    // Whether each response, cleaned as if a quote were to open next, flipped that expectation: the
    // number of quotes it pairs does not depend on where it starts.
    std::vector<char> flips(texts.size(), 0);
    parallelFor(texts.size(), 256, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            CleanupRun guess;
            cleaned[i] = cleanupResponse(texts[i], o, guess, page);
            flips[i] = guess.openingQuoteExpected ? 0 : 1;
        }
    });
    if (!o.FixQuoteSpaces) return cleaned;
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!run.openingQuoteExpected) again.push_back(i);
        if (flips[i] != 0) run.openingQuoteExpected = !run.openingQuoteExpected;
    }
    parallelFor(again.size(), 256, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            CleanupRun closing{false};
            cleaned[again[k]] = cleanupResponse(texts[again[k]], o, closing, page);
        }
    });
    return cleaned;
}

}  // namespace vornik
