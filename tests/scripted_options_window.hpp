#pragma once
// A scripted options window for tests: queues how it will be closed next and records the flags
// it was opened with.

#include <deque>
#include <optional>
#include <vector>

#include "app/options_window.hpp"

namespace vornik::platform {

class ScriptedOptionsWindow : public OptionsWindow {
public:
    // The check boxes at OK, in order; nullopt (or an empty queue) answers Cancel.
    std::deque<std::optional<CleanupOptions>> answers;
    std::vector<CleanupOptions> shown;

    void show(CleanupOptions& flags) override {
        shown.push_back(flags);
        std::optional<CleanupOptions> a;
        if (!answers.empty()) {
            a = answers.front();
            answers.pop_front();
        }
        if (a) flags = *a;
    }
};

}  // namespace vornik::platform
