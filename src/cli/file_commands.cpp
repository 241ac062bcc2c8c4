// info and convert: Open, and Open then Save As, exactly as the main window runs them; tails:
// what Open kept without decoding it.

#include <memory>
#include <ostream>

#include "cli/cli.hpp"
#include "tools/tails.hpp"

namespace vornik::cli {

void addFileCommands(CLI::App& app, Action& action) {
    struct Args {
        CommonOptions common;
        std::string in, out;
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
            return outputWritten(c) ? 0 : 1;
        };
    });

    auto conv = std::make_shared<Args>();
    CLI::App* convCmd = app.add_subcommand("convert", "Open IN and save it as OUT");
    convCmd->add_option("IN", conv->in, "The data file to read")->required();
    convCmd->add_option("OUT", conv->out, "The data file to write (- for the standard output)")->required();
    addCommonOptions(*convCmd, conv->common);
    convCmd->callback([conv, &action] {
        action = [conv](Console& c) {
            applyCommon(c, conv->common);
            if (!openToSave(c, conv->common, conv->in)) return 1;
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
            if (!inputIntact(c)) return 1;
            for (const UndecodedTail& t : found)
                c.out << arrayName(t.array) << '\t' << t.index << '\t' << t.id << '\t' << t.bytes << '\t' << t.firstTag
                      << '\n';
            return outputWritten(c) ? 0 : 1;
        };
    });
}

}  // namespace vornik::cli
