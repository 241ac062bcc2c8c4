/*
 * Changes a TES3 header in one of two places. On disk, a header is read together with its file's
 * image, its record is patched in memory and written out, followed by the rest of the image. In
 * the session, the store's first TES3 record is shown in a dialog and the changed values are put
 * into the store, for a later save to write. Both ways refuse to edit a savegame or to take values
 * too long for their fields, and failures are shown in message boxes.
 */
#include "app/header_command.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

#include "app/header_window.hpp"
#include "app/session.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "store/file_reader.hpp"

namespace vornik {
namespace {

using messages::kTitle;

void showError(Session& session, const std::string& text) {
    session.platform().messages.show(text, kTitle, platform::Buttons::OK, platform::Icon::Exclamation);
}

// The files of a folder as the header's master look-up takes them.
std::vector<FolderFile> folderFiles(const std::string& folder, platform::FileError& error) {
    std::vector<FolderFile> files;
    // A failure is told through error alone: callers test that and not an empty list, since a
    // folder without files is no failure.
    for (platform::FolderEntry& e : platform::filesInFolder(folder, error)) files.push_back({std::move(e.name), e.size});
    return files;
}

// What an edit of only changed values changes, for the log: "author, description, file type,
// 2 master sizes".
std::string changedParts(const HeaderEdit& changes) {
    std::string parts;
    // Puts the separator before every part but the first: an author and two sizes give "author, 2
    // master sizes".
    auto add = [&](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    if (changes.author) add("author");
    if (changes.description) add("description");
    if (changes.fileType) add("file type");
    // The list has a place for each master, set or not, so its length is not the number of
    // changes: of four places with two set, 2 is reported.
    const auto sizes = std::count_if(changes.masterSizes.begin(), changes.masterSizes.end(),
                                     [](const auto& s) { return s.has_value(); });
    if (sizes == 1) add("1 master size");
    if (sizes > 1) add(std::to_string(sizes) + " master sizes");
    return parts;
}

}  // namespace

std::optional<HeaderFile> readHeaderFile(Session& session, const std::string& path) {
    HeaderFile file;
    file.path = path;
    // Holds the first failure and also steers the steps below: the header is parsed only while
    // this is empty, and the file is returned only if it still is after that.
    std::string reason;
    try {
        if (platform::loadFileImage(path, file.image) != platform::ImageStatus::Loaded) reason = file.image.error.reason;
    } catch (const std::bad_alloc&) {
        reason = platform::systemErrorText(ENOMEM);
    }
    if (reason.empty()) {
        file.read = readImageHeader(file.bytes());
        if (!file.read.ok()) reason = std::string(imageHeaderProblem(file.read.status));
    }
    if (!reason.empty()) {
        showError(session, "The header of \"" + path + "\" could not be read: " + reason + ".");
        return std::nullopt;
    }
    return file;
}

bool isSavegameHeader(const PluginHeader& header, const std::string& path) {
    // Either sign is enough: type 32 under an .esp name counts as a savegame, and so does an .ess
    // name with another type.
    return header.fileType == kSavegameType || endsWithNoCase(path, ".ess");
}

// The outer optional is empty only when the folder could not be read. A master whose size is not
// known is an empty place inside the list, which is no failure.
std::optional<std::vector<std::optional<std::uint64_t>>> masterSizesInFolder(Session& session,
                                                                            const PluginHeader& header,
                                                                            const std::string& folder) {
    platform::FileError error;
    const std::vector<FolderFile> files = folderFiles(folder, error);
    if (error) {
        showError(session, "The folder \"" + folder + "\" could not be read: " + error.reason + ".");
        return std::nullopt;
    }
    return masterFileSizes(header, files, session.codePage);
}

// The refusals come before the sink is opened, so they never touch the target. The parameter
// written is set only on success and keeps its old value otherwise.
bool writePatchedHeader(Session& session, const HeaderFile& file, const HeaderEdit& edit, const std::string& out,
                        PluginHeader& written) {
    const std::string nothing = " Nothing has been written.";
    if (isSavegameHeader(file.read.header, file.path)) {
        showError(session, "\"" + file.path + "\" is a savegame: its header is shown but not edited." + nothing);
        return false;
    }
    if (std::optional<std::string> why = editTooLong(edit, session.codePage)) {
        showError(session, *why + nothing);
        return false;
    }
    const std::optional<Bytes> record = patchHeaderRecord(file.bytes(), file.read, edit);
    // The file's bytes come from its image: a file another program cut under it gave zeros in
    // their place.
    auto changed = [&] {
        if (!file.image.changed()) return false;
        showError(session, messages::changedWhileReadMessage(Session::shownName(file.path)) + nothing);
        return true;
    };
    // Asked before the missing record is reported: zeros in a cut file can make the masters seem
    // lost, and the change is then the true reason.
    if (changed()) return false;
    if (!record) {
        showError(session, "The masters of \"" + file.path + "\" cannot be found where its header holds them." + nothing);
        return false;
    }
    platform::ReplacingFileSink replacing;
    FileSink& sink = session.platform().sink ? *session.platform().sink : replacing;
    // The second piece starts where the old record ended, whatever the length of the new one: with
    // a recordSize of 400, it runs from byte 400 of the old file to its end. Both pieces are only
    // views, so the record and the image must outlive the write.
    const std::array<std::string_view, 2> pieces{std::string_view(*record),
                                                 file.bytes().substr(file.read.recordSize)};
    const bool piecesWritten = sink.open(out) && sink.writePieces(pieces);
    // Comes before the write's own result is judged, because lost pages can be what made it fail,
    // and before the commit, because a write that went well may have copied zeros.
    if (changed()) {
        sink.abort();
        return false;
    }
    if (!piecesWritten || !sink.commit()) {
        const FileError e = sink.error();
        sink.abort();
        showError(session, "\"" + out + "\" could not be written: " + (e ? e.reason : std::string("failed")) + "." +
                               nothing);
        return false;
    }
    // Read from the patched bytes and not put together from the edit, so the caller sees what the
    // file now holds.
    written = readImageHeader(*record).header;
    return true;
}

void editHeader(Session& session) {
    if (!session.fileLoaded() || session.store.TES3.empty()) return;
    TES3Record& record = session.store.TES3.front();
    const std::string name = Session::fileNameOnDisk(session.CurrentFile);
    const std::optional<PluginHeader> header = headerOf(record);
    if (!header) {
        showError(session, "The header of \"" + name + "\" holds no HEDR subrecord of 300 bytes: it cannot be shown.");
        return;
    }
    platform::HeaderWindow* window = session.platform().headerWindow;
    if (!window) return;

    platform::HeaderDialogFields fields;
    fields.fileName = name;
    fields.header = *header;
    fields.readOnly = isSavegameHeader(*header, session.CurrentFile);
    fields.codePage = session.codePage;
    // The data folder goes first, then the loaded file's own folder. When neither gives a name,
    // the current folder is searched.
    fields.folder = !session.dataFolder.empty() ? session.dataFolder : folderOf(session.CurrentFile);
    if (fields.folder.empty()) fields.folder = ".";
    platform::FileError error;
    const std::vector<FolderFile> files = folderFiles(fields.folder, error);
    // Unlike in masterSizesInFolder, an unreadable folder does not stop the command: the dialog
    // still opens and is given the reason.
    if (error) fields.folderProblem = error.reason;
    fields.found = masterFileSizes(*header, files, session.codePage);

    if (!window->show(fields) || fields.readOnly) return;
    // The dialog keeps its values within their fields; a window that did not is refused here.
    if (std::optional<std::string> why = editTooLong(fields.edit, session.codePage)) {
        showError(session, *why);
        return;
    }
    // Compared with the header as it was shown, so a value typed in again unchanged drops out. An
    // OK that altered nothing ends here, without marking the store as changed.
    const HeaderEdit changes = changesFrom(*header, fields.edit);
    if (changes.empty()) return;
    applyEdit(record, changes);
    session.markChanged();
    if (changes.fileType) session.keepHeaderFileType();
    session.log.append("-Changed the header of \"" + name + "\": " + changedParts(changes) + ".");
}

}  // namespace vornik
