#pragma once
// How a command of the main window ended, for the caller (the command line's exit status, the
// tests); the user has already been told through the log and the message box.

namespace vornik {

enum class CommandResult {
    Done,          // the command did its work and logged its success line
    NothingFound,  // done, but nothing matched (an NPC list of no NPCs)
    Cancelled,     // the user cancelled a dialog or the loop check, or there was nothing to work on
    Failed,        // an error was reported
};

}  // namespace vornik
