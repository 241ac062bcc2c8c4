#pragma once
// The session: everything the main window owns for the whole run (the store, CurrentFile, the
// log, the count panel, the clean-up options, the shared file dialog) and the file commands,
// written once for the window and the command line.

#include <array>
#include <cstdint>
#include <memory_resource>
#include <string>

#include "app/answers.hpp"
#include "app/cleanup_options.hpp"
#include "app/log.hpp"
#include "app/messages.hpp"
#include "app/npc_list_controls.hpp"
#include "format/code_page.hpp"
#include "platform/editors.hpp"
#include "platform/files.hpp"
#include "app/options_window.hpp"
#include "app/header_window.hpp"
#include "platform/services.hpp"
#include "store/store.hpp"

namespace vornik {

struct Platform {
    platform::MessageBoxService& messages;
    platform::InputBoxService& input;
    platform::FileDialog& dialog;  // cdlOpen
    platform::TickCounter& ticks;
    std::pmr::memory_resource* imageMemory = nullptr;  // for the images of files read; nullptr: the heap
    platform::ResponseEditor* responseEditor = nullptr;  // frmINFO; nullptr: texts come back as after Cancel
    platform::ChoiceEditor* choiceEditor = nullptr;      // frmINFO2; nullptr: every showing is skipped
    platform::OptionsWindow* optionsWindow = nullptr;    // frmOptions; nullptr: the flags stay as they are
    platform::ReviewWindow* reviewWindow = nullptr;      // frmReview; nullptr: every change is kept unseen
    platform::HeaderWindow* headerWindow = nullptr;      // the header dialog; nullptr: the header is not shown
    platform::FileSink* sink = nullptr;  // where saved files go; nullptr: the replacing writer
};

// The count panel's labels (kCountLabels, kUnknownLabel, kTotalLabel and each array's slot) come
// with the tag table (store/store.hpp).
// What each count label shows: the array whose count it shows; for 43 the unknown array, for 44
// nothing (the Total).
ArrayId countLabelArray(std::size_t index);
// The caption of the name label beside a count label: "ACTI:" …, "Unknown:", "Total:".
std::string countLabelCaption(std::size_t index);
// The count labels in the panel's reading order: the four columns top to bottom, then Unknown
// and Total.
std::array<std::size_t, kCountLabels> panelOrder();

// Open: the file, the arrays to decode (see below) and the answer to the unknown-record question.
struct OpenRequest {
    std::string path;
    ArraySet decoded = everyArray();
    UnknownRecordAnswer unknownRecords = UnknownRecordAnswer::Ask;
};

// Save and Save As: the target (Save As) and the answer to the savegame warning.
struct SaveRequest {
    std::string path;
    YesNoPolicy savegameWarning = YesNoPolicy::Ask;
};

class Session {
public:
    explicit Session(Platform platform) : platform_(platform) { zeroCounts(); }

    RecordStore store;
    std::string CurrentFile;
    Log log;
    CleanupOptions cleanup;
    CodePage codePage = kDefaultCodePage;  // of the texts in the records and of the native text files
    TextEncoding textEncoding = TextEncoding::Native;  // of the dialogue text files and the NPC lists
    NpcListControls npcList;  // optPure, optHTML, optPHP, chkClones
    std::string dataFolder;   // the game's data folder found at start-up; empty when it was not found

    Platform& platform() { return platform_; }
    platform::FileDialogSettings& dialog() { return platform_.dialog.settings; }

    // The file-dependent command set: enabled in the file-loaded state.
    bool fileLoaded() const { return fileLoaded_; }
    // What each count label shows, as a number; formatted only where it is shown.
    const std::array<std::uint64_t, kCountLabels>& counts() const { return counts_; }

    // Start-up: the game's data folder, or empty when it was not found (the program's folder is
    // used and the warning logged).
    void startUp(const std::string& dataFolder, const std::string& programFolder);

    // The file commands. Open and Save As show the shared dialog; openPath and saveAsPath are the
    // same commands once a file has been chosen (the command line and start-up use them): both
    // set the dialog's initial folder to the chosen file's folder. openPath returns false when
    // the read failed; reading a file of no records succeeds but leaves no file loaded.
    void open();
    // decoded: the arrays a command that only reads needs (see below); a session whose store was
    // read in part must not be saved.
    bool openPath(const std::string& path, const ArraySet& decoded = everyArray());
    bool openPath(const OpenRequest& request);
    bool save(YesNoPolicy savegameWarning = YesNoPolicy::Ask);
    void saveAs();
    bool saveAsPath(const std::string& path);
    bool saveAsPath(const SaveRequest& request);
    void close();
    void exit();

    // The header's file type was chosen in the header dialog: until the store is read or cleared
    // again, a save to a name of the loaded file's extension writes that type instead of the one
    // its extension gives (a save to another extension still takes the extension's).
    void keepHeaderFileType() { keepHeaderType_ = true; }
    // The file type a save to path puts into the header.
    std::uint32_t fileTypeFor(const std::string& path) const;

    // "0.000" seconds with the system's decimal separator.
    static std::string formatSeconds(std::int64_t ms);
    // The file-name part of a path as found on disk; empty when the file does not exist.
    static std::string fileNameOnDisk(const std::string& path);

private:
    void zeroCounts();
    void showCounts(std::uint32_t total);
    void toNoFileState();
    std::uint32_t totalShown() const;
    // Asks the savegame warning for an ESS target, then writes; the milliseconds taken, or -1
    // when nothing was written.
    std::int64_t write(const std::string& path, YesNoPolicy savegameWarning, std::uint32_t total,
                       platform::FileError& failure);

    Platform platform_;
    bool fileLoaded_ = false;
    bool keepHeaderType_ = false;
    std::array<std::uint64_t, kCountLabels> counts_{};
};

// What the commands that read a file without saving it need decoded; the records of every other
// array are only counted. The header is always among them: Open's log line reads its record count.
ArraySet headerArrays();    // the counts alone
ArraySet dialogueArrays();  // topics and responses
ArraySet npcListArrays();   // cells, NPCs and factions

// Whether a text or page about to be written would land on the data file being worked on (the
// same file, also through links or under another name): it must not replace it.
bool isCurrentDataFile(const Session& session, const std::string& path);
// The message that refuses such an output.
std::string overDataFileMessage(const Session& session);

// The log line that says why a file could not be written: its path and the system's reason.
std::string writeFailureLine(const platform::FileError& e);

// The folder part of a full file name: without its last component and the separator before it.
std::string folderOf(const std::string& path);

}  // namespace vornik
