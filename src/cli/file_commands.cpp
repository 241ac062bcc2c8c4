// info and convert: Open, and Open then Save As, exactly as the main window runs them (convert also
// to and from the JSON form of a data file); tails: what Open kept without decoding it.

#include <memory>
#include <ostream>

#include "app/json_command.hpp"
#include "cli/cli.hpp"
#include "tools/tails.hpp"

namespace vornik::cli {

// Registers the info, convert and tails subcommands. The parse callbacks do no work themselves:
// each stores a lambda in action, to be run later with a Console, and that lambda returns the exit
// status, 0 for success and 1 for failure. The options sit in a shared_ptr held by both lambdas,
// because CLI11 fills them during the parse and they are read after this function has returned.
// action is captured by reference, so it must outlive the parse.
void addFileCommands(CLI::App& app, Action& action) {
    struct Args {
        CommonOptions common;
        std::string in, out;
        bool compact = false;
    };
    auto info = std::make_shared<Args>();
    CLI::App* infoCmd = app.add_subcommand("info", "Open FILE and print the record counts of the main window's panel");
    infoCmd->add_option("FILE", info->in, "The data file")->required();
    addCommonOptions(*infoCmd, info->common);
    infoCmd->callback([info, &action] {
        action = [info](Console& c) {
            applyCommon(c, info->common);
            if (!c.session.openPath(openRequest(info->common, info->in, headerArrays()))) return 1;
            for (std::size_t i : panelOrder())
                c.out << countLabelCaption(i) << ' ' << c.session.counts()[i] << '\n';
            // A good open is not enough for status 0: outputWritten must also hold.
            return outputWritten(c) ? 0 : 1;
        };
    });

    auto conv = std::make_shared<Args>();
    CLI::App* convCmd = app.add_subcommand(
        "convert", "Open IN and save it as OUT; a .json IN or OUT is the data file's JSON form (for version control)");
    convCmd->add_option("IN", conv->in, "The data file to read, or its JSON form (IN.json)")->required();
    convCmd->add_option("OUT", conv->out, "The data file to write, or its JSON form (OUT.json); - for the standard output")->required();
    convCmd->add_flag("--compact", conv->compact, "Write the JSON form without indentation, one record per line");
    addCommonOptions(*convCmd, conv->common);
    convCmd->callback([conv, convCmd, &action] {
        // A JSON form names its code page: one chosen here must be the same.
        const bool encodingChosen = convCmd->count("--encoding") > 0;
        // encodingChosen is worked out during the parse and copied in, since the session's code
        // page alone cannot tell a chosen page from the default one.
        action = [conv, encodingChosen](Console& c) {
            applyCommon(c, conv->common);
            // IN and OUT are tested separately, so all four pairings of JSON form and data file
            // are accepted.
            if (isJsonPath(conv->in)) {
                if (!openJson(c.session, openRequest(conv->common, conv->in), {c.session.codePage, encodingChosen}))
                    return 1;
            } else if (!openToSave(c, conv->common, conv->in)) {
                return 1;
            }
            // compact reaches only the JSON writer; with a data file as OUT the flag changes
            // nothing.
            if (isJsonPath(conv->out)) return saveAsJson(c.session, conv->out, conv->compact) ? 0 : 1;
            return c.session.saveAsPath(saveRequest(conv->common, conv->out)) ? 0 : 1;
        };
    });

    auto tails = std::make_shared<Args>();
    CLI::App* tailsCmd = app.add_subcommand(
        "tails", "Open FILE and print each record that kept an undecoded tail: "
                 "TAG<TAB>INDEX<TAB>ID<TAB>TAIL-BYTES<TAB>FIRST-TAIL-SUBRECORD");
    tailsCmd->add_option("FILE", tails->in, "The data file")->required();
    addCommonOptions(*tailsCmd, tails->common);
    tailsCmd->callback([tails, &action] {
        action = [tails](Console& c) {
            applyCommon(c, tails->common);
            if (!c.session.openPath(openRequest(tails->common, tails->in))) return 1;
            const std::vector<UndecodedTail> found = undecodedTails(c.session.store);
            // The tails are gathered first but printed only once this check passes, so a failure
            // here leaves no lines on the output.
            if (!inputIntact(c)) return 1;
            for (const UndecodedTail& t : found)
                c.out << arrayName(t.array) << '\t' << t.index << '\t' << t.id << '\t' << t.bytes << '\t' << t.firstTag
                      << '\n';
            return outputWritten(c) ? 0 : 1;
        };
    });
}

}  // namespace vornik::cli
