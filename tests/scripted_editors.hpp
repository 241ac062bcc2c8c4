#pragma once
// Scripted editor windows for tests: each queues what it will answer next and records what it
// was shown.

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/editors.hpp"

namespace vornik::platform {

class ScriptedResponseEditor : public ResponseEditor {
public:
    struct Shown {
        std::string actor, topic, text;
    };
    // The texts returned after OK, in order; nullopt (or an empty queue) answers Cancel.
    std::deque<std::optional<std::string>> answers;
    std::vector<Shown> shown;
    int loads = 0, unloads = 0;
    bool throwOnEdit = false;  // a failure while the editor is shown

    void load() override { ++loads; }
    void unload() override { ++unloads; }
    std::string edit(std::string_view actorName, std::string_view topicName, std::string responseText) override {
        shown.push_back({std::string(actorName), std::string(topicName), responseText});
        if (throwOnEdit) throw std::runtime_error("the editor failed");
        std::optional<std::string> a;
        if (!answers.empty()) {
            a = std::move(answers.front());
            answers.pop_front();
        }
        return a ? *a : responseText;
    }
};

class ScriptedChoiceEditor : public ChoiceEditor {
public:
    struct Answer {
        ChoiceOutcome outcome = ChoiceOutcome::Skip;
        std::string text = {}, result = {};  // taken after Accept
    };
    // Taken in order; when empty, every showing answers Skip.
    std::deque<Answer> answers;
    std::vector<ChoiceFields> shown;  // the fields at each showing
    int loads = 0, unloads = 0;
    bool throwOnShow = false;  // a failure inside the check

    void load() override { ++loads; }
    void unload() override { ++unloads; }
    void show(ChoiceFields& fields) override {
        shown.push_back(fields);
        if (throwOnShow) throw std::runtime_error("the editor failed");
        Answer a;
        if (!answers.empty()) {
            a = std::move(answers.front());
            answers.pop_front();
        }
        fields.outcome = a.outcome;
        if (a.outcome == ChoiceOutcome::Accept) {
            fields.text = a.text;
            fields.result = a.result;
        }
    }
};

// Answers the review: Keep with the items unchecked whose positions are listed, or Undo All.
class ScriptedReviewWindow : public ReviewWindow {
public:
    bool keep = true;
    std::vector<std::size_t> uncheck;  // positions in the list
    std::vector<std::string> headings;
    std::vector<std::vector<ReviewItem>> shown;  // the items as they came, at each showing

    bool review(std::string_view heading, std::vector<ReviewItem>& items) override {
        headings.emplace_back(heading);
        shown.push_back(items);
        for (std::size_t i : uncheck)
            if (i < items.size()) items[i].keep = false;
        return keep;
    }
};

}  // namespace vornik::platform
