/*
 * Hands a ToolCommand to the function that carries it out and returns when that function does.
 * runTool gives nothing back: a CommandResult from a command is dropped here.
 */
#include "app/tools.hpp"

#include "app/cleanup_command.hpp"
#include "app/dialogue_commands.hpp"
#include "app/header_command.hpp"
#include "app/npc_list_command.hpp"
#include "app/session.hpp"
#include "app/strings_commands.hpp"

namespace vornik {

void runTool(ToolCommand command, Session& session) {
    (void)session;
    // There is no default case, so a new ToolCommand value needs a case here; without one its
    // button does nothing.
    switch (command) {
        case ToolCommand::ExportDialogue: exportDialogue(session); break;
        case ToolCommand::ImportDialogue: importDialogue(session); break;
        case ToolCommand::DetectLoops: detectLoops(session); break;
        case ToolCommand::Morrowindize: morrowindize(session); break;
        case ToolCommand::CleanupOptions: showCleanupOptions(session); break;
        case ToolCommand::NpcList: listNpcs(session, session.npcList); break;
        case ToolCommand::EditHeader: editHeader(session); break;
        case ToolCommand::ExportStrings: exportStrings(session); break;
        case ToolCommand::ImportStrings: importStrings(session); break;
    }
}

}  // namespace vornik
