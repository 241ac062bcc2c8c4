#pragma once
// The dialogue commands of the main window: export to text (cmdExport, mnuExport, Ctrl+E),
// import from text (cmdImport, mnuImport, Ctrl+I) and the loop check (cmdLoops, mnuLoops). Each
// runs to completion against the session and reports through its log and services; the result
// tells the command line how it ended.

#include <optional>
#include <string>
#include <vector>

#include "app/answers.hpp"
#include "app/command_result.hpp"
#include "records/dialogue.hpp"
#include "tools/response_changes.hpp"

namespace vornik {

class Session;
struct INFORecord;

// The dialogue type (the first DATA word) of a journal entry.
inline constexpr std::uint32_t kJournalDialogue = 4;


// The shared dialog's filter for dialogue text files.
inline constexpr const char* kDialogueTextFilter = "Text files (*.txt)|*.txt| All Files (*.*)| *.*";

// Asks for a text file in the shared dialog, then exports to it as below.
CommandResult exportDialogue(Session& session);
// Writes every response of the store to the text file at path; an empty path is a cancel.
CommandResult exportDialogueTo(Session& session, const std::string& path);

// Asks for a text file and reads its response texts into the store; over-long texts go through
// the "Vornik Warning" question and the response editor. When any response text changed, the
// session's review window lists the changes before the success line is logged; the line then
// counts the changes kept.
CommandResult importDialogue(Session& session);
// The import from a chosen text file: its path (blanks are a cancel) and the answers to the
// line-break question and to the over-long texts; with changes given, it receives the changes
// made (and kept), for the change report.
struct ImportRequest {
    std::string path;
    YesNoPolicy removeLineBreaks = YesNoPolicy::Ask;
    OverLongPolicy overLong = OverLongPolicy::Ask;
    std::vector<ResponseChange>* changes = nullptr;
};
CommandResult importDialogueFrom(Session& session, const ImportRequest& request);
// The same, asking every question.
CommandResult importDialogueFrom(Session& session, const std::string& path);

// The over-long question of an import, put for one response after another: "The response ... is
// bigger than 512 characters" with Yes (the response editor), No (trimmed) and Cancel (No to all),
// or the answer the policy decided (Leave: Cancel). Gives the text to store, which the caller
// cuts to 512 characters when it is still longer.
class OverLongQuestion {
public:
    OverLongQuestion(Session& session, OverLongPolicy policy);
    Bytes operator()(const INFORecord& response, Bytes text);

private:
    Session& s_;
    std::optional<platform::Answer> decided_;
    bool noToAll_ = false;
};

// Edit response: shows the response editor with the response's speaker (or that it is a journal
// entry) and topic and the text, and returns the text it gives back. Without an editor the text
// comes back as given.
std::string editResponse(Session& session, const INFORecord& response, std::string text);

// Walks the responses for dialogue loops and shows each in the choice editor. Done also when the
// store holds no responses (only that is logged).
CommandResult detectLoops(Session& session);

}  // namespace vornik
