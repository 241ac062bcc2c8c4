#include "app/cleanup_command.hpp"

#include <algorithm>
#include <new>
#include <span>
#include <optional>

#include "app/review.hpp"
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

    // The cleaned texts of the next responses, in order (cleaned on the machine's cores).
    std::vector<Bytes> clean(std::span<const std::string_view> texts) {
        return cleanupResponses(texts, s_.cleanup, run_, s_.codePage);
    }

    // The text the response keeps: its cleaned text, or after the over-long rule the edited or
    // the saved one.
    Bytes finalText(const INFORecord& response, const Bytes& saved, Bytes text) {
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

CommandResult morrowindize(Session& s, OverLongPolicy overLong, std::vector<ResponseChange>* changesMade) {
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
        // The texts before the run, when someone looks at the changes.
        std::optional<ResponseTexts> before;
        if (changesMade || s.platform().reviewWindow) before.emplace(responses);
        CleanupPass pass(s, overLong);
        const Letters& letters = lettersOf(s.codePage);
        std::size_t changed = 0;
        std::vector<INFORecord>& all = responses;
        // In batches, so that the cleaned texts waiting to be kept stay few.
        constexpr std::size_t kBatch = 1 << 16;
        std::vector<std::string_view> texts;
        for (std::size_t first = 0; first < all.size(); first += kBatch) {
            const std::size_t last = std::min(all.size(), first + kBatch);
            texts.clear();
            for (std::size_t i = first; i < last; ++i) texts.push_back(all[i]->name.text.str());
            std::vector<Bytes> cleaned = pass.clean(texts);
            for (std::size_t i = first; i < last; ++i) {
                INFORecord& response = all[i];
                current = nullptr;  // until saved holds this response's text
                saved = response->name.text;
                current = &response;
                replaceResponseText(response, pass.finalText(response, saved, std::move(cleaned[i - first])));
                if (!letters.equalIgnoringCase(response->name.text, saved)) ++changed;
            }
        }
        current = nullptr;
        if (before) {
            std::vector<ResponseChange> changes = before->changes(responses);
            const std::string heading = "Morrowindize has changed " + std::to_string(changes.size()) + " of the " +
                                        std::to_string(responses.size()) + " responses in " + name + ".";
            const ReviewOutcome review = reviewChanges(s, heading, changes);
            if (review.shown) {
                // The closing line counts what was kept, as the run counts: not a change of case alone.
                changed = 0;
                for (const ResponseChange& c : changes)
                    if (!letters.equalIgnoringCase(responses[c.response]->name.text, c.before)) ++changed;
            }
            if (changesMade) *changesMade = std::move(changes);
            if (review.shown && review.kept == 0) {
                s.log.append(undoneLine(name));
                s.log.repaint();
                unload();
                return CommandResult::Done;
            }
        }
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
