/*
 * Writes the strings of the loaded store to a CSV file and applies such a file back to the
 * records. In each direction one function asks for the path in the shared dialog and hands it to a
 * second one, which works from a request and can be called directly when the path is known. The
 * export logs its own success; the import returns its outcome, and importStrings turns that into
 * the log line and the notes, so a direct caller of importStringsFrom has to report success
 * itself. An import changes the store alone and marks the session, so the data file stays as it is
 * until a save.
 */
#include "app/strings_commands.hpp"

#include <cerrno>
#include <new>
#include <optional>

#include "app/dialogue_commands.hpp"
#include "app/header_command.hpp"
#include "app/messages.hpp"
#include "app/session.hpp"
#include "platform/file_image.hpp"
#include "platform/files.hpp"
#include "tools/dialogue_import.hpp"
#include "tools/header.hpp"

namespace vornik {
namespace {

using platform::Buttons;
using platform::Icon;

using messages::kTitle;

std::string quotedFileName(const std::string& path) { return "\"" + Session::fileNameOnDisk(path) + "\""; }

// A strings CSV read from a file: the file's bytes, which the rows' fields view, and the rows.
struct StringsFile {
    // Stands before csv so that it is destroyed after the rows that point into it. Replacing the
    // image while csv is in use would leave the fields dangling.
    platform::FileImage image;
    StringsCsv csv;
};

// Reads a strings CSV from path; the message that says why not when it cannot be read or is
// none.
std::optional<std::string> readStringsFile(const std::string& path, StringsFile& file) {
    std::string reason;
    try {
        if (platform::loadFileImage(path, file.image) != platform::ImageStatus::Loaded) reason = file.image.error.reason;
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary reason text, so the caller reports it like a
        // failed read instead of meeting an exception.
        reason = platform::systemErrorText(ENOMEM);
    }
    if (!reason.empty()) return messages::cannotReadMessage(path, reason);
    const std::string_view text =
        file.image.bytes ? std::string_view(file.image.bytes.get(), file.image.size) : std::string_view();
    if (const auto error = readStringsCsv(text, file.csv)) return messages::csvLineMessage(path, error->line, error->what);
    return std::nullopt;
}

// Judged from the first TES3 record together with the current file's name; a store without a
// header, or with one that cannot be decoded, counts as no savegame.
bool isSavegame(const Session& s) {
    if (s.store.TES3.empty()) return false;
    const std::optional<PluginHeader> header = headerOf(s.store.TES3.front());
    return header && isSavegameHeader(*header, s.CurrentFile);
}

}  // namespace

// The arrays to decode for a command that only reads strings. A session opened with this set holds
// its other records merely as counts and must not be saved.
ArraySet stringsArrays() {
    ArraySet set = headerArrays();
    for (Tag tag : stringRecordTags()) set.set(static_cast<std::size_t>(arrayForTag(tag)));
    return set;
}

CommandResult exportStrings(Session& s) {
    const std::string chosen =
        s.chooseFile({true, platform::FileDialogRequest::kOverwritePrompt, kStringsFilter, ".csv", true, {}});
    if (chosen.empty()) return CommandResult::Cancelled;
    return exportStringsTo(s, StringsExportRequest{chosen, {}, {}});
}

CommandResult exportStringsTo(Session& s, const StringsExportRequest& request) {
    if (request.path.empty()) return CommandResult::Cancelled;
    // The second log line appears only when a file error is passed; refusals and unreadable CSVs
    // leave it at the default and log the general line alone.
    auto fail = [&](const std::string& message, const FileError& failure = {}) {
        s.platform().messages.show(message, kTitle, Buttons::OK, Icon::Exclamation);
        s.log.append("-An error occured during strings exporting.");
        if (failure) s.log.append(writeFailureLine(failure));
        return CommandResult::Failed;
    };
    if (isCurrentDataFile(s, request.path)) return fail(overDataFileMessage(s));
    // Declared at function level because options.previous points at its rows until the writing is
    // over.
    StringsFile previous;
    if (!request.previous.empty())
        if (std::optional<std::string> why = readStringsFile(request.previous, previous))
            return fail(*why + messages::kNothingExported);

    StringsExportOptions options;
    options.page = s.codePage;
    options.types = request.types;
    options.previous = request.previous.empty() ? nullptr : &previous.csv;
    StringsExportCounts counts;
    // Through the replacing writer: a failure leaves a file of that name as it was.
    platform::ReplacingFileSink sink;
    // The steps stop at the first that fails, so commit puts the file in place only after every
    // row was written.
    if (!sink.open(request.path) || !writeStringsCsv(s.store, options, sink, counts) || !sink.commit())
        return fail(messages::kOperationError, sink.error());
    std::string line = "-Exported " + std::to_string(counts.rows) + " strings from " + quotedFileName(s.CurrentFile) +
                       " successfully.";
    if (options.previous)
        line += " Against " + quotedFileName(request.previous) + ": " + std::to_string(counts.kept) + " kept, " +
                std::to_string(counts.changed) + " changed, " + std::to_string(counts.added) + " new.";
    s.log.append(line);
    return CommandResult::Done;
}

StringsImportResult importStringsFrom(Session& s, const StringsImportRequest& request) {
    StringsImportResult result;
    if (trimBlanks(request.path).empty()) {
        result.result = CommandResult::Cancelled;
        return result;
    }
    auto fail = [&](const std::string& message) {
        s.platform().messages.show(message + messages::kNothingImported, kTitle, Buttons::OK, Icon::Exclamation);
        s.log.append("-An error occured during strings importing.");
        result.result = CommandResult::Failed;
        return result;
    };
    if (isSavegame(s)) return fail(messages::savegameStringsMessage(Session::fileNameOnDisk(s.CurrentFile)));
    StringsFile file;
    if (std::optional<std::string> why = readStringsFile(request.path, file)) return fail(*why);

    OverLongQuestion question(s, request.overLong);
    StringsImportOptions options;
    options.page = s.codePage;
    options.strict = request.strict;
    // Unless keepLong is set, whatever the question returns is still cut to the limit: an answer
    // of kMaxResponseLength + 3 bytes loses its last 3.
    options.overLong = [&](const INFORecord& response, Bytes text) {
        if (request.keepLong) return text;
        text = question(response, std::move(text));
        if (text.size() > kMaxResponseLength) text.resize(kMaxResponseLength);
        return text;
    };
    result.outcome = importStrings(s.store, file.csv, options);
    const StringsImportOutcome& o = result.outcome;
    switch (o.status) {
        case StringsImportOutcome::Status::Unholdable: {
            if (o.failure.invalid) return fail(messages::notUtf8InRowMessage(request.path, o.row));
            std::string shown;
            appendUtf8Character(o.failure.character, shown);
            return fail(messages::unheldInRowMessage(request.path, o.row, shown, codePointName(o.failure.character),
                                                     charsetName(s.codePage)));
        }
        case StringsImportOutcome::Status::NotApplied: result.result = CommandResult::Cancelled; break;
        case StringsImportOutcome::Status::Applied:
            // With 0 rows applied the import still counts as done, but the session is not marked,
            // so Close has nothing new to ask about.
            if (o.applied > 0) s.markChanged();
            result.result = CommandResult::Done;
            break;
    }
    return result;
}

CommandResult importStrings(Session& s) {
    using Request = platform::FileDialogRequest;
    const std::string chosen =
        s.chooseFile({false, Request::kFileMustExist | Request::kHideReadOnly, kStringsFilter, ".csv", true, {}});
    if (trimBlanks(chosen).empty()) return CommandResult::Cancelled;
    const StringsImportResult r = importStringsFrom(s, StringsImportRequest{chosen});
    // A failure has already been shown and logged by importStringsFrom; reporting it here would
    // repeat it.
    if (r.result != CommandResult::Done) return r.result;
    const StringsImportOutcome& o = r.outcome;
    s.log.append("-Imported strings from " + quotedFileName(chosen) + ": " + importCountsText(o) + ".");
    if (!o.notes.empty()) {
        std::string details;
        for (const std::string& note : o.notes) details += (details.empty() ? "" : "\r\n") + note;
        // The number in the message is summed from the counters, not taken from the notes: 2
        // outdated, 1 unmatched and 0 refused give 3.
        s.platform().messages.showWithDetails(
            messages::stringsNotesMessage(Session::fileNameOnDisk(chosen), o.outdated + o.unmatched + o.refused),
            details, kTitle, Buttons::OK, Icon::Information);
    }
    return CommandResult::Done;
}

}  // namespace vornik
