#pragma once
// The clean-up commands of the main window: Morrowindize (cmdSpellCheck, mnuClean, Ctrl+M), which
// cleans up the text of every response under the session's CleanupOptions, and the options
// window (cmdOptions, mnuOptions, Ctrl+P), which sets them.

#include "app/dialogue_commands.hpp"
#include "app/messages.hpp"
#include "tools/response_changes.hpp"

namespace vornik {

class Session;

// Runs every response, deleted ones and journal entries included, through the clean-up and
// stores each final text under the size rule. A text over 512 characters goes through the
// "Clean Up" question: Yes shows it in the response editor (a text still too long afterwards
// gives way to the saved one), No keeps the saved text, Cancel keeps it for this and every
// later over-long text of the run. Responses differing from their saved text only in letter
// case are stored but not counted. Done, or Failed after a run-time error, which is reported;
// the responses before it keep their cleaned texts, the one being processed its saved text.
// overLong Leave keeps the saved text of every over-long one without asking.
//
// When any response changed, the session's review window lists the changes before the closing
// line is logged; the line then counts the changes kept. With changes given, it receives the
// changes made (and kept), for the change report.
CommandResult morrowindize(Session& session, OverLongPolicy overLong = OverLongPolicy::Ask,
                           std::vector<ResponseChange>* changes = nullptr);

// Shows the options window over the session's clean-up flags.
void showCleanupOptions(Session& session);

}  // namespace vornik
