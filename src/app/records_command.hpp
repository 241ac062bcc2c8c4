#pragma once
// What the records window (View, "Records...") asks of the session: the tags the loaded file
// holds with the counts the main window shows, and "Edit Response...", which opens a response in
// the response editor and keeps what it gives back. The window reads the records themselves
// through tools/record_browse.hpp.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/store.hpp"

namespace vornik {

class Session;

// One entry of the window's tag list.
struct HeldTag {
    ArrayId array = ArrayId::TES3;
    std::string name;         // "ACTI", …; "Unknown" for the records of unknown tags
    std::uint64_t count = 0;  // as the count panel shows it
    bool savegame = false;    // a savegame-only tag, drawn in the panel's dark red
};

// The arrays of the loaded file that hold records, in the count panel's reading order (the
// savegame-only tags after WEAP, Unknown last), each with the session's count.
std::vector<HeldTag> heldTags(const Session& session);

// "Edit Response...": shows the response at index of the INFO array in the response editor (as
// the import does: the speaker, or that it is a journal entry, and the topic) and replaces its
// text under the size rule with what comes back, cut to the import's 512 characters. Returns
// whether the text changed; a change is logged and counts as a change not yet saved. Cancel
// changes nothing, also when the text was over-long already.
bool editStoredResponse(Session& session, std::size_t index);

}  // namespace vornik
