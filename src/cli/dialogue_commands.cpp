// export-dialogue, import-dialogue and loops: the dialogue commands of the main window, run on a
// file named on the command line.

#include <memory>
#include <ostream>

#include "app/dialogue_commands.hpp"
#include "cli/cli.hpp"
#include "cli/console_editors.hpp"

namespace vornik::cli {

// Registers three commands. Each gets its own Args and uses only the fields it needs, so a value
// parsed for one cannot show up in another.
void addDialogueCommands(CLI::App& app, Action& action) {
    struct Args {
        CommonOptions common;
        std::string in, text, out, textEncoding = "native", report;
        bool removeLineBreaks = false;
        bool failOnLoops = false;
    };

    auto exp = std::make_shared<Args>();
    CLI::App* expCmd = app.add_subcommand("export-dialogue", "Open FILE and export every dialogue response to OUT.txt");
    expCmd->add_option("FILE", exp->in, "The data file")->required();
    expCmd->add_option("OUT.txt", exp->text, "The dialogue text file to write")->required();
    addCommonOptions(*expCmd, exp->common);
    addTextEncodingOption(*expCmd, exp->textEncoding);
    expCmd->callback([exp, &action] {
        action = [exp](Console& c) {
            applyCommon(c, exp->common);
            // Only the dialogue arrays are decoded, which is enough here because no data file is
            // saved from this store.
            if (!c.session.openPath(openRequest(exp->common, exp->in, dialogueArrays()))) return 1;
            // exportDialogueTo takes no encoding argument and finds it in the session, so it must
            // be set before the call.
            c.session.textEncoding = textEncodingNamed(exp->textEncoding);
            return exportDialogueTo(c.session, exp->text) == CommandResult::Done ? 0 : 1;
        };
    });

    auto imp = std::make_shared<Args>();
    CLI::App* impCmd = app.add_subcommand(
        "import-dialogue",
        "Open FILE, import the response texts of IN.txt and save the result as OUT; texts over 512 characters "
        "are trimmed");
    impCmd->add_option("FILE", imp->in, "The data file")->required();
    impCmd->add_option("IN.txt", imp->text, "The dialogue text file to read")->required();
    impCmd->add_option("OUT", imp->out, "The data file to write")->required();
    impCmd->add_flag("--remove-line-breaks", imp->removeLineBreaks,
                     "Answer Yes to \"Do you want to remove line breaks?\": a line break inside a text becomes a space");
    addReportOption(*impCmd, imp->report);
    addCommonOptions(*impCmd, imp->common);
    addTextEncodingOption(*impCmd, imp->textEncoding);
    impCmd->callback([imp, &action] {
        action = [imp](Console& c) {
            applyCommon(c, imp->common);
            if (!openToSave(c, imp->common, imp->in)) return 1;
            // The text file is passed as well, so the report cannot replace the file the import is
            // about to read.
            if (!reportPathAllowed(c, imp->report, imp->out, imp->text)) return 1;
            platform::ConsoleResponseEditor editor;
            // The editor lives in this call while the session outlives it, so the pointer is set
            // just for the import and cleared right after, before the result is looked at.
            c.session.platform().responseEditor = &editor;
            c.session.textEncoding = textEncodingNamed(imp->textEncoding);
            // Over-long texts are trimmed.
            std::vector<ResponseChange> changes;
            // The policies answer in advance what the window would ask: without
            // --remove-line-breaks the line-break question gets No. The list of changes is passed
            // only when a report was asked for.
            CommandResult r = importDialogueFrom(
                c.session, ImportRequest{imp->text, imp->removeLineBreaks ? YesNoPolicy::Yes : YesNoPolicy::No,
                                         OverLongPolicy::Leave, imp->report.empty() ? nullptr : &changes});
            c.session.platform().responseEditor = nullptr;
            if (r != CommandResult::Done) return 1;
            // The report comes after a successful save, so it never describes an OUT that was not
            // written. If the report itself fails, OUT stays and the status is 1.
            if (!c.session.saveAsPath(saveRequest(imp->common, imp->out))) return 1;
            return writeReport(c, imp->report, changes) ? 0 : 1;
        };
    });

    auto loops = std::make_shared<Args>();
    CLI::App* loopsCmd = app.add_subcommand(
        "loops", "Open FILE and check its dialogue for loops; prints TOPIC<TAB>RESPONSE-ID<TAB>CHOICE for each");
    loopsCmd->add_option("FILE", loops->in, "The data file")->required();
    loopsCmd->add_flag("--fail-on-loops", loops->failOnLoops, "Exit with status 3 when a loop was found");
    addCommonOptions(*loopsCmd, loops->common);
    loopsCmd->callback([loops, &action] {
        action = [loops](Console& c) {
            applyCommon(c, loops->common);
            if (!c.session.openPath(openRequest(loops->common, loops->in, dialogueArrays()))) return 1;
            platform::ConsoleChoiceEditor editor(c.out);
            // The editor prints each loop shown to it and counts it, and its Skip answer lets the
            // check go on without a user. It is a local object, so the pointer is cleared after
            // the check.
            c.session.platform().choiceEditor = &editor;
            CommandResult r = detectLoops(c.session);
            c.session.platform().choiceEditor = nullptr;
            // outputWritten stands first so that the lines are flushed, and a write error told,
            // even when the check itself did not finish.
            if (!outputWritten(c) || r != CommandResult::Done) return 1;
            // With two loops shown the status is 3 under --fail-on-loops and 0 without it; with
            // none shown it is 0 either way.
            return loops->failOnLoops && editor.showings > 0 ? 3 : 0;
        };
    });
}

}  // namespace vornik::cli
