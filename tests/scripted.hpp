#pragma once
// Scripted platform services for tests: each queues the answers it will give next and records
// what it was asked, so a test drives a whole command with no person and no display.

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services.hpp"

namespace vornik::platform {

struct ShownMessage {
    std::string text;
    std::string title;
    Buttons buttons;
    Icon icon;
};

class ScriptedMessageBox : public MessageBoxService {
public:
    std::deque<Answer> answers;  // taken in order; when empty, OK boxes answer OK and others fail
    std::vector<ShownMessage> shown;
    std::uint32_t* clock = nullptr;  // when set, each showing advances it by delay ms
    std::uint32_t delay = 0;

    Answer show(std::string_view text, std::string_view title, Buttons buttons, Icon icon) override {
        shown.push_back({std::string(text), std::string(title), buttons, icon});
        if (clock) *clock += delay;
        if (answers.empty()) {
            if (buttons == Buttons::OK) return Answer::OK;
            throw std::logic_error("unexpected message box: " + std::string(text));
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

class ScriptedInputBox : public InputBoxService {
public:
    std::deque<std::string> answers;
    std::vector<std::string> prompts;
    std::string ask(std::string_view prompt, std::string_view, std::string_view) override {
        prompts.emplace_back(prompt);
        if (answers.empty()) return {};
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
};

class ScriptedFileDialog : public FileDialog {
public:
    std::deque<std::string> answers;  // full paths; "" cancels
    std::vector<FileDialogRequest> seen;  // the request at each showing
    std::optional<int> chosenFilter;  // the filter the user picks; none: the one shown first
    FileDialogChoice show(const FileDialogRequest& request) override {
        seen.push_back(request);
        FileDialogChoice choice{{}, chosenFilter.value_or(request.filterIndex)};
        if (!answers.empty()) {
            choice.path = answers.front();
            answers.pop_front();
        }
        return choice;
    }
};

// A clock the test moves by hand.
class ScriptedTicks : public TickCounter {
public:
    std::uint32_t time = 1000;
    std::uint32_t step = 0;  // added at every reading
    std::uint32_t now() override {
        std::uint32_t t = time;
        time += step;
        return t;
    }
};

}  // namespace vornik::platform
