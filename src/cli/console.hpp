#pragma once
// The console implementation of the platform services, for vornik-cli: messages are printed to
// stderr as "TITLE: text" and answered by policy; file dialogs are never shown (the command line
// names its files).

#include <iosfwd>

#include "platform/services.hpp"

namespace vornik::platform {

class ConsoleMessageBox : public MessageBoxService {
public:
    explicit ConsoleMessageBox(std::ostream& err) : err_(err) {}
    // The answers given to Yes/No and Yes/No/Cancel questions, and to OK/Cancel ones.
    Answer yesNo = Answer::No;
    Answer yesNoCancel = Answer::Cancel;
    Answer okCancel = Answer::OK;
    Answer show(std::string_view text, std::string_view title, Buttons buttons, Icon icon) override;

private:
    std::ostream& err_;
};

// The command line names its files and texts and hands them to the commands directly: an input
// box or a file dialog shown anyway is cancelled.
class ConsoleInputBox : public InputBoxService {
public:
    std::string ask(std::string_view, std::string_view, std::string_view) override { return {}; }
};

class ConsoleFileDialog : public FileDialog {
public:
    void showOpen() override { cancel(); }
    void showSave() override { cancel(); }

private:
    void cancel() {
        settings.fileName.clear();
        settings.fileTitle.clear();
    }
};

}  // namespace vornik::platform
