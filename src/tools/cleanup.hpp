#pragma once
// The dialogue clean-up ("Morrowindize"): one fixed sequence of 27 text passes over a response
// text, some of them under the flags of CleanupOptions, with the replacement tables of
// tools/cleanup_tables.hpp.
//
// The matching rule of every replacement: letters are compared without regard to case (every
// letter of the session's code page, see format/code_page.hpp), the scan goes left to right and
// resumes after each inserted replacement, and the replacement is inserted exactly as written.
// Steps that take the first occurrence replace the leftmost match only. A find text matches
// anywhere, also inside a word, except in the lore-name table, whose rows are names: there it
// matches whole words only (TableMatch::WholeWords).

#include <span>
#include <string_view>
#include <vector>

#include "format/bytes.hpp"
#include "format/code_page.hpp"
#include "tools/cleanup_options.hpp"
#include "tools/cleanup_tables.hpp"

namespace vornik {

// What a clean-up run carries from one response to the next. Start a run with a fresh object and
// pass it to every response of the run, in order.
struct CleanupRun {
    // Whether the quote pass expects an opening quote next. A response with an odd number of
    // double quotes leaves the next response starting with a closing quote.
    bool openingQuoteExpected = true;
};

// One response text, bytes in the code page, through passes 1 to 27 under the options; returns
// the cleaned text. Updates the run's quote expectation when FixQuoteSpaces is set. The English
// tables act on the Latin letters of every code page; nothing outside a match changes.
Bytes cleanupResponse(std::string_view text, const CleanupOptions& options, CleanupRun& run, CodePage page);

// The same for consecutive responses of one run, cleaned on the machine's cores: the results, and
// the run's state after them, are those of cleanupResponse called on each in turn. A response
// takes its quote expectation from the quotes of those before it, so one that starts other than
// guessed is cleaned again with the state it really starts with.
std::vector<Bytes> cleanupResponses(std::span<const std::string_view> texts, const CleanupOptions& options,
                                    CleanupRun& run, CodePage page);

// Where a table's find texts match.
enum class TableMatch {
    Anywhere,
    // A find text that begins with a letter matches only where the character before it is no
    // letter (or at the start of the text), one that ends with a letter only where the character
    // after it is no letter (or at the end), or where one of the row's endings follows and then no
    // letter. A find text that begins or ends with a space or punctuation matches there as
    // anywhere. Letters are those of the code page, looked at in the text the row is applied to.
    WholeWords,
};

// Applies the rows of a table in order, each to the result of the row before it.
void applyTable(Bytes& text, ReplacementTable rows, CodePage page, TableMatch match = TableMatch::Anywhere);

}  // namespace vornik
