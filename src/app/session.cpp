/*
 * Keeps the data file being worked on and carries out opening, saving and closing it, with the
 * questions, messages and log lines that go with each. Opening reads into a separate store and,
 * only on success, replaces the store, the file image input_, CurrentFile and the counts; saving
 * hands the store, that image and the shown total to writeFile. The unsaved_ flag guards the loss
 * of edits: open, close and exit go through offerToSave first, while openPath replaces the file
 * without asking. Free functions beside the class word read failures and place the count panel's
 * labels.
 */
#include "app/session.hpp"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <memory>
#include <new>

#include "app/file_reading.hpp"
#include "app/file_writing.hpp"
#include "app/messages.hpp"

namespace vornik {
namespace {

// The content files of the open-source engine come last in both, so that the indexes of the
// others stay.
constexpr const char* kOpenFilter =
    "Elder Scrolls Data File (*.ESP, *.ESM, *.ESS, *.ESD)|*.ESM;*.ESP;*.ESS;*.ESD|Elder Scrolls Master File "
    "(*.ESM)|*.ESM;|Elder Scrolls Plugin File (*.ESP)|*.ESP|Elder Scrolls Save File (*.ESS)|*.ESS| All Files "
    "(*.*)| *.*"
    "|OpenMW Content Files (*.omwaddon;*.omwgame)|*.omwaddon;*.omwgame";
// saveAs picks the plugin entry by its place: indexes count from 1, so its filterIndex 2 is the
// second pair of description and pattern here.
constexpr const char* kSaveFilter =
    "Elder Scrolls Master File (*.ESM)|*.ESM;|Elder Scrolls Plugin File (*.ESP)|*.ESP|Elder Scrolls Save File "
    "(*.ESS)|*.ESS|Elder Scrolls Module (*.ESD)|*.ESD| All Files (*.*)| *.*"
    "|OpenMW Content Files (*.omwaddon;*.omwgame)|*.omwaddon;*.omwgame";

using messages::kTitle;

// Names the file, the byte offset, the record and, when known, the subrecord.
std::string formatErrorMessage(const FormatError& e, const std::string& fileName) {
    // A tag of 0 means the place is not known that closely, and its part is left out. With both
    // tags the text reads like: at byte offset 1234 in the record "CELL", subrecord "NAME".
    std::string where = "at byte offset " + std::to_string(e.offset());
    if (e.recordTag() != 0) where += " in the record \"" + tagText(e.recordTag()) + "\"";
    if (e.subrecordTag() != 0) where += ", subrecord \"" + tagText(e.subrecordTag()) + "\"";
    return "The file \"" + fileName + "\" could not be read: " + std::string(e.what()) + " (" + where + ").";
}

// What went wrong beyond what the reader's status says.
enum class ReadTrouble { None, Changed, Folder, Empty };

// The order decides which reason wins: an empty file was read without error, so it is tested
// before the status, and a change during the read outranks whatever error it led to.
ReadTrouble troubleOf(const FileRead& read, bool empty) {
    if (empty) return ReadTrouble::Empty;
    if (read.changed) return ReadTrouble::Changed;
    // On some systems a folder can be opened like a file and only the read fails, with EISDIR, so
    // this is looked for under CannotRead.
    if (read.result.status == ReadResult::Status::CannotRead && read.result.fileError.number == EISDIR)
        return ReadTrouble::Folder;
    return ReadTrouble::None;
}

// Why a read failed, as a sentence: the system's reason, or what is wrong with the file; empty
// when the user stopped the read.
std::string readFailureWhy(const FileRead& read, bool empty) {
    if (empty) return messages::kEmptyFile;
    const ReadResult& r = read.result;
    switch (r.status) {
        case ReadResult::Status::CannotOpen:
        case ReadResult::Status::CannotRead:
        case ReadResult::Status::OutOfMemory: return r.fileError ? r.fileError.reason + "." : std::string();
        case ReadResult::Status::NotDataFile: return messages::kNotDataFile;
        case ReadResult::Status::Damaged: return messages::kDamaged;
        case ReadResult::Status::Refused: return r.refusal + ".";
        // Also reached for InvalidName, for which openPath shows a message of its own; the empty
        // text then keeps the reason line out of the log.
        default: return {};
    }
}

// The message shown when a read failed, with its reason; empty for none.
std::string readFailureMessage(const FileRead& read, bool empty, const std::string& fileName) {
    switch (troubleOf(read, empty)) {
        case ReadTrouble::Changed: return messages::changedWhileReadMessage(fileName);
        case ReadTrouble::Folder: return messages::kFolder;
        case ReadTrouble::Empty: return messages::kEmptyFile;
        case ReadTrouble::None: break;
    }
    const ReadResult& r = read.result;
    switch (r.status) {
        case ReadResult::Status::CannotOpen: return messages::cannotOpenMessage(readFailureWhy(read, empty));
        case ReadResult::Status::CannotRead:
        case ReadResult::Status::NotDataFile:
        case ReadResult::Status::Refused: return messages::cannotReadMessage(readFailureWhy(read, empty));
        // The Damaged status must come with r.damage set, as it is dereferenced here without a
        // test.
        case ReadResult::Status::Damaged: return formatErrorMessage(*r.damage, fileName);
        case ReadResult::Status::OutOfMemory: return messages::kNoMemoryToRead;
        default: return {};
    }
}

// The log line after "-Failed reading": the file's path and why; empty when the user stopped the
// read.
std::string readFailureLine(const FileRead& read, bool empty, const std::string& path) {
    const std::string why = readFailureWhy(read, empty);
    if (why.empty()) return {};
    const FileError& e = read.result.fileError;
    // The path in the system's error is preferred, since it names the file that the failing call
    // was about; an empty file has no such error to go by.
    return "-" + (e && !empty ? e.path : path) + ": " + why;
}

// Whether two paths end in the same extension (what follows the last dot of the name), letter
// case ignored; two names without one count as the same.
bool sameExtension(const std::string& a, const std::string& b) {
    auto extension = [](const std::string& p) {
        // The folder is cut off first, so that a dot in a folder name is not taken for an
        // extension: "mods.v2/readme" has none. Without a slash, npos + 1 wraps to 0 and the whole
        // path is the name.
        const std::string name = p.substr(p.find_last_of("/\\") + 1);
        const auto dot = name.find_last_of('.');
        std::string e = dot == std::string::npos ? std::string() : name.substr(dot);
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which bytes above 127 would be where char is signed.
        std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
        return e;
    };
    return extension(a) == extension(b);
}

}  // namespace

// Reverses panelSlot by searching the store order. An index that no array maps to gives Unknown,
// so callers must deal with kTotalLabel before they ask.
ArrayId countLabelArray(std::size_t index) {
    for (ArrayId id : storeOrder())
        if (panelSlot(id) == index) return id;
    return ArrayId::Unknown;
}

std::string countLabelCaption(std::size_t index) {
    if (index == kUnknownLabel) return "Unknown:";
    if (index == kTotalLabel) return "Total:";
    return std::string(arrayName(countLabelArray(index))) + ":";
}

std::array<std::size_t, kCountLabels> panelOrder() {
    std::array<std::size_t, kCountLabels> order{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kCountLabels; ++i)
        if (i != kUnknownLabel && i != kTotalLabel) order[n++] = i;
    // These two are skipped in the loop and put at the end, whatever their own indexes are, which
    // fills the array exactly.
    order[n++] = kUnknownLabel;
    order[n++] = kTotalLabel;
    return order;
}

std::size_t panelRows() {
    constexpr std::size_t tags = kCountLabels - 2;  // all but Unknown and Total
    // Division rounded up, so that a partly filled last column still gets its rows: 10 tags in 4
    // columns would give (10 + 3) / 4 = 3 rows.
    return (tags + kPanelColumns - 1) / kPanelColumns;
}

PanelCell panelCell(std::size_t index) {
    // Both closing labels get the row just below the tags, which the tag labels cannot reach
    // because their row is a remainder of panelRows().
    if (index == kUnknownLabel || index == kTotalLabel) return {0, panelRows()};
    const auto order = panelOrder();
    const auto at = static_cast<std::size_t>(std::find(order.begin(), order.end(), index) - order.begin());
    // The tags run down one column before the next begins: with 3 rows, position 4 gives {1, 1},
    // the second column and second row.
    return {at / panelRows(), at % panelRows()};
}

bool isSavegameLabel(std::size_t index) {
    // The savegame-only arrays follow the unknown array in store order.
    return index != kUnknownLabel && index != kTotalLabel && countLabelArray(index) > ArrayId::Unknown;
}

bool isCurrentDataFile(const Session& session, const std::string& path) {
    // With no file open CurrentFile is empty and no path counts as current, so sameFile is not
    // asked about an empty name.
    return !session.CurrentFile.empty() && platform::sameFile(path, session.CurrentFile);
}

std::string overDataFileMessage(const Session& session) {
    return "The file chosen is the data file being worked on (\"" + Session::fileNameOnDisk(session.CurrentFile) +
           "\"). Nothing has been written: choose another file.";
}

void runCommand(Session& session, const std::function<void()>& command) {
    auto& messages = session.platform().messages;
    // bad_alloc derives from std::exception, so its handler has to stand first to be reached.
    // Exceptions of other types, such as a command's own error struct, pass through and must be
    // caught by the command itself.
    try {
        command();
    } catch (const std::bad_alloc&) {
        messages.show(messages::kOutOfMemory, kTitle, platform::Buttons::OK, platform::Icon::Critical);
    } catch (const std::exception& e) {
        messages.show(messages::commandFailedMessage(e.what()), kTitle, platform::Buttons::OK, platform::Icon::Critical);
    }
}

std::string writeFailureLine(const platform::FileError& e) {
    return "-Could not write \"" + e.path + "\": " + e.reason + ".";
}

std::string trimBlanks(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(' ');
    // Only spaces are trimmed, not tabs or line ends. For "  a b " b is 2 and e is 4, so 3
    // characters are taken: "a b".
    return s.substr(b, e - b + 1);
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Session::formatSeconds(std::int64_t ms) {
    if (ms < 0) ms = 0;
    // The decimal sign follows the C locale, with a full stop when the locale gives none: 1234 ms
    // becomes "1.234" or "1,234".
    const char* point = std::localeconv()->decimal_point;
    std::string frac = std::to_string(ms % 1000);
    // Pads the thousandths to three digits, without which 5 ms would read as "0.5" instead of
    // "0.005". The remainder is at most 999, so the subtraction cannot go below zero.
    frac.insert(0, 3 - frac.size(), '0');
    return std::to_string(ms / 1000) + (point && *point ? point : ".") + frac;
}

std::string Session::fileNameOnDisk(const std::string& path) { return platform::fileNameOnDisk(path); }

std::string Session::shownName(const std::string& path) {
    std::string name = fileNameOnDisk(path);
    // Falls back to the last part of the path as given when no name comes back from the disk, so
    // that messages and log lines have a name to show.
    return name.empty() ? path.substr(path.find_last_of("/\\") + 1) : name;
}

void Session::zeroCounts() { counts_.fill(0); }

void Session::showCounts(std::uint32_t total) {
    // The total is passed in and not summed from the arrays, because the reader may report a total
    // that differs from the number of records it read.
    for (ArrayId id : storeOrder()) counts_[panelSlot(id)] = store.count(id);
    counts_[kTotalLabel] = total;
}

std::uint32_t Session::totalShown() const { return static_cast<std::uint32_t>(counts_[kTotalLabel]); }

// Returns the milliseconds taken, or -1 when the write did not succeed; 0 is a success, so callers
// test for less than zero. failureLine is filled only when there is a reason to log, and stays as
// it was when the user declines the savegame warning.
std::int64_t Session::write(const std::string& path, YesNoPolicy savegameWarning, std::uint32_t total,
                             std::string& failureLine) {
    if (fileTypeForPath(path) == 32) {
        platform::Answer a = ask(
            platform_.messages, answerOf(savegameWarning),
            messages::kSavegameWarning,
            kTitle, platform::Buttons::YesNo, platform::Icon::None);
        if (a != platform::Answer::Yes) return -1;
    }
    // Taken after the savegame question, so the time the user needs to answer is not counted as
    // writing time.
    const std::uint32_t start = platform_.ticks.now();
    // The image of the file that was read goes along, and the writer can answer InputChanged when
    // that file is no longer what it was.
    WriteResult r = writeFile(path, store, total, platform_.sink, fileTypeFor(path), &input_);
    if (r.error)
        platform_.messages.show(messages::writeErrorText(*r.error), kTitle, platform::Buttons::OK,
                                r.error->kind() == WriteError::Kind::Warning ? platform::Icon::Exclamation
                                                                             : platform::Icon::None);
    // A changed input is reported in a message here as well as in the log line; other failures
    // give only the line. The callers append it after their own summary.
    if (r.status == WriteResult::Status::InputChanged) failureLine = reportInputChanged();
    else if (r.failure) failureLine = writeFailureLine(r.failure);
    if (!r.ok()) return -1;
    return static_cast<std::int64_t>(platform_.ticks.now() - start);
}

void Session::toNoFileState() {
    zeroCounts();
    fileLoaded_ = false;
    keepHeaderType_ = false;
    CurrentFile.clear();
}

std::uint32_t Session::fileTypeFor(const std::string& path) const {
    // The header's own type is kept only while the name keeps its extension. A save under another
    // extension takes the type that the new extension stands for.
    if (keepHeaderType_ && !store.TES3.empty() && sameExtension(path, CurrentFile))
        return store.TES3.front().hedr.value.fileType;
    return fileTypeForPath(path);
}

void Session::startUp(const std::string& gameDataFolder, const std::string& programFolder) {
    dataFolder = gameDataFolder;
    if (!dataFolder.empty()) {
        dialog_.initDir = dataFolder;
    } else {
        dialog_.initDir = programFolder;
        log.setText("-WARNING: Morrowind installation coould not be detected.\r\n");
    }
}

std::string Session::chooseFile(const FileQuestion& q) {
    platform::FileDialogRequest request;
    request.save = q.save;
    request.title = q.save ? messages::kSaveDialogTitle : messages::kOpenDialogTitle;
    request.flags = q.flags;
    request.filter = q.filter;
    // The last chosen index is reused only with the filter list it was chosen from, as the same
    // number would point to a different entry in another list. An index in the question overrides
    // both.
    request.filterIndex = q.filterIndex.value_or(q.filter == dialog_.shownFilter ? dialog_.filterIndex : 1);
    request.defaultExt = q.defaultExt;
    request.initDir = dialog_.initDir;
    if (q.keepSelection) request.preselected = dialog_.preselected;
    const platform::FileDialogChoice choice = platform_.dialog.show(request);
    dialog_.shownFilter = q.filter;
    dialog_.filterIndex = choice.filterIndex;
    dialog_.preselected = choice.path;
    // A cancelled dialog gives an empty path and leaves the starting folder alone, though the
    // filter index and the preselection above are taken over regardless.
    if (!trimBlanks(choice.path).empty()) dialog_.initDir = folderOf(choice.path);
    return choice.path;
}

bool Session::offerToSave() {
    if (!unsaved_) return true;
    switch (platform_.messages.show(messages::saveChangesQuestion(shownName(CurrentFile)), kTitle,
                                    platform::Buttons::SaveDiscardCancel, platform::Icon::Exclamation)) {
        // The result of the save is passed on, so a failed save, or a declined savegame warning,
        // also stops the open, close or exit that asked.
        case platform::Answer::Save: return save();
        case platform::Answer::Discard: return true;
        default: return false;
    }
}

void Session::open() {
    // Asked before the file dialog appears. After Discard, unsaved_ stays set until a new file has
    // really been read, so cancelling the dialog or a failed read loses nothing.
    if (!offerToSave()) return;
    using Request = platform::FileDialogRequest;
    // No default extension: the name typed is the file opened.
    const std::string chosen =
        chooseFile({false, Request::kFileMustExist | Request::kHideReadOnly, kOpenFilter, "", false, {}});
    if (trimBlanks(chosen).empty()) return;
    openPath(chosen);
}

// The smallest of the sets that limit what openPath decodes. The other two build on it, since
// openPath looks in the header for the record count the file claims.
ArraySet headerArrays() { return ArraySet().set(static_cast<std::size_t>(ArrayId::TES3)); }

ArraySet dialogueArrays() {
    return headerArrays().set(static_cast<std::size_t>(ArrayId::DIAL)).set(static_cast<std::size_t>(ArrayId::INFO));
}

ArraySet npcListArrays() {
    return headerArrays()
        .set(static_cast<std::size_t>(ArrayId::CELL))
        .set(static_cast<std::size_t>(ArrayId::NPC_))
        .set(static_cast<std::size_t>(ArrayId::FACT));
}

bool Session::openPath(const std::string& path, const ArraySet& decoded) {
    return openPath(OpenRequest{path, decoded, UnknownRecordAnswer::Ask});
}

platform::ImageOptions Session::imageOptions() const {
    platform::ImageOptions o;
    o.memory = platform_.imageMemory;
    o.mayMap = platform_.mapFiles;
    return o;
}

// Shows the message at once but only returns the log line, so that callers can put it after their
// own line about the failure.
std::string Session::reportInputChanged() {
    changeReported_ = true;
    platform_.messages.show(messages::changedWhileReadMessage(shownName(inputPath_)), kTitle, platform::Buttons::OK,
                            platform::Icon::Exclamation);
    return "-" + platform::changedWhileReadError(inputPath_).describe() + ".";
}

bool Session::openPath(const OpenRequest& request) {
    const std::string& path = request.path;
    dialog_.initDir = folderOf(path);
    // The name is worked out once, before the read, so that every message and log line about this
    // file agrees.
    const std::string name = shownName(path);
    log.append("-Reading \"" + name + "\"...");
    log.repaint();
    const std::uint32_t start = platform_.ticks.now();
    std::uint32_t waited = 0;  // time spent in the unknown-record prompts, not counted
    ReadOptions options;
    options.decoded = request.decoded;
    options.unknown = [&](std::size_t offset, Tag tag) {
        const std::uint32_t before = platform_.ticks.now();
        platform::Answer a = ask(
            platform_.messages, answerOf(request.unknownRecords),
            messages::unknownRecordQuestion(offset, tagText(tag)),
            kTitle, platform::Buttons::YesNoCancel, platform::Icon::None);
        waited += platform_.ticks.now() - before;
        // No is the answer that stops the read; Cancel means KeepAll here and does not abandon the
        // file.
        if (a == platform::Answer::No) return UnknownRecord::Stop;
        return a == platform::Answer::Cancel ? UnknownRecord::KeepAll : UnknownRecord::Keep;
    };
    // Read into a store of its own: the file loaded before stays, with its unsaved changes, until
    // the new one has been read whole.
    auto fresh = std::make_unique<RecordStore>();
    // A reader given in the request stands in for readFile and must meet the same terms: fill the
    // store it is handed and ask options.unknown about unknown records.
    FileRead read = request.read ? request.read(path, *fresh, options, imageOptions())
                                 : readFile(path, *fresh, options, imageOptions());
    const ReadResult& r = read.result;
    // A file of no bytes holds no records: nothing to work on (and nothing for a save to write).
    const bool empty = r.ok() && r.records == 0;
    // With the start at 1000, 5000 spent in the prompts and the end at 8000, the elapsed time is
    // 2000 ms, logged as 2.000 seconds.
    const std::int64_t elapsed = platform_.ticks.now() - start - waited;
    if (r.status == ReadResult::Status::InvalidName)
        platform_.messages.show(messages::kInvalidName, kTitle, platform::Buttons::OK, platform::Icon::None);
    if (std::string message = readFailureMessage(read, empty, name); !message.empty())
        platform_.messages.show(message, kTitle, platform::Buttons::OK, platform::Icon::Exclamation);
    // The way out for every failure. Up to here only the dialog's folder and the log have been
    // touched, so the earlier file can still be worked on and saved.
    if (!r.ok() || empty) {
        log.append("-Failed reading \"" + name + "\".");
        if (const std::string line = readFailureLine(read, empty, path); !line.empty()) log.append(line);
        return false;
    }
    // The store is replaced before the image below. Record text is read from the image, so the old
    // records have to go before the old image does.
    store = std::move(*fresh);
    fresh.reset();
    input_ = std::move(read.image);
    // Remembers which file the image came from. saveAsPath moves CurrentFile to the new name but
    // not this one, so a report of a changed input still names the file that was read.
    inputPath_ = path;
    keepHeaderType_ = false;
    // r refers to read.result, which is still intact: only read.image was moved out above.
    const std::uint32_t n = r.records;
    CurrentFile = path;
    std::uint32_t m = 0;
    if (!store.TES3.empty()) m = store.TES3.front().hedr.value.recordCount;
    std::string line = "-Read " + std::to_string(n) + " records from \"" + name + "\" successfully in " +
                       formatSeconds(elapsed) + " seconds.";
    // The header does not count itself, hence the minus one: 101 records read agree with a header
    // that says 100. Without a header m is 0, and a file of more than one record gets the note.
    if (static_cast<std::int64_t>(n) - 1 != static_cast<std::int64_t>(m))
        line += " File should contain " + std::to_string(m) + " record(s).";
    log.append(line);
    dialog_.preselected.clear();
    fileLoaded_ = true;
    unsaved_ = false;
    zeroCounts();
    // The total set here is more than display: save and saveAsPath take it back through totalShown
    // and hand it to the writer.
    showCounts(r.total.value_or(n));
    store.trim();
    return true;
}

bool Session::save(YesNoPolicy savegameWarning) {
    std::string name = fileNameOnDisk(CurrentFile);
    log.append("-Writing \"" + name + "\"...");
    log.repaint();
    std::uint32_t total = totalShown();
    std::string failure;
    std::int64_t t = write(CurrentFile, savegameWarning, total, failure);
    // unsaved_ is left set on this path, so a later close or exit asks again.
    if (t < 0) {
        log.append("-An error occured. Nothing has been written.");
        if (!failure.empty()) log.append(failure);
        return false;
    }
    log.append("-Finished writing \"" + fileNameOnDisk(CurrentFile) + "\" in " + formatSeconds(t) + " seconds. " +
               std::to_string(total) + " records have been written.");
    unsaved_ = false;
    return true;
}

void Session::saveAs() {
    // The plugin filter, whatever was chosen last.
    const std::string chosen =
        chooseFile({true, platform::FileDialogRequest::kOverwritePrompt, kSaveFilter, ".esp", false, 2});
    if (trimBlanks(chosen).empty()) return;
    saveAsPath(chosen);
}

bool Session::saveAsPath(const std::string& path) { return saveAsPath(SaveRequest{path, YesNoPolicy::Ask}); }

bool Session::saveAsPath(const SaveRequest& request) {
    const std::string& path = request.path;
    // No empty file is made in the target's place beforehand: a save that fails leaves nothing
    // behind, and the file being worked on stays the current one.
    log.append("-Writing \"" + shownName(path) + "\"...");
    log.repaint();
    dialog_.initDir = folderOf(path);
    std::uint32_t total = totalShown();
    std::string failure;
    // CurrentFile still has the old name during the write, because fileTypeFor compares the
    // target's extension with it.
    std::int64_t t = write(path, request.savegameWarning, total, failure);
    if (t < 0) {
        log.append("-Nothing has been written.");
        if (!failure.empty()) log.append(failure);
        return false;
    }
    // Has to come before CurrentFile is changed, or the path would be compared with itself and the
    // header's type would be kept for the wrong extension.
    if (!sameExtension(path, CurrentFile)) keepHeaderType_ = false;  // the extension's type holds now
    CurrentFile = path;
    log.append("-Finished writing \"" + shownName(path) + "\" in " + formatSeconds(t) + " seconds. " +
               std::to_string(total) + " records have been written.");
    unsaved_ = false;
    return true;
}

void Session::close() {
    if (!offerToSave()) return;
    unsaved_ = false;
    // Records go before the image they read from, in the same order as when a new file replaces an
    // old one.
    store.clearAll();
    input_ = {};
    inputPath_.clear();
    keepHeaderType_ = false;
    zeroCounts();
    fileLoaded_ = false;
    // Logged before CurrentFile is cleared, since the line takes its name from there.
    log.append("-Closed \"" + fileNameOnDisk(CurrentFile) + "\" successfully.");
    CurrentFile.clear();
}

bool Session::exit() {
    // False tells the caller to stay open, because the user cancelled or the save failed; nothing
    // has been released at that point.
    if (!offerToSave()) return false;
    unsaved_ = false;
    store.clearAll();
    input_ = {};
    store.trim();
    return true;
}

}  // namespace vornik
