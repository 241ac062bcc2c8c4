#pragma once
// The NPC list command of the main window (cmdList, mnuList, Ctrl+L): asks for the output file
// and the cell text, writes the list of the NPCs placed in the matching cells, and logs what it
// did.

#include <string>

#include "app/command_result.hpp"
#include "app/npc_list_controls.hpp"
#include "app/session.hpp"
#include "tools/npc_list.hpp"

namespace vornik {

// The format written: the first selected of optPHP, optPure, optHTML; plain text when none is.
npclist::Format npcListFormat(const NpcListControls& controls);

struct NpcListSettings {
    std::string downloadPage{npclist::kDefaultDownloadPage};  // the HTML page's link
};

// The NPC list's result: Done when the file was written with at least one NPC, NothingFound when
// it was written and no NPC matched, Cancelled when the file has no cells or NPCs or the dialog or
// the input box was cancelled, Failed after an error while writing (the file holds what was
// written before it).

// What the list is made of, once asked for: the file to write and the text the cell names must
// contain (with case).
struct NpcListRequest {
    std::string path;
    std::string cellText;
};

// The window's command: asks for the file in the shared dialog and for the cell text in the input
// box, then lists as below.
CommandResult listNpcs(Session& session, const NpcListControls& controls, const NpcListSettings& settings = {});
// Lists the NPCs of the cells matching request.cellText into request.path; an empty path or text
// stops, as a cancelled dialog or input box does.
CommandResult listNpcs(Session& session, const NpcListControls& controls, const NpcListRequest& request,
                        const NpcListSettings& settings = {});

}  // namespace vornik
