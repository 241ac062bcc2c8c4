#include "cli/console.hpp"

#include <ostream>

namespace vornik::platform {

Answer ConsoleMessageBox::show(std::string_view text, std::string_view title, Buttons buttons, Icon) {
    err_ << title << ": " << text << '\n';
    switch (buttons) {
        case Buttons::OK: return Answer::OK;
        case Buttons::OKCancel: return okCancel;
        case Buttons::YesNo: return yesNo;
        case Buttons::YesNoCancel: return yesNoCancel;
    }
    return Answer::OK;
}

}  // namespace vornik::platform
