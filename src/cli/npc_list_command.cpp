// npc-list: Open, then the main window's NPC list command with the output file, the cell text,
// the format and "Export Clones" taken from the command line.

#include <memory>

#include "app/npc_list_command.hpp"
#include "cli/cli.hpp"

namespace vornik::cli {

void addNpcListCommand(CLI::App& app, Action& action) {
    struct Args {
        CommonOptions common;
        std::string in, out, cell, format = "text", textEncoding = "native";
        bool clones = false;
    };
    auto args = std::make_shared<Args>();
    CLI::App* cmd = app.add_subcommand(
        "npc-list", "Open FILE and write to OUT the NPCs placed in the cells whose names contain TEXT");
    cmd->add_option("FILE", args->in, "The data file")->required();
    cmd->add_option("OUT", args->out, "The list to write (- for the standard output)")->required();
    cmd->add_option("--cell", args->cell, "Any part of the cell names, with case")->required();
    cmd->add_option("--format", args->format, "text (the default), phpbb or html")
        ->check(CLI::IsMember({"text", "phpbb", "html"}));
    cmd->add_flag("--clones", args->clones, "List clones too (guards, cattle and the like)");
    addCommonOptions(*cmd, args->common);
    addTextEncodingOption(*cmd, args->textEncoding);
    cmd->callback([args, &action] {
        action = [args](Console& c) {
            applyCommon(c, args->common);
            if (!c.session.openPath(openRequest(args->common, args->in, npcListArrays()))) return 1;
            NpcListControls controls;
            controls.optPure = args->format == "text";
            controls.optHTML = args->format == "html";
            controls.optPHP = args->format == "phpbb";
            controls.chkClones = args->clones;
            // The cell text as typed (UTF-8), in the file's code page like the names it is matched with.
            std::string why;
            const std::optional<std::string> cell = argumentInCodePage(args->cell, c.session.codePage, why);
            if (!cell) {
                c.err << "vornik-cli: --cell: " << why << '\n';
                return 2;
            }
            c.session.textEncoding = textEncodingNamed(args->textEncoding);
            CommandResult r = listNpcs(c.session, controls, NpcListRequest{args->out, *cell});
            return r == CommandResult::Done || r == CommandResult::NothingFound ? 0 : 1;
        };
    });
}

}  // namespace vornik::cli
