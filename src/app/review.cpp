/*
 * Puts a command's changed responses before the user, restores those not kept, and writes a list
 * of changes to a report file. reviewChanges builds one item per change in the same order, so the
 * window's answers are matched to the changes by index, and the caller is left with only the kept
 * ones. writeChangeReportTo takes such a list and logs how the writing ended.
 */
#include "app/review.hpp"

#include "app/session.hpp"

namespace vornik {

ReviewOutcome reviewChanges(Session& s, std::string_view heading, std::vector<ResponseChange>& changes) {
    // Starts as "not shown, all kept", for example {false, 3, 3} for three changes, which is the
    // result when there is no window or nothing to show.
    ReviewOutcome outcome{false, changes.size(), changes.size()};
    platform::ReviewWindow* window = s.platform().reviewWindow;
    if (!window || changes.empty()) return outcome;
    auto& responses = s.store.INFO;
    std::vector<platform::ReviewItem> items;
    items.reserve(changes.size());
    for (const ResponseChange& c : changes) {
        const INFORecord& r = responses[c.response];
        items.push_back({std::string(r.topic.str()),
                         r->data.value.dialogueType == 4 ? std::string("Journal Entry") : std::string(r->onam.text),
                         c.before, std::string(r->name.text), true});
    }
    // False undoes every change, whatever the items' own keep flags say.
    const bool keep = window->review(heading, items);
    outcome.shown = true;
    std::vector<ResponseChange> kept, undone;
    for (std::size_t i = 0; i < changes.size(); ++i)
        (keep && items[i].keep ? kept : undone).push_back(std::move(changes[i]));
    undoChanges(responses, undone);
    outcome.kept = kept.size();
    changes = std::move(kept);
    return outcome;
}

std::string undoneLine(const std::string& quotedName) {
    return "-All changes to the responses of " + quotedName + " have been undone.";
}

CommandResult writeChangeReportTo(Session& s, const std::string& path, const std::vector<ResponseChange>& changes) {
    const std::string failed = "-An error occured while writing the change report.";
    if (isCurrentDataFile(s, path)) {
        s.platform().messages.show(overDataFileMessage(s), messages::kTitle, platform::Buttons::OK,
                                   platform::Icon::Exclamation);
        s.log.append(failed);
        return CommandResult::Failed;
    }
    platform::ReplacingFileSink sink;
    // The chain stops at the first failure, so commit is reached only after the whole report has
    // been written.
    if (!(sink.open(path) && writeChangeReport(s.store.INFO, changes, sink, s.codePage) && sink.commit())) {
        s.log.append(failed);
        if (const platform::FileError e = sink.error()) s.log.append(writeFailureLine(e));
        return CommandResult::Failed;
    }
    s.log.append("-Listed " + std::to_string(changes.size()) + " changed responses in \"" +
                 Session::fileNameOnDisk(path) + "\" successfully.");
    return CommandResult::Done;
}

}  // namespace vornik
