#pragma once
// Services for a run with nobody at the screen (the command line, the screenshot tool): every
// input box and file dialog shown is cancelled.

#include "platform/services.hpp"

namespace vornik::platform {

class CancelledInputBox : public InputBoxService {
public:
    std::string ask(std::string_view, std::string_view, std::string_view) override { return {}; }
};

class CancelledFileDialog : public FileDialog {
public:
    FileDialogChoice show(const FileDialogRequest& request) override { return {{}, request.filterIndex}; }
};

}  // namespace vornik::platform
