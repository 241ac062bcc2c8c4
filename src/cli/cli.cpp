/*
 * Turns a command line into one action on a Session and gives back the exit status. The add
 * functions register subcommands with run's parser; parsing fills their options, and the chosen
 * command's callback stores the action, which runs only once parsing has succeeded and a Console
 * exists. The remaining functions are steps the actions share: applying common options, opening a
 * file, vetting a report's path, writing it. applyCommon belongs before Open, because the worker
 * count governs decoding, and reportPathAllowed before the save. Messages and log lines go to the
 * error stream, which keeps the output stream for what a command prints.
 */
#include "cli/cli.hpp"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <iostream>
#include <new>

#include "app/review.hpp"
#include "app/version.hpp"
#include "platform/files.hpp"
#include "platform/memory.hpp"
#include "store/parallel.hpp"
#include "platform/native.hpp"

namespace vornik::cli {

// The session is declared last in Console, so the services handed to it exist before it and
// outlive it.
Console::Console(std::ostream& o, std::ostream& e)
    : out(o), err(e), messages(e), session(Platform{messages, input, dialog, ticks, platform::largeBufferResource()}) {
    // The log callback holds this, so a Console must stay where it was built.
    session.log.onAppend = [this](std::string_view line) { err << line << '\n'; };
}

// The parser has already refused unknown names, so the default page is only a fallback. A jobs
// value of 0 stands for the machine's cores.
void applyCommon(Console& c, const CommonOptions& o) {
    c.session.codePage = codePageNamed(o.encoding).value_or(kDefaultCodePage);
    setWorkerCount(o.jobs);
}

// Only the exact word "stop" ends reading at an unknown record; any other value keeps them all.
OpenRequest openRequest(const CommonOptions& o, const std::string& path, const ArraySet& decoded) {
    return {path, decoded, o.unknown == "stop" ? UnknownRecordAnswer::Stop : UnknownRecordAnswer::KeepAll};
}

SaveRequest saveRequest(const CommonOptions& o, const std::string& path) {
    return {path, o.yes ? YesNoPolicy::Yes : YesNoPolicy::No};
}

void addCommonOptions(CLI::App& cmd, CommonOptions& o) {
    cmd.add_flag("--yes", o.yes, "Answer Yes to the savegame warning (without it the answer is No)");
    cmd.add_option("--unknown", o.unknown,
                   "Answer to the unknown-record prompt: keep (Yes To All, the default) or stop (No)")
        ->check(CLI::IsMember({"keep", "stop"}));
    addEncodingOption(cmd, o.encoding);
    // The range is checked only on a value that was typed: --jobs 0 is a usage error with status
    // 2, while leaving the option out keeps the 0 in CommonOptions.
    cmd.add_option("--jobs", o.jobs,
                   "How many threads share the work of decoding, checking and cleaning up records (the default: "
                   "one for each of the machine's cores)")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1024}));
}

void addEncodingOption(CLI::App& cmd, std::string& encoding) {
    cmd.add_option("--encoding", encoding,
                   "The code page of the file's texts: win1252 (the default; English, French, German), win1250 "
                   "(Polish, Czech) or win1251 (Russian)")
        ->check(CLI::IsMember({"win1250", "win1251", "win1252"}));
}

void addTextEncodingOption(CLI::App& cmd, std::string& encoding) {
    cmd.add_option("--text-encoding", encoding,
                   "The text file's encoding: native (the default: the file's code page, byte for byte) or utf-8")
        ->check(CLI::IsMember({"native", "utf-8"}));
}

TextEncoding textEncodingNamed(const std::string& encoding) {
    return encoding == "utf-8" ? TextEncoding::Utf8 : TextEncoding::Native;
}

// With win1252, "é" typed as the UTF-8 bytes C3 A9 comes back as the single byte E9. A lone E9 is
// not valid UTF-8 and comes back as typed. "ł" has no place in that page, so the result is empty
// and message is filled.
std::optional<std::string> argumentInCodePage(const std::string& argument, CodePage page, std::string& message) {
    std::string bytes;
    const auto failure = appendFromUtf8(page, argument, bytes);
    if (!failure) return bytes;
    if (failure->invalid) return argument;
    std::string shown;
    appendUtf8Character(failure->character, shown);
    message = "the character \"" + shown + "\" (" + codePointName(failure->character) + ") is not in " +
              std::string(charsetName(page)) + "; choose the file's code page with --encoding";
    return std::nullopt;
}

void addReportOption(CLI::App& cmd, std::string& report) {
    cmd.add_option("--report", report,
                   "Write FILE.tsv: one line TOPIC<TAB>RESPONSE-ID<TAB>OLD<TAB>NEW for every response whose text "
                   "changed, the texts in UTF-8 with tabs, line breaks and backslashes escaped")
        ->type_name("FILE.tsv");
}

// The first clash found decides the message: the open data file, then OUT, then the text file. An
// empty textFile means the command reads none.
bool reportPathAllowed(Console& c, const std::string& path, const std::string& out, const std::string& textFile) {
    if (path.empty()) return true;
    // The same file, or one not there yet under the same name.
    auto same = [&path](const std::string& other) {
        std::error_code ec;
        // sameFile is asked first; comparing normalized absolute paths then covers files not yet
        // on disk. For example, "out.esp" and "./out.esp" become the same path. The error_code
        // overload reports trouble without throwing, as run catches only bad_alloc.
        return platform::sameFile(path, other) ||
               std::filesystem::absolute(platform::nativePath(path), ec).lexically_normal() ==
                   std::filesystem::absolute(platform::nativePath(other), ec).lexically_normal();
    };
    auto refusal = [](std::string_view what, const std::string& file) {
        std::string name = Session::fileNameOnDisk(file);
        // When no name is found on disk, the last part of the path as typed is shown.
        if (name.empty()) name = platform::corePath(platform::nativePath(file).filename());
        return "The change report would replace " + std::string(what) + " (\"" + name +
               "\"). Nothing has been written: choose another file.";
    };
    std::string message;
    if (isCurrentDataFile(c.session, path)) message = overDataFileMessage(c.session);
    else if (same(out)) message = refusal("the data file to be saved", path);
    else if (!textFile.empty() && same(textFile)) message = refusal("the dialogue text file being imported", textFile);
    if (message.empty()) return true;
    c.messages.show(message, messages::kTitle, platform::Buttons::OK, platform::Icon::Exclamation);
    return false;
}

bool writeReport(Console& c, const std::string& path, const std::vector<ResponseChange>& changes) {
    return path.empty() || writeChangeReportTo(c.session, path, changes) == CommandResult::Done;
}

bool openToSave(Console& c, const CommonOptions& o, const std::string& path) {
    // No array set is passed, so openRequest asks for every array: the whole store is going to be
    // saved, unlike in commands that only read dialogue.
    if (!c.session.openPath(openRequest(o, path))) return false;
    if (c.session.fileLoaded()) return true;
    c.session.log.append("-Nothing has been read from \"" + Session::fileNameOnDisk(path) +
                         "\": it holds no records. Nothing has been written.");
    return false;
}

bool outputWritten(Console& c) {
    // Cleared so that a number left by an earlier call is not reported as the reason. If the
    // stream had already failed, flush does nothing and errno stays 0; EIO is then used.
    errno = 0;
    c.out.flush();
    if (c.out) return true;
    const int number = errno ? errno : EIO;
    c.messages.show("The standard output could not be written: " + platform::systemErrorText(number) + ".", "Vornik",
                    platform::Buttons::OK, platform::Icon::Critical);
    return false;
}

// Status 2 means wrong usage; otherwise the action's own number is returned, or 1 when memory ran
// out.
int run(int argc, char** argv, std::ostream& out, std::ostream& err, AtEnd atEnd) {
    std::setlocale(LC_NUMERIC, "");
    CLI::App app{"vornik-cli: the Vornik commands for Morrowind data files (.esm, .esp, .ess, .esd, .omwaddon, "
                 ".omwgame)"};
    // Options begin with "-" on every system: on Windows, CLI11 would also take "/x" for an
    // option, and a path such as /games/x.esp (the root of the current drive) would be lost.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("vornik-cli ") + kVersion, "Print the program's version and exit");
    Action action;
    // Subcommands copy the parser's option style when they are created, so the setting above has
    // to come before these calls.
    addFileCommands(app, action);
    addDialogueCommands(app, action);
    addCleanupCommands(app, action);
    addNpcListCommand(app, action);
    addHeaderCommand(app, action);
    addDumpCommand(app, action);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        app.exit(e, out, err);
        // CLI11's own exit code is dropped for the single usage status; the exit call above is
        // there to print the error.
        return 2;
    }
    if (!action) return 2;
    auto console = std::make_unique<Console>(out, err);
    int status = 1;
    try {
        status = action(*console);
    } catch (const std::bad_alloc&) {
        // No allocation failure ends the program: it is the out-of-memory message.
        console->messages.show(messages::kOutOfMemory, messages::kTitle, platform::Buttons::OK, platform::Icon::Critical);
    }
    // _Exit runs no destructors and flushes no streams, so both streams and the C library's
    // buffers are flushed by hand first. Otherwise the end of the output could be lost.
    if (atEnd == AtEnd::Leave) {
        out.flush();
        err.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace vornik::cli
