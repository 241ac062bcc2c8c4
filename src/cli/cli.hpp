#pragma once
// vornik-cli: the main window's commands driven from the command line, over the same session.

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/session.hpp"
#include "cli/console.hpp"
#include "platform/system.hpp"
#include "tools/response_changes.hpp"

namespace vornik::cli {

// The console's platform and the session every command runs in.
struct Console {
    explicit Console(std::ostream& out, std::ostream& err);
    std::ostream& out;
    std::ostream& err;
    platform::ConsoleMessageBox messages;
    platform::ConsoleInputBox input;
    platform::ConsoleFileDialog dialog;
    platform::SteadyTickCounter ticks;
    Session session;
};

// Options shared by the commands that open and save files.
struct CommonOptions {
    bool yes = false;             // Yes to the savegame warning; without it No
    std::string unknown = "keep"; // keep every unknown record (Yes To All), or stop reading at the first
    std::string encoding = "win1252";  // the code page of the file's texts
    std::size_t jobs = 0;              // threads that share the work; 0: the machine's cores
};

// Sets the session's code page from the common options.
void applyCommon(Console& c, const CommonOptions& o);
// Open and Save As of a file named on the command line, answered by the common options.
OpenRequest openRequest(const CommonOptions& o, const std::string& path, const ArraySet& decoded = everyArray());
SaveRequest saveRequest(const CommonOptions& o, const std::string& path);
// Adds --yes, --unknown and --encoding to a command.
void addCommonOptions(CLI::App& cmd, CommonOptions& o);
// Adds --encoding alone, for a command that neither reads records nor writes a whole store.
void addEncodingOption(CLI::App& cmd, std::string& encoding);

// Adds --text-encoding (native, the default, or utf-8) to a command that writes or reads a text
// file; utf8 is set for utf-8.
void addTextEncodingOption(CLI::App& cmd, std::string& encoding);
TextEncoding textEncodingNamed(const std::string& encoding);

// A command-line text (the system's encoding: UTF-8) as bytes of the session's code page. A text
// that is no UTF-8 is taken as the code page's bytes already. Nothing when it holds a character
// the code page cannot hold; the message then says which.
std::optional<std::string> argumentInCodePage(const std::string& argument, CodePage page, std::string& message);

// Adds --report FILE.tsv to a command that changes response texts.
void addReportOption(CLI::App& cmd, std::string& report);
// Whether the report may go to path (none asked for, when empty): not onto the data file open, the
// data file to be saved, nor the text file read (when given); false, with a message, otherwise.
bool reportPathAllowed(Console& c, const std::string& path, const std::string& out, const std::string& textFile);
// Writes the change report to path after the command saved its file; true when none was asked for.
bool writeReport(Console& c, const std::string& path, const std::vector<ResponseChange>& changes);

// Opens a data file for a command that saves: false (logged) when it could not be read, or when
// it yielded no records, so that no empty file takes the place of OUT.
bool openToSave(Console& c, const CommonOptions& o, const std::string& path);
// Flushes the standard output; false, with a message, when it could not be written (a full disk).
bool outputWritten(Console& c);

// A command: registers itself and sets the action run when it is chosen; the action returns the
// exit status (0 success, 1 failure).
using Action = std::function<int(Console&)>;
void addFileCommands(CLI::App& app, Action& action);
void addDialogueCommands(CLI::App& app, Action& action);
void addCleanupCommands(CLI::App& app, Action& action);
void addNpcListCommand(CLI::App& app, Action& action);
void addHeaderCommand(CLI::App& app, Action& action);
void addDumpCommand(CLI::App& app, Action& action);

// What run does once the command is done: return, taking the session and its store down; or,
// for a process that ends there, flush the output and end the process at once, since taking
// down a store of hundreds of thousands of records only to hand its memory back costs as much
// as a good part of reading it.
enum class AtEnd { Return, Leave };

// Runs vornik-cli with its arguments; returns the exit status (2 for wrong usage).
int run(int argc, char** argv, std::ostream& out, std::ostream& err, AtEnd atEnd = AtEnd::Return);

}  // namespace vornik::cli
