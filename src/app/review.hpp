#pragma once
// The review of what Morrowindize and Import changed: the changed responses listed in the review
// window (frmReview), each kept or put back as the user chooses, and the change report of the
// command line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_result.hpp"
#include "tools/response_changes.hpp"

namespace vornik {

class Session;

// How a review ended.
struct ReviewOutcome {
    bool shown = false;       // the window was shown (something changed and there is a window)
    std::size_t kept = 0;     // the changes kept
    std::size_t changed = 0;  // the changes listed
};

// Shows the changes in the session's review window, when it has one and there are any; puts the
// responses whose change is not kept back to their text before (every one after Undo All), and
// leaves in changes only those kept. Without a window everything is kept.
ReviewOutcome reviewChanges(Session& session, std::string_view heading, std::vector<ResponseChange>& changes);

// The closing line of a command after whose review nothing was kept: "-All changes to the
// responses of "NAME" have been undone." (quotedName with its quotes).
std::string undoneLine(const std::string& quotedName);

// Writes the change report to path through the replacing writer and logs "-Listed N changed
// responses in "NAME" successfully."; a path that names the data file being worked on is refused,
// and a failure is logged with its reason. Done or Failed.
CommandResult writeChangeReportTo(Session& session, const std::string& path,
                                  const std::vector<ResponseChange>& changes);

}  // namespace vornik
