/*
 * Turns policies into optional answers, and an empty one makes ask wait for the message box's
 * reply.
 */
#include "app/answers.hpp"

namespace vornik {

std::optional<platform::Answer> answerOf(UnknownRecordAnswer policy) {
    switch (policy) {
        case UnknownRecordAnswer::KeepAll: return platform::Answer::Cancel;  // Cancel is Yes To All
        // No to "Continue reading?" ends the reading there.
        case UnknownRecordAnswer::Stop: return platform::Answer::No;
        default: return std::nullopt;
    }
}

std::optional<platform::Answer> answerOf(YesNoPolicy policy) {
    switch (policy) {
        case YesNoPolicy::Yes: return platform::Answer::Yes;
        case YesNoPolicy::No: return platform::Answer::No;
        // Ask lands here, as would a value outside the enum.
        default: return std::nullopt;
    }
}

platform::Answer ask(platform::MessageBoxService& messages, std::optional<platform::Answer> decided,
                     std::string_view text, std::string_view title, platform::Buttons buttons, platform::Icon icon) {
    if (!decided) return messages.show(text, title, buttons, icon);
    // The reply to this notice is dropped: under YesNoPolicy::No the caller gets No whatever show
    // returns.
    messages.show(text, title, platform::Buttons::OK, icon);
    return *decided;
}

}  // namespace vornik
