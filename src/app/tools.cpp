#include "app/tools.hpp"

#include "app/dialogue_commands.hpp"
#include "app/npc_list_command.hpp"
#include "app/session.hpp"

namespace vornik {

void runTool(ToolCommand command, Session& session) {
    (void)session;
    switch (command) {
        case ToolCommand::ExportDialogue: exportDialogue(session); break;
        case ToolCommand::ImportDialogue: importDialogue(session); break;
        case ToolCommand::DetectLoops: detectLoops(session); break;
        case ToolCommand::Morrowindize: break;
        case ToolCommand::CleanupOptions: break;
        case ToolCommand::NpcList: listNpcs(session, session.npcList); break;
    }
}

}  // namespace vornik
