#include "cleanup_oracle.hpp"

#include <sstream>

namespace vornik::test {
namespace {

// The code page of the text being cleaned.
CodePage gPage = CodePage::Win1252;

// Windows-1252 letter case written out range by range, independently of the tables.
unsigned char fold1252(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 0x20);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 0x10);
    if (c == 0x9F) return 0xFF;
    return c;
}
unsigned char upper1252(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<unsigned char>(c - 0x20);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
    if (c == 0xFF) return 0x9F;
    return c;
}
unsigned char fold(unsigned char c) { return gPage == CodePage::Win1252 ? fold1252(c) : lettersOf(gPage).lower(c); }
unsigned char upper(unsigned char c) { return gPage == CodePage::Win1252 ? upper1252(c) : lettersOf(gPage).upper(c); }

Bytes folded(std::string_view s) {
    Bytes f(s);
    for (char& c : f) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
    return f;
}

bool holds(std::string_view text, std::string_view find) { return folded(text).find(folded(find)) != Bytes::npos; }

// Windows-1252 letters written out: those with a case, and the six without one (ƒ, the modifier
// letter ˆ, ª, µ, º, ß).
bool isLetter(unsigned char c) {
    if (gPage != CodePage::Win1252) return lettersOf(gPage).isLetter(c);
    return fold1252(c) != c || upper1252(c) != c || c == 0x83 || c == 0x88 || c == 0xAA || c == 0xB5 || c == 0xBA ||
           c == 0xDF;
}
bool letterAt(std::string_view text, std::size_t i) {
    return i < text.size() && isLetter(static_cast<unsigned char>(text[i]));
}

// Whether find at `at` of text stands as a whole word: no letter before a find text that begins
// with one, and none after a find text that ends with one, unless one of the endings (separated
// by spaces) follows there and no letter after it.
bool wholeWordAt(std::string_view text, std::size_t at, std::string_view find, std::string_view endings) {
    if (letterAt(find, 0) && at > 0 && letterAt(text, at - 1)) return false;
    const std::size_t end = at + find.size();
    if (!letterAt(find, find.size() - 1) || !letterAt(text, end)) return true;
    std::istringstream words{std::string(endings)};
    for (std::string ending; words >> ending;)
        if (folded(text.substr(end, ending.size())) == folded(ending) && !letterAt(text, end + ending.size()))
            return true;
    return false;
}

// Search and replace: without regard to case, left to right, resuming after each replacement;
// for whole words only, every match that is not one is passed over.
Bytes replace(std::string_view text, std::string_view find, std::string_view with, bool firstOnly = false,
              bool wholeWords = false, std::string_view endings = {}) {
    if (find.empty()) return Bytes(text);
    const Bytes ft = folded(text), ff = folded(find);
    Bytes out;
    std::size_t pos = 0;
    for (std::size_t at = ft.find(ff); at != Bytes::npos; at = ft.find(ff, at + 1)) {
        if (at < pos || (wholeWords && !wholeWordAt(text, at, find, endings))) continue;
        out.append(text.substr(pos, at - pos)).append(with);
        pos = at + find.size();
        if (firstOnly) break;
    }
    out.append(text.substr(pos));
    return out;
}

Bytes table(Bytes t, ReplacementTable rows, bool wholeWords = false) {
    for (const Replacement& r : rows) t = replace(t, r.find, r.replace, false, wholeWords, r.endings);
    return t;
}

// Markers of the oracle's own; any word that no text holds will do.
const Bytes kQuote = "\x06QUOTE\x06";
const Bytes kEllipsis = "\x06" "ELLIPSIS\x06";

}  // namespace

Bytes cleanupOracle(std::string_view text, const CleanupOptions& o, CleanupRun& run, CodePage page) {
    gPage = page;
    Bytes t(text);
    if (o.RemoveLineBreaks) t = replace(t, "\r\n", " ");
    t = replace(t, "\x85", "...");
    t = replace(t, "....", "...");
    t = replace(t, "\x92", "'");
    t = replace(t, "`", "'");
    t = replace(t, "@", "");
    t = replace(t, "#", "");
    t = replace(t, "\x94", "\"");
    t = replace(t, "\x93", "\"");
    t = replace(t, "\t", " ");
    if (o.SquareBrackets) {
        t = replace(t, "(", "[");
        t = replace(t, ")", "]");
        t = replace(t, "{", "[");
        t = replace(t, "}", "]");
    }
    t = replace(t, "&", " and ");
    t = replace(t, "\x97", "-");
    t = replace(t, "\x06", "-");
    if (!o.SingleDashes) {
        while (holds(t, "--")) t = replace(t, "--", "-");
        if (o.SpacedDashes) {
            t = replace(t, " -", " - ");
            t = replace(t, "- ", " - ");
        }
    } else if (o.SpacedDashes) {
        t = replace(t, " --", " -- ");
        t = replace(t, "-- ", " -- ");
    }
    t = replace(t, ".", ". ");
    t = replace(t, ",", ", ");
    t = replace(t, "?", "? ");
    t = replace(t, "!", "! ");
    t = replace(t, ";", "; ");
    t = replace(t, ":", ": ");
    t = replace(t, " ,", ",");
    t = replace(t, " .", ".");
    t = replace(t, " ;", ";");
    t = replace(t, " :", ":");
    t = replace(t, " !", "!");
    t = replace(t, " ?", "?");
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (o.FixQuoteSpaces) {
        t = replace(t, "\"", " " + kQuote + " ");
        while (holds(t, kQuote)) {
            if (run.openingQuoteExpected)
                t = replace(t, kQuote + " ", "\"", true);
            else
                t = replace(t, " " + kQuote, "\"", true);
            run.openingQuoteExpected = !run.openingQuoteExpected;
        }
    }
    while (holds(t, "  ")) t = replace(t, "  ", " ");
    t = replace(t, "\" .", "\".");
    t = replace(t, "\" ,", "\",");
    t = replace(t, "\" ?", "\"?");
    t = replace(t, "\" !", "\"!");
    t = replace(t, "\" :", "\":");
    if (o.AmericanSpelling) t = table(t, spellingTable());
    t = table(t, loreNamesFirstPart(), true);
    if (o.CapitalizeTemple) t = replace(t, "temple", "Temple");
    t = table(t, loreNamesSecondPart(), true);
    if (o.RemoveSlang) t = table(t, slangTable());
    if (o.CapitalizeSentences) {
        // a to z in Windows-1252; every small letter of the other code pages.
        for (unsigned c = 0; c < 256; ++c) {
            const char letter = static_cast<char>(c);
            const bool small = upper(static_cast<unsigned char>(c)) != c;
            if (page == CodePage::Win1252 ? !(c >= 'a' && c <= 'z') : !small) continue;
            const Bytes big(1, static_cast<char>(upper(static_cast<unsigned char>(letter))));
            if (!o.CapitalizeAfterEllipsis) t = replace(t, "...", kEllipsis);
            if (!t.empty())
                t = replace(t, t.substr(0, 1), Bytes(1, static_cast<char>(upper(static_cast<unsigned char>(t[0])))), true);
            t = replace(t, Bytes(". ") + letter, ". " + big);
            t = replace(t, Bytes("? ") + letter, "? " + big);
            t = replace(t, Bytes("! ") + letter, "! " + big);
            if (!o.CapitalizeAfterEllipsis) t = replace(t, kEllipsis, "...");
        }
    }
    return t;
}

}  // namespace vornik::test
