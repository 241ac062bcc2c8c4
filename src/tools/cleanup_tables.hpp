#pragma once
// The replacement tables of the clean-up: ordered rows of a find text and its replacement,
// Windows-1252 bytes. Each row is applied in turn to the result of the row before it (see
// applyTable in tools/cleanup.hpp); the order of the rows is part of what they do.
//
// The spelling and slang tables match their find texts anywhere, also inside words: their rows
// are stems ("colour" in "colours") or mend what an earlier row left inside a word. The lore
// names match whole words only (see TableMatch); a name row may list the endings that still make
// its word, as a plural or the people of a region.

#include <span>
#include <string_view>

namespace vornik {

struct Replacement {
    std::string_view find;
    std::string_view replace;
    // Whole-word matching only: endings, separated by spaces, that may follow a find text ending
    // in a letter ("s er ers" lets "ashland" match in "Ashlands" and "Ashlanders"). The ending
    // itself is kept as it stands.
    std::string_view endings = {};
};
using ReplacementTable = std::span<const Replacement>;

// British spellings to American ones (under AmericanSpelling). 40 rows.
ReplacementTable spellingTable();
// Names of places, peoples, factions, gods and saints in the game's form, and common misspellings
// of them; the first part runs before "temple" is capitalised, the second after it. 351 and 48
// rows, always applied, matched as whole words.
ReplacementTable loreNamesFirstPart();
ReplacementTable loreNamesSecondPart();
// Slang, internet shorthand, modern currency words and swearing (under RemoveSlang). 40 rows:
// 34 written out, then six swearing rows spelled by character code with a 0x07 inside.
ReplacementTable slangTable();

}  // namespace vornik
