#pragma once
// Services for a run with nobody at the screen (the command line, the screenshot tool, the
// benchmarks): every input box and file dialog shown is cancelled; a message box answers as
// reading a whole file wants.

#include "platform/services.hpp"

namespace vornik::platform {

// Yes To All (Cancel) at the unknown-record question, No to a question of Yes and No, OK to a
// message.
class UnattendedMessageBox : public MessageBoxService {
public:
    Answer show(std::string_view, std::string_view, Buttons buttons, Icon) override {
        switch (buttons) {
            case Buttons::YesNoCancel: return Answer::Cancel;
            case Buttons::YesNo: return Answer::No;
            default: return Answer::OK;
        }
    }
};

class CancelledInputBox : public InputBoxService {
public:
    std::string ask(std::string_view, std::string_view, std::string_view) override { return {}; }
};

class CancelledFileDialog : public FileDialog {
public:
    FileDialogChoice show(const FileDialogRequest& request) override { return {{}, request.filterIndex}; }
};

}  // namespace vornik::platform
