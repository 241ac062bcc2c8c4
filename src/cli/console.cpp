/*
 * Prints a message to the error stream and answers at once, without waiting for input.
 */
#include "cli/console.hpp"

#include <ostream>

namespace vornik::platform {

Answer ConsoleMessageBox::show(std::string_view text, std::string_view title, Buttons buttons, Icon) {
    err_ << title << ": " << text << '\n';
    switch (buttons) {
        case Buttons::OK: return Answer::OK;
        case Buttons::OKCancel:
        case Buttons::SaveDiscardCancel: return Answer::Cancel;
        case Buttons::YesNo:
        case Buttons::YesNoCancel: return Answer::No;
    }
    // Reached only for a value outside the cases above, which return directly.
    return Answer::OK;
}

}  // namespace vornik::platform
