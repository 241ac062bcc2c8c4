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

class ConsoleInputBox : public InputBoxService {
public:
    std::string answer;  // what the command line gave
    std::string ask(std::string_view, std::string_view, std::string_view) override { return answer; }
};

class ConsoleFileDialog : public FileDialog {
public:
    std::string next;  // the path the command line gave; taken by the next showing
    void showOpen() override { choose(); }
    void showSave() override { choose(); }

private:
    void choose();
};

}  // namespace vornik::platform
