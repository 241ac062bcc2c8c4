// diff: Open OLD and NEW, and print how their records differ, each file as Save would write it.

#include <memory>
#include <ostream>

#include "cli/cli.hpp"
#include "tools/diff.hpp"

namespace vornik::cli {

// Registers diff, whose statuses differ from the other commands: 1 is a normal answer, "they
// differ", so failures to read or write return 2.
void addDiffCommand(CLI::App& app, Action& action) {
    struct Args {
        std::string before, after;
        std::vector<std::string> types;
        bool ignoreCase = false;
        std::string encoding = "win1252";
    };
    auto args = std::make_shared<Args>();
    CLI::App* cmd = app.add_subcommand(
        "diff", "Open OLD and NEW and print how their records differ, each as Save would write it, one line per "
                "difference: STATUS<TAB>TAG<TAB>KEY<TAB>FIELD<TAB>OLD<TAB>NEW. Exit status 0 when they do not "
                "differ, 1 when they do, 2 when a file could not be read");
    cmd->add_option("OLD", args->before, "The data file to compare from")->required();
    cmd->add_option("NEW", args->after, "The data file to compare with it")->required();
    // A check returns an empty string to accept a value and an error text to refuse it, so only
    // four-character tags reach tagOf.
    cmd->add_option("--type", args->types, "Only records of this tag (NPC_, INFO, ...); may be given more than once")
        ->check([](const std::string& t) { return t.size() == 4 ? std::string() : "a tag is four characters"; });
    cmd->add_flag("--ignore-case", args->ignoreCase, "Compare texts without regard to letter case");
    addEncodingOption(*cmd, args->encoding);
    cmd->callback([args, &action] {
        action = [args](Console& c) {
            // Set directly, as this command has no CommonOptions for applyCommon; the worker count
            // is left as it is.
            c.session.codePage = codePageNamed(args->encoding).value_or(kDefaultCodePage);
            // NEW in a session of its own, on the same console: its log lines and messages go
            // where OLD's go.
            Session after(c.session.platform());
            // Both sessions need the same code page, as the comparison is given just one.
            after.codePage = c.session.codePage;
            after.log.onAppend = c.session.log.onAppend;
            auto open = [](Session& s, const std::string& path) {
                return s.openPath(OpenRequest{path, everyArray(), UnknownRecordAnswer::KeepAll});
            };
            // NEW is not opened when OLD could not be read.
            if (!open(c.session, args->before) || !open(after, args->after)) return 2;
            DiffOptions o;
            o.page = c.session.codePage;
            o.ignoreCase = args->ignoreCase;
            for (const std::string& t : args->types) o.types.push_back(tagOf(t));
            // Each side takes its store, file type and total from its own session, the type by its
            // own path, because the two files may be of different kinds.
            const DiffSide before{c.session.store, c.session.fileTypeFor(args->before),
                                  c.session.counts()[kTotalLabel]};
            const DiffSide newer{after.store, after.fileTypeFor(args->after), after.counts()[kTotalLabel]};
            // Pieces are written as they come, and the returned value tells diffStores whether the
            // stream still takes output.
            const DiffResult r = diffStores(before, newer, o, [&](std::string_view piece) {
                c.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                return static_cast<bool>(c.out);
            });
            // errorInNew picks which of the two paths the message names.
            if (r.error) {
                c.err << "vornik-cli: " << (r.errorInNew ? args->after : args->before)
                      << ": Save would write nothing of it: " << messages::writeErrorText(*r.error) << '\n';
                return 2;
            }
            // outputWritten goes first so that its message appears even when r.written is already
            // false. Incomplete output gives 2, since neither 0 nor 1 could be relied on.
            if (!outputWritten(c) || !r.written) return 2;
            return r.differences == 0 ? 0 : 1;
        };
    });
}

}  // namespace vornik::cli
