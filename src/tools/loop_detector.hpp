#pragma once
// Dialogue loops: a response that answers choice N (a Choice condition) and offers choice N
// again in its own result script, so that picking it brings the same response back for ever.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "format/code_page.hpp"
#include "records/dialogue.hpp"

namespace vornik {

// Whether a condition slot asks for a choice: a function condition (type '1') on Choice
// (function "50") with any comparison but not-equal ('1'). Empty slots never do.
bool isChoiceCondition(const InfoCondition& condition);
// The choice number a choice condition asks for: its integer operand, 0 when it has none.
std::int32_t choiceNumber(const InfoCondition& condition);

// A result script as the lines the check reads: every run of two spaces made one (one pass, so
// three spaces become two), every comma removed, the text split at each CR LF.
std::vector<Bytes> choiceScriptLines(std::string_view script);

// A line without its comment: when it holds ";", what stands before the first one with spaces
// trimmed at both ends; otherwise the line as it is, spaces included.
std::string_view withoutComment(std::string_view line);

// Whether text matches a pattern in which "*" stands for any run of characters, possibly empty,
// and every other character matches itself, letters without regard to case (in the code page).
bool matchesWildcard(std::string_view text, std::string_view pattern, CodePage page);

// Whether a prepared line (comment already dropped) offers choice n: a Choice command with a
// quoted text followed by the number as a whole word, at the end of the line or before a space.
bool offersChoice(std::string_view line, std::int32_t n, CodePage page);

// Walks every response in array order and every condition slot 0 to 5. For each choice condition
// of a response whose result script is longer than 2 characters, the script as it stands then is
// prepared once, and onLoop is called for every line that offers the condition's number again
// (a response may be reported several times; each call sees its current texts). onLoop returns
// false to end the walk. Returns false when onLoop ended it.
bool findLoops(std::vector<INFORecord>& responses,
               const std::function<bool(INFORecord& response, std::int32_t choice)>& onLoop, CodePage page);

}  // namespace vornik
