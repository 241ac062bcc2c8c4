#include "app/cleanup_command.hpp"

#include <new>

#include "app/session.hpp"
#include "tools/cleanup.hpp"
#include "tools/dialogue_import.hpp"

namespace vornik {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

using messages::kTitle;

// One clean-up run: the quote expectation and the no-to-all answer carry from one response to
// the next.
class CleanupPass {
public:
    CleanupPass(Session& s, OverLongPolicy overLong) : s_(s), overLong_(overLong) {}

    // The text the response keeps: the cleaned one, or after the over-long rule the edited or
    // the saved one.
    Bytes finalText(const INFORecord& response, const Bytes& saved) {
        Bytes text = cleanupResponse(saved, s_.cleanup, run_, s_.codePage);
        if (text.size() <= kMaxResponseLength) return text;
        if (noToAll_) return saved;
        // Leaving it is the question's No: the saved text, asked again at the next one.
        const std::optional<Answer> decided =
            overLong_ == OverLongPolicy::Leave ? std::optional<Answer>(Answer::No) : std::nullopt;
        switch (ask(s_.platform().messages, decided, messages::kCleanupOverLongQuestion, messages::kCleanUpTitle, Buttons::YesNoCancel,
                    Icon::Information)) {
            case Answer::Yes: {
                Bytes edited = editResponse(s_, response, std::move(text));
                s_.log.repaint();
                // The editor gives back what it received when it was cancelled.
                return edited.size() > kMaxResponseLength ? saved : edited;
            }
            case Answer::Cancel: noToAll_ = true; return saved;
            default: return saved;
        }
    }

private:
    Session& s_;
    OverLongPolicy overLong_;
    CleanupRun run_;
    bool noToAll_ = false;
};

}  // namespace

CommandResult morrowindize(Session& s, OverLongPolicy overLong) {
    platform::ResponseEditor* editor = s.platform().responseEditor;
    if (editor) editor->load();
    auto unload = [editor] {
        if (editor) editor->unload();
    };
    const std::string name = "\"" + Session::fileNameOnDisk(s.CurrentFile) + "\"";
    auto& responses = s.store.INFO;
    // The response being processed and its text before the run.
    INFORecord* current = nullptr;
    Bytes saved;
    try {
        s.log.append("-Morrowindizing " + std::to_string(responses.size()) + " responses from " + name + "...");
        s.log.repaint();
        CleanupPass pass(s, overLong);
        const Letters& letters = lettersOf(s.codePage);
        std::size_t changed = 0;
        for (INFORecord& response : responses) {
            current = nullptr;  // until saved holds this response's text
            saved = response->name.text;
            current = &response;
            replaceResponseText(response, pass.finalText(response, saved));
            if (!letters.equalIgnoringCase(response->name.text, saved)) ++changed;
        }
        current = nullptr;
        if (changed == 0)
            s.log.append("-All dialogues in " + name + " are already Morrowindish.");
        else
            s.log.append("-" + std::to_string(changed) + " responses from " + name +
                         " have been Morrowindized successfully.");
        s.log.repaint();
        unload();
        return CommandResult::Done;
    } catch (const std::exception& e) {
        // The response being processed goes back to its saved text, so that its sizes stay true.
        if (current && (*current)->name.text != saved) replaceResponseText(*current, std::move(saved));
        unload();
        const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        s.platform().messages.show(messages::errorNumberMessage(
                                       memory ? messages::kOutOfMemoryNumber : messages::kRunTimeErrorNumber,
                                       memory ? messages::kOutOfMemoryText : e.what()),
                                   kTitle, Buttons::OK, Icon::None);
        s.log.append("-An error occured during dialogue clean-up.");
        return CommandResult::Failed;
    }
}

void showCleanupOptions(Session& s) {
    if (platform::OptionsWindow* window = s.platform().optionsWindow) window->show(s.cleanup);
}

}  // namespace vornik
