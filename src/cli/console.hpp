#pragma once
// The console implementation of the platform services, for vornik-cli: messages are printed to
// stderr as "TITLE: text"; the commands answer their questions by the options' policies, so a
// question that reaches the console anyway is declined (No, or Cancel where there is no No);
// file dialogs are never shown (the command line names its files).

#include <iosfwd>

#include "platform/services.hpp"
#include "platform/unattended.hpp"

namespace vornik::platform {

class ConsoleMessageBox : public MessageBoxService {
public:
    explicit ConsoleMessageBox(std::ostream& err) : err_(err) {}
    Answer show(std::string_view text, std::string_view title, Buttons buttons, Icon icon) override;

private:
    std::ostream& err_;
};

// The command line names its files and texts and hands them to the commands directly: an input
// box or a file dialog shown anyway is cancelled.
using ConsoleInputBox = CancelledInputBox;
using ConsoleFileDialog = CancelledFileDialog;

}  // namespace vornik::platform
