// morrowindize: the clean-up of the main window run on a file named on the command line, its
// options given as flags, the result saved to another file.

#include <memory>

#include "app/cleanup_command.hpp"
#include "cli/cli.hpp"

namespace vornik::cli {

// Registers the options and a callback that stores the action. The action opens FILE, checks the
// report's path, cleans up, saves OUT and writes the report; a step that fails ends it with status
// 1.
void addCleanupCommands(CLI::App& app, Action& action) {
    struct Args {
        CommonOptions common;
        std::string in, out, report;
        CleanupOptions options;
    };
    // Parsing writes into these fields after this function has returned, so the callback and the
    // action share ownership of them.
    auto args = std::make_shared<Args>();
    CLI::App* cmd = app.add_subcommand(
        "morrowindize",
        "Open FILE, clean up the text of every dialogue response and save the result as OUT; a response whose "
        "cleaned text is over 512 characters keeps its text");
    cmd->add_option("FILE", args->in, "The data file")->required();
    cmd->add_option("OUT", args->out, "The data file to write")->required();
    CleanupOptions& o = args->options;
    // A flag that is not given leaves its field at the default of CleanupOptions.
    cmd->add_flag("--remove-line-breaks", o.RemoveLineBreaks, "Replace line breaks with spaces");
    cmd->add_flag("--american-spelling", o.AmericanSpelling, "Replace British spelling with American");
    cmd->add_flag("--capitalize-sentences", o.CapitalizeSentences, "Capitalize the first letter of every new sentence");
    cmd->add_flag("--capitalize-after-ellipsis", o.CapitalizeAfterEllipsis,
                  "With --capitalize-sentences: capitalize the first letter after an ellipsis too");
    cmd->add_flag("--fix-quote-spaces", o.FixQuoteSpaces,
                  "Remove spaces after an opening quote and before a closing one");
    cmd->add_flag("--remove-slang", o.RemoveSlang, "Replace slang and swearing with words closer to the game's style");
    cmd->add_flag("--capitalize-temple", o.CapitalizeTemple, "Write \"temple\" as \"Temple\"");
    cmd->add_flag("--single-dashes", o.SingleDashes,
                  "Keep double dashes (without it every run of dashes becomes a single dash)");
    cmd->add_flag("--spaced-dashes", o.SpacedDashes, "Put spaces around dashes");
    cmd->add_flag("--square-brackets", o.SquareBrackets, "Replace round and curly brackets with square ones");
    addReportOption(*cmd, args->report);
    addCommonOptions(*cmd, args->common);
    cmd->callback([args, &action] {
        action = [args](Console& c) {
            applyCommon(c, args->common);
            if (!openToSave(c, args->common, args->in)) return 1;
            // Asked before the clean-up and the save, so a refused path leaves OUT unwritten.
            if (!reportPathAllowed(c, args->report, args->out, {})) return 1;
            // morrowindize is not handed the options; it finds them in the session, so they must
            // be set before the call.
            c.session.cleanup = args->options;
            // An over-long result keeps the saved text.
            std::vector<ResponseChange> changes;
            // With no report asked for, the null pointer means no changes are gathered, and
            // writeReport returns before it would use the empty list.
            CommandResult r = morrowindize(c.session, OverLongPolicy::Leave, args->report.empty() ? nullptr : &changes);
            if (r != CommandResult::Done) return 1;
            if (!c.session.saveAsPath(saveRequest(args->common, args->out))) return 1;
            // OUT is already saved here; a report that cannot be written still makes the status 1.
            return writeReport(c, args->report, changes) ? 0 : 1;
        };
    });
}

}  // namespace vornik::cli
