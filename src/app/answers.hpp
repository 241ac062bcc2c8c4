#pragma once
// How a command answers the questions it may ask on its way: through the message box (the main
// window), or by a policy the caller chose beforehand (the command line's options). A question
// answered by policy is still shown, as a notice, so that the user sees what was decided.

#include <optional>
#include <string_view>

#include "platform/services.hpp"

namespace vornik {

// "Unknown record encountered ... Continue reading?": ask; keep this and every later unknown
// record; stop reading there.
enum class UnknownRecordAnswer { Ask, KeepAll, Stop };
// A yes-or-no question (the savegame warning, "Do you want to remove line breaks?").
enum class YesNoPolicy { Ask, Yes, No };
// An over-long response text: ask; or leave it without editing it by hand (the import trims it,
// for this and every later one; the clean-up keeps its saved text).
enum class OverLongPolicy { Ask, Leave };

// The answer a policy gives; nothing for Ask.
std::optional<platform::Answer> answerOf(UnknownRecordAnswer policy);
std::optional<platform::Answer> answerOf(YesNoPolicy policy);

// Asks the question through the message box when decided is empty; otherwise shows it as a
// notice and gives the decided answer.
platform::Answer ask(platform::MessageBoxService& messages, std::optional<platform::Answer> decided,
                     std::string_view text, std::string_view title, platform::Buttons buttons, platform::Icon icon);

}  // namespace vornik
