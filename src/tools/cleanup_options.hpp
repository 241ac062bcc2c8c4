#pragma once

namespace vornik {

// The clean-up's ten flags, held for the whole run, all false at start; set by the options
// window.
struct CleanupOptions {
    bool RemoveLineBreaks = false;
    bool AmericanSpelling = false;
    bool CapitalizeSentences = false;
    bool FixQuoteSpaces = false;
    bool RemoveSlang = false;
    bool CapitalizeTemple = false;
    bool SingleDashes = false;
    bool CapitalizeAfterEllipsis = false;
    bool SquareBrackets = false;
    bool SpacedDashes = false;
    bool operator==(const CleanupOptions&) const = default;
};

}  // namespace vornik
