// export-strings and import-strings: the Translation menu's commands, run on files named on the
// command line.

#include <memory>
#include <ostream>

#include "app/strings_commands.hpp"
#include "cli/cli.hpp"

namespace vornik::cli {

// Registers export-strings, which writes a data file's strings to a CSV file, and import-strings,
// which applies such a CSV file to a data file and saves the result. Each parse callback only
// stores a lambda in action; that lambda later opens the data file, hands a request to
// exportStringsTo or importStringsFrom, and turns the outcome into an exit status. The options
// live in a shared_ptr, so they are still there when the lambda runs.
void addStringsCommands(CLI::App& app, Action& action) {
    // Serves both commands: previous and types are filled only by the export; out, strict and
    // keepLong only by the import.
    struct Args {
        CommonOptions common;
        std::string in, csv, out, previous;
        std::vector<std::string> types;
        bool strict = false, keepLong = false;
    };

    auto exp = std::make_shared<Args>();
    CLI::App* expCmd = app.add_subcommand(
        "export-strings", "Open FILE and write every string the player sees to OUT.csv (UTF-8, one row per string: "
                          "type,id,field,context,original,translation) for translating in a spreadsheet");
    expCmd->add_option("FILE", exp->in, "The data file")->required();
    expCmd->add_option("OUT.csv", exp->csv, "The CSV file to write")->required();
    // The text is split at the commas before the check runs, so NPC_,BOOK,INFO is tested as three
    // tags of four characters. An empty string from the check means the tag is accepted.
    expCmd->add_option("--types", exp->types, "Only records of these tags, comma-separated (NPC_,BOOK,INFO)")
        ->delimiter(',')
        ->check([](const std::string& t) { return t.size() == 4 ? std::string() : "a tag is four characters"; });
    expCmd->add_option("--previous", exp->previous,
                       "An export of an earlier version, translated: its translations are carried over where the "
                       "original is unchanged, and a column status says kept, changed or new");
    addCommonOptions(*expCmd, exp->common);
    expCmd->callback([exp, &action] {
        action = [exp](Console& c) {
            applyCommon(c, exp->common);
            if (!c.session.openPath(openRequest(exp->common, exp->in, stringsArrays()))) return 1;
            StringsExportRequest request{exp->csv, {}, exp->previous};
            // The check on --types has made sure of four characters, so tagOf neither cuts nor
            // pads here. Without --types the list stays empty.
            for (const std::string& t : exp->types) request.types.push_back(tagOf(t));
            return exportStringsTo(c.session, request) == CommandResult::Done ? 0 : 1;
        };
    });

    auto imp = std::make_shared<Args>();
    CLI::App* impCmd = app.add_subcommand(
        "import-strings",
        "Open FILE, apply the translations of IN.csv (as export-strings writes it) and save the result as OUT; "
        "standard error ends with the counts of the rows applied, unchanged, outdated, unmatched and refused");
    impCmd->add_option("FILE", imp->in, "The data file")->required();
    impCmd->add_option("IN.csv", imp->csv, "The CSV file to read")->required();
    impCmd->add_option("OUT", imp->out, "The data file to write")->required();
    impCmd->add_flag("--strict", imp->strict,
                     "Write nothing, and exit with status 1, when a row is outdated, unmatched or refused");
    impCmd->add_flag("--keep-long", imp->keepLong,
                     "Keep response texts over 512 characters whole (without it they are trimmed to 512)");
    addCommonOptions(*impCmd, imp->common);
    impCmd->callback([imp, &action] {
        action = [imp](Console& c) {
            applyCommon(c, imp->common);
            if (!openToSave(c, imp->common, imp->in)) return 1;
            const StringsImportResult r =
                importStringsFrom(c.session, StringsImportRequest{imp->csv, imp->strict, OverLongPolicy::Leave, imp->keepLong});
            // A failed import ends here, before any notes, save or counts.
            if (r.result == CommandResult::Failed) return 1;
            for (const std::string& note : r.outcome.notes) c.session.log.append("-" + note);
            // Stays false when the import was cancelled, so that case ends with status 1 just as a
            // failed save does.
            bool written = false;
            if (r.result == CommandResult::Cancelled)
                c.session.log.append("-Nothing has been written: --strict, and not every row could be applied.");
            else
                written = c.session.saveAsPath(saveRequest(imp->common, imp->out));
            // Printed after the save, whether or not it succeeded, so that the counts come last.
            c.err << importCountsText(r.outcome) << '\n';
            return written ? 0 : 1;
        };
    });
}

}  // namespace vornik::cli
