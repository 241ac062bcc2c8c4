#include "app/records_command.hpp"

#include "app/dialogue_commands.hpp"
#include "app/session.hpp"
#include "tools/dialogue_import.hpp"

namespace vornik {

std::vector<HeldTag> heldTags(const Session& session) {
    std::vector<HeldTag> tags;
    for (std::size_t label : panelOrder()) {
        if (label == kTotalLabel || session.counts()[label] == 0) continue;
        const ArrayId array = countLabelArray(label);
        tags.push_back({array, std::string(arrayName(array)), session.counts()[label], isSavegameLabel(label)});
    }
    return tags;
}

bool editStoredResponse(Session& session, std::size_t index) {
    if (!session.fileLoaded() || index >= session.store.INFO.size()) return false;
    INFORecord& response = session.store.INFO[index];
    const std::string text(response->name.text.str());
    std::string edited = editResponse(session, response, text);
    // Cancel gives the text back as it was, an over-long one too: nothing changes.
    if (edited == text) return false;
    // The import's limit: a text the editor gives back longer than a response may be is cut.
    if (edited.size() > kMaxResponseLength) edited.resize(kMaxResponseLength);
    replaceResponseText(response, edited);
    session.markChanged();
    session.log.append("-Changed the response \"" + shortenedForMessage(response->inam.text) + "\" of \"" +
                       Session::fileNameOnDisk(session.CurrentFile) + "\".");
    return true;
}

}  // namespace vornik
