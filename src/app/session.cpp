#include "app/session.hpp"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <filesystem>
#include <fstream>

#include "app/file_reading.hpp"
#include "app/file_writing.hpp"
#include "app/messages.hpp"
#include "platform/native.hpp"

namespace vornik {
namespace {

// The content files of the open-source engine come last in both, so that the indexes of the
// others stay.
constexpr const char* kOpenFilter =
    "Elder Scrolls Data File (*.ESP, *.ESM, *.ESS, *.ESD)|*.ESM;*.ESP;*.ESS;*.ESD|Elder Scrolls Master File "
    "(*.ESM)|*.ESM;|Elder Scrolls Plugin File (*.ESP)|*.ESP|Elder Scrolls Save File (*.ESS)|*.ESS| All Files "
    "(*.*)| *.*"
    "|OpenMW Content Files (*.omwaddon;*.omwgame)|*.omwaddon;*.omwgame";
constexpr const char* kSaveFilter =
    "Elder Scrolls Master File (*.ESM)|*.ESM;|Elder Scrolls Plugin File (*.ESP)|*.ESP|Elder Scrolls Save File "
    "(*.ESS)|*.ESS|Elder Scrolls Module (*.ESD)|*.ESD| All Files (*.*)| *.*"
    "|OpenMW Content Files (*.omwaddon;*.omwgame)|*.omwaddon;*.omwgame";

using messages::kTitle;

// Names the file, the byte offset, the record and, when known, the subrecord.
std::string formatErrorMessage(const FormatError& e, const std::string& fileName) {
    std::string where = "at byte offset " + std::to_string(e.offset());
    if (e.recordTag() != 0) where += " in the record \"" + tagText(e.recordTag()) + "\"";
    if (e.subrecordTag() != 0) where += ", subrecord \"" + tagText(e.subrecordTag()) + "\"";
    return "The file \"" + fileName + "\" could not be read: " + std::string(e.what()) + " (" + where + ").";
}

// The message shown when a read failed; empty for none.
std::string readFailureMessage(const ReadResult& r, const std::string& fileName) {
    switch (r.status) {
        case ReadResult::Status::CannotOpen: return messages::kCannotOpen;
        case ReadResult::Status::CannotRead: return messages::kCannotRead;
        case ReadResult::Status::Damaged: return formatErrorMessage(*r.damage, fileName);
        case ReadResult::Status::OutOfMemory: return messages::kNoMemoryToRead;
        case ReadResult::Status::NotDataFile:
        case ReadResult::Status::Refused: return messages::kCannotRead;
        default: return {};
    }
}

// Why a read failed, naming the file: the system's reason, or what is wrong with the file; empty
// when the user stopped the read.
std::string readFailureReason(const ReadResult& r, const std::string& path) {
    switch (r.status) {
        case ReadResult::Status::CannotOpen:
        case ReadResult::Status::CannotRead:
        case ReadResult::Status::OutOfMemory: return r.fileError ? r.fileError.describe() + "." : std::string();
        case ReadResult::Status::NotDataFile:
            return path + ": This is not a Morrowind data file: it does not begin with a TES3 record.";
        case ReadResult::Status::Damaged: return path + ": The file is damaged.";
        case ReadResult::Status::Refused: return path + ": " + r.refusal + ".";
        default: return {};
    }
}

// Whether two paths end in the same extension (what follows the last dot of the name), letter
// case ignored; two names without one count as the same.
bool sameExtension(const std::string& a, const std::string& b) {
    auto extension = [](const std::string& p) {
        const std::string name = p.substr(p.find_last_of("/\\") + 1);
        const auto dot = name.find_last_of('.');
        std::string e = dot == std::string::npos ? std::string() : name.substr(dot);
        std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
        return e;
    };
    return extension(a) == extension(b);
}

std::string trimBlanks(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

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
    for (std::size_t i = 0; i <= 42; ++i) order[n++] = i;   // columns 1 to 3, then WEAP
    for (std::size_t i = 45; i <= 56; ++i) order[n++] = i;  // the savegame-only tags below WEAP
    order[n++] = kUnknownLabel;
    order[n++] = kTotalLabel;
    return order;
}

bool isCurrentDataFile(const Session& session, const std::string& path) {
    return !session.CurrentFile.empty() && platform::sameFile(path, session.CurrentFile);
}

std::string overDataFileMessage(const Session& session) {
    return "The file chosen is the data file being worked on (\"" + Session::fileNameOnDisk(session.CurrentFile) +
           "\"). Nothing has been written: choose another file.";
}

std::string writeFailureLine(const platform::FileError& e) {
    return "-Could not write \"" + e.path + "\": " + e.reason + ".";
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Session::formatSeconds(std::int64_t ms) {
    if (ms < 0) ms = 0;
    const char* point = std::localeconv()->decimal_point;
    std::string frac = std::to_string(ms % 1000);
    frac.insert(0, 3 - frac.size(), '0');
    return std::to_string(ms / 1000) + (point && *point ? point : ".") + frac;
}

std::string Session::fileNameOnDisk(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = platform::nativePath(path);
    if (!fs::exists(p, ec)) return {};
    std::string name = platform::corePath(p.filename());
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    // On a file system that ignores letter case the name typed may differ from the one stored.
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string match;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string n = platform::corePath(entry.path().filename());
        if (n == name) return n;
        std::string f = n;
        std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return std::tolower(c); });
        if (f == folded && match.empty()) match = n;
    }
    return match.empty() ? name : match;
}

void Session::zeroCounts() { counts_.fill(0); }

void Session::showCounts(std::uint32_t total) {
    for (ArrayId id : storeOrder()) counts_[panelSlot(id)] = store.count(id);
    counts_[kTotalLabel] = total;
}

std::uint32_t Session::totalShown() const { return static_cast<std::uint32_t>(counts_[kTotalLabel]); }

std::int64_t Session::write(const std::string& path, YesNoPolicy savegameWarning, std::uint32_t total,
                             platform::FileError& failure) {
    if (fileTypeForPath(path) == 32) {
        platform::Answer a = ask(
            platform_.messages, answerOf(savegameWarning),
            messages::kSavegameWarning,
            kTitle, platform::Buttons::YesNo, platform::Icon::None);
        if (a != platform::Answer::Yes) return -1;
    }
    const std::uint32_t start = platform_.ticks.now();
    WriteResult r = writeFile(path, store, total, platform_.sink, fileTypeFor(path));
    if (r.error)
        platform_.messages.show(messages::writeErrorText(*r.error), kTitle, platform::Buttons::OK,
                                r.error->kind() == WriteError::Kind::Warning ? platform::Icon::Exclamation
                                                                             : platform::Icon::None);
    failure = r.failure;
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
    if (keepHeaderType_ && !store.TES3.empty() && sameExtension(path, CurrentFile))
        return store.TES3.front().hedr.value.fileType;
    return fileTypeForPath(path);
}

void Session::startUp(const std::string& gameDataFolder, const std::string& programFolder) {
    dataFolder = gameDataFolder;
    if (!dataFolder.empty()) {
        dialog().initDir = dataFolder;
    } else {
        dialog().initDir = programFolder;
        log.setText("-WARNING: Morrowind installation coould not be detected.\r\n");
    }
}

void Session::open() {
    auto& d = dialog();
    d.flags = platform::FileDialogSettings::kFileMustExist | platform::FileDialogSettings::kHideReadOnly;
    d.preselected.clear();
    d.setFilter(kOpenFilter, "");  // the name typed is the file opened
    const std::string chosen = platform_.dialog.showOpen();
    if (trimBlanks(chosen).empty()) return;
    openPath(chosen);
}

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

bool Session::openPath(const OpenRequest& request) {
    const std::string& path = request.path;
    dialog().initDir = folderOf(path);
    std::string name = fileNameOnDisk(path);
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
        if (a == platform::Answer::No) return UnknownRecord::Stop;
        return a == platform::Answer::Cancel ? UnknownRecord::KeepAll : UnknownRecord::Keep;
    };
    ReadResult r = request.read ? request.read(path, store, options, platform_.imageMemory)
                                : readFile(path, store, options, platform_.imageMemory);
    if (r.status != ReadResult::Status::InvalidName) keepHeaderType_ = false;
    const std::int64_t elapsed = platform_.ticks.now() - start - waited;
    if (r.status == ReadResult::Status::InvalidName)
        platform_.messages.show(messages::kInvalidName, kTitle, platform::Buttons::OK, platform::Icon::None);
    const std::string reason = readFailureReason(r, path);
    if (std::string message = readFailureMessage(r, name); !message.empty())
        platform_.messages.show(message, kTitle, platform::Buttons::OK, platform::Icon::Exclamation);
    if (!r.ok()) {
        log.append("-Failed reading \"" + name + "\".");
        if (!reason.empty()) log.append("-" + reason);
        if (r.storeCleared()) toNoFileState();
        return false;
    }
    const std::uint32_t n = r.records;
    CurrentFile = path;
    std::uint32_t m = 0;
    if (!store.TES3.empty()) m = store.TES3.front().hedr.value.recordCount;
    std::string line = "-Read " + std::to_string(n) + " records from \"" + name + "\" successfully in " +
                       formatSeconds(elapsed) + " seconds.";
    if (static_cast<std::int64_t>(n) - 1 != static_cast<std::int64_t>(m))
        line += " File should contain " + std::to_string(m) + " record(s).";
    log.append(line);
    if (n == 0) {
        // The reader has cleared the store: a file loaded before is gone, so its counts and
        // commands must not stay (Save would write an empty file and report the old Total).
        toNoFileState();
        return true;
    }
    dialog().preselected.clear();
    dialog().filter.clear();
    fileLoaded_ = true;
    zeroCounts();
    showCounts(r.total.value_or(n));
    store.trim();
    return true;
}

bool Session::save(YesNoPolicy savegameWarning) {
    std::string name = fileNameOnDisk(CurrentFile);
    log.append("-Writing \"" + name + "\"...");
    log.repaint();
    std::uint32_t total = totalShown();
    platform::FileError failure;
    std::int64_t t = write(CurrentFile, savegameWarning, total, failure);
    if (t < 0) {
        log.append("-An error occured. Nothing has been written.");
        if (failure) log.append(writeFailureLine(failure));
        return false;
    }
    log.append("-Finished writing \"" + fileNameOnDisk(CurrentFile) + "\" in " + formatSeconds(t) + " seconds. " +
               std::to_string(total) + " records have been written.");
    return true;
}

void Session::saveAs() {
    auto& d = dialog();
    d.flags = platform::FileDialogSettings::kOverwritePrompt;
    d.preselected.clear();
    d.setFilter(kSaveFilter, ".esp");
    d.filterIndex = 2;
    const std::string chosen = platform_.dialog.showSave();
    if (trimBlanks(chosen).empty()) return;
    saveAsPath(chosen);
}

bool Session::saveAsPath(const std::string& path) { return saveAsPath(SaveRequest{path, YesNoPolicy::Ask}); }

bool Session::saveAsPath(const SaveRequest& request) {
    const std::string& path = request.path;
    // No empty file is made in the target's place beforehand: a save that fails leaves nothing
    // behind, and the file being worked on stays the current one.
    std::string name = fileNameOnDisk(path);
    if (name.empty()) name = path.substr(path.find_last_of("/\\") + 1);
    log.append("-Writing \"" + name + "\"...");
    log.repaint();
    dialog().initDir = folderOf(path);
    std::uint32_t total = totalShown();
    platform::FileError failure;
    std::int64_t t = write(path, request.savegameWarning, total, failure);
    if (t < 0) {
        log.append("-Nothing has been written.");
        if (failure) log.append(writeFailureLine(failure));
        return false;
    }
    if (!sameExtension(path, CurrentFile)) keepHeaderType_ = false;  // the extension's type holds now
    CurrentFile = path;
    log.append("-Finished writing \"" + fileNameOnDisk(path) + "\" in " + formatSeconds(t) + " seconds. " +
               std::to_string(total) + " records have been written.");
    return true;
}

void Session::close() {
    store.clearAll();
    keepHeaderType_ = false;
    zeroCounts();
    fileLoaded_ = false;
    log.append("-Closed \"" + fileNameOnDisk(CurrentFile) + "\" successfully.");
    CurrentFile.clear();
}

void Session::exit() {
    store.clearAll();
    store.trim();
}

}  // namespace vornik
