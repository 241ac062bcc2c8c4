#include "app/tools.hpp"

#include "app/session.hpp"

namespace vornik {

void runTool(ToolCommand command, Session& session) {
    (void)session;
    switch (command) {
        case ToolCommand::ExportDialogue: break;
        case ToolCommand::ImportDialogue: break;
        case ToolCommand::DetectLoops: break;
        case ToolCommand::Morrowindize: break;
        case ToolCommand::CleanupOptions: break;
        case ToolCommand::NpcList: break;
    }
}

}  // namespace vornik
