#include "cli/cli.hpp"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <iostream>

#include "app/version.hpp"
#include "platform/memory.hpp"

namespace vornik::cli {

Console::Console(std::ostream& o, std::ostream& e)
    : out(o), err(e), messages(e), session(Platform{messages, input, dialog, ticks, platform::largeBufferResource()}) {
    session.log.onAppend = [this](std::string_view line) { err << line << '\n'; };
}

void applyCommon(Console& c, const CommonOptions& o) {
    c.messages.yesNo = o.yes ? platform::Answer::Yes : platform::Answer::No;
    c.messages.yesNoCancel = o.unknown == "stop" ? platform::Answer::No : platform::Answer::Cancel;
}

void addCommonOptions(CLI::App& cmd, CommonOptions& o) {
    cmd.add_flag("--yes", o.yes, "Answer Yes to the savegame warning (without it the answer is No)");
    cmd.add_option("--unknown", o.unknown,
                   "Answer to the unknown-record prompt: keep (Yes To All, the default) or stop (No)")
        ->check(CLI::IsMember({"keep", "stop"}));
}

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
    addFileCommands(app, action);
    addDialogueCommands(app, action);
    addCleanupCommands(app, action);
    addNpcListCommand(app, action);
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
        return 2;
    }
    if (!action) return 2;
    auto console = std::make_unique<Console>(out, err);
    int status = action(*console);
    if (atEnd == AtEnd::Leave) {
        out.flush();
        err.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace vornik::cli
