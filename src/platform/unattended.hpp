#pragma once
// Services for a run with nobody at the screen (the command line, the screenshot tool): every
// input box and file dialog shown is cancelled, and the dialog forgets what it would preselect.

#include "platform/services.hpp"

namespace vornik::platform {

class CancelledInputBox : public InputBoxService {
public:
    std::string ask(std::string_view, std::string_view, std::string_view) override { return {}; }
};

class CancelledFileDialog : public FileDialog {
public:
    std::string showOpen() override { return cancel(); }
    std::string showSave() override { return cancel(); }

private:
    std::string cancel() {
        settings.preselected.clear();
        return {};
    }
};

}  // namespace vornik::platform
