// dump: Open, then every record's fields, one line each, on the standard output.

#include <memory>
#include <ostream>

#include "cli/cli.hpp"
#include "tools/dump.hpp"

namespace vornik::cli {

void addDumpCommand(CLI::App& app, Action& action) {
    struct Args {
        CommonOptions common;
        std::string in;
        std::vector<std::string> types;
        std::optional<std::string> id, match;
    };
    auto args = std::make_shared<Args>();
    CLI::App* cmd = app.add_subcommand(
        "dump", "Open FILE and print every field of every record, in the order Save writes them: "
                "TAG<TAB>INDEX<TAB>ID<TAB>FIELD<TAB>VALUE");
    cmd->add_option("FILE", args->in, "The data file")->required();
    cmd->add_option("--type", args->types, "Only records of this tag (NPC_, INFO, ...); may be given more than once")
        ->check([](const std::string& t) { return t.size() == 4 ? std::string() : "a tag is four characters"; });
    cmd->add_option("--id", args->id, "Only records whose ID is TEXT, letter case ignored");
    cmd->add_option("--match", args->match, "Only records with a text that contains TEXT, letter case ignored");
    addCommonOptions(*cmd, args->common);
    cmd->callback([args, &action] {
        action = [args](Console& c) {
            applyCommon(c, args->common);
            DumpOptions o;
            o.page = c.session.codePage;
            for (const std::string& t : args->types) o.types.push_back(tagOf(t));
            // The texts as typed (UTF-8), in the file's code page like the texts they are compared with.
            for (auto [option, text, into] : {std::tuple{"--id", &args->id, &o.id}, std::tuple{"--match", &args->match, &o.match}}) {
                if (!*text) continue;
                std::string why;
                *into = argumentInCodePage(**text, o.page, why);
                if (!*into) {
                    c.err << "vornik-cli: " << option << ": " << why << '\n';
                    return 2;
                }
            }
            if (!c.session.openPath(openRequest(args->common, args->in))) return 1;
            dumpRecords(c.session.store, o, [&](std::string_view piece) {
                c.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                return static_cast<bool>(c.out);
            });
            // The fields printed are read from the file's image as they are printed.
            return outputWritten(c) && inputIntact(c) ? 0 : 1;
        };
    });
}

}  // namespace vornik::cli
