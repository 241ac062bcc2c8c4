#pragma once
// The dialogue text file: every response of the store as a block of four quoted lines (the
// response ID, the topic, the actor and the response text), blocks separated by two empty lines,
// Windows-1252 bytes as stored, CR LF line ends. Nothing is escaped: a quote or a line break
// inside a text is written as it stands, so a text may run over several lines.

#include <optional>
#include <string_view>
#include <vector>

#include "format/code_page.hpp"
#include "format/sink.hpp"
#include "records/dialogue.hpp"

namespace vornik {

// Appends one block: each field between double quotes, followed by CR LF.
void appendResponseBlock(Bytes& out, std::string_view id, std::string_view topic, std::string_view actor,
                         std::string_view text);

// The whole file for the responses, in array order, deleted responses and journal entries
// included. It ends with the CR LF after the last response text; empty for no responses.
Bytes dialogueText(const std::vector<INFORecord>& responses);

// The same file handed to a sink in pieces of about a megabyte, so that no buffer of its size is
// needed (a topic's ID stands in every block of its responses). With utf8From the texts, bytes
// of that code page, go out in UTF-8 (no byte-order mark). False when the sink failed.
bool writeDialogueText(const std::vector<INFORecord>& responses, FileSink& sink,
                       std::optional<CodePage> utf8From = std::nullopt);

}  // namespace vornik
