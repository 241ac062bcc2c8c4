#pragma once
// The editor windows the dialogue tools show: the response editor (frmINFO) for texts over 512
// characters, used by the import and the clean-up, the choice editor (frmINFO2) of the loop
// check, and the review of what the clean-up and the import changed (frmReview). Core code sees
// only these interfaces; the Qt windows, the console front end and the tests each provide their
// own. Texts are bytes of the session's code page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornik::platform {

class ResponseEditor {
public:
    virtual ~ResponseEditor() = default;
    // The clean-up creates the window at the start of its run and closes it at its end; the
    // import leaves it to the first edit.
    virtual void load() {}
    virtual void unload() {}
    // Shows the editor modally with the speaker (an actor ID, or "Journal Entry"), the topic and
    // the text. Returns the edited text after OK, the text given after Cancel.
    virtual std::string edit(std::string_view actorName, std::string_view topicName, std::string responseText) = 0;
};

// How the choice editor was closed.
enum class ChoiceOutcome {
    Accept = 0,  // OK: text and result hold the edited texts
    Cancel = 1,  // Cancel, or the window's close box: the check ends
    Skip = 2,    // Skip: nothing changes
};

// The exchange fields of the choice editor: set by the check before each showing, read back after.
struct ChoiceFields {
    std::string actor;   // the response's actor ID, as stored
    std::string topic;   // the topic the response belongs to
    std::string text;    // the response text; the edited text after OK
    std::string result;  // the result script; the edited script after OK
    std::int32_t choice = 0;  // the choice number that loops
    std::string responseId;   // the response's ID; not shown by the window, listed by the console
    ChoiceOutcome outcome = ChoiceOutcome::Cancel;
};

class ChoiceEditor {
public:
    virtual ~ChoiceEditor() = default;
    // At the start of a check, and on every way out of it.
    virtual void load() {}
    virtual void unload() {}
    // Shows the editor modally; sets fields.outcome, and fields.text and fields.result after OK.
    virtual void show(ChoiceFields& fields) = 0;
};

// One changed response as the review lists it.
struct ReviewItem {
    std::string topic;    // the topic's ID
    std::string speaker;  // the actor's ID as stored, or "Journal Entry" for a journal entry
    std::string before;   // the text before the command
    std::string after;    // the text the command left
    bool keep = true;     // its check box
};

class ReviewWindow {
public:
    virtual ~ReviewWindow() = default;
    // Shows the changed responses modally, each with its check box as given (checked), under a
    // heading that says what changed them. Returns true after Keep, with each item's keep taken
    // from its check box; false after Undo All (also Esc and the close box): nothing is kept.
    virtual bool review(std::string_view heading, std::vector<ReviewItem>& items) = 0;
};

}  // namespace vornik::platform
