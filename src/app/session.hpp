#pragma once
// The session: everything the main window owns for the whole run (the store, CurrentFile, the
// log, the count panel, the clean-up options, the shared file dialog) and the file commands,
// written once for the window and the command line.

#include <array>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <optional>
#include <string>

#include "app/answers.hpp"
#include "app/file_reading.hpp"
#include "app/cleanup_options.hpp"
#include "app/log.hpp"
#include "app/messages.hpp"
#include "app/npc_list_controls.hpp"
#include "format/code_page.hpp"
#include "platform/editors.hpp"
#include "platform/files.hpp"
#include "app/options_window.hpp"
#include "platform/file_image.hpp"
#include "app/header_window.hpp"
#include "platform/services.hpp"
#include "store/file_reader.hpp"
#include "store/store.hpp"

namespace vornik {

struct Platform {
    platform::MessageBoxService& messages;
    platform::InputBoxService& input;
    platform::FileDialog& dialog;  // cdlOpen
    platform::TickCounter& ticks;
    std::pmr::memory_resource* imageMemory = nullptr;  // for the images of files read; nullptr: the heap
    // Whether a large file may stay mapped while its records are held; false: every file opened
    // is read into memory of the program's own, so that nothing another program does to the
    // file can reach the records (the window, which holds a file for a whole session).
    bool mapFiles = true;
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
// The count labels in the panel's reading order: the tags' labels in the order of their slots in
// the tag table, filling the grid's columns top to bottom one after another, then Unknown and
// Total (which stand below the grid).
std::array<std::size_t, kCountLabels> panelOrder();
// The grid of the tags' count labels: kPanelColumns columns of panelRows() rows.
inline constexpr std::size_t kPanelColumns = 4;
std::size_t panelRows();
// Where a tag's count label stands in the grid (column and row from 0); for Unknown and Total,
// the row below the grid.
struct PanelCell {
    std::size_t column = 0, row = 0;
};
PanelCell panelCell(std::size_t index);
// Whether a count label shows a tag that occurs only in savegames (drawn in their colour).
bool isSavegameLabel(std::size_t index);

// What the shared file dialog keeps from one showing to the next: the folder it starts in, the
// file chosen last (empty after a cancel), and the filter list shown last with the filter chosen
// in it.
struct FileDialogMemory {
    std::string initDir;
    std::string preselected;
    std::string shownFilter;
    int filterIndex = 1;
};

// How a command asks for a file in the shared dialog.
struct FileQuestion {
    bool save = false;        // a save dialog ("Save As"); otherwise an open dialog ("Open")
    std::uint32_t flags = 0;  // platform::FileDialogRequest's flag bits
    std::string filter;       // "description|patterns|…"
    std::string defaultExt;   // added to a name typed without one in a save dialog; "" for none
    bool keepSelection = false;  // starts with the file chosen last selected; otherwise with none
    // The filter in view at first (1-based); without one, the filter chosen last when the list is
    // the same as last time, else the first (a Save As' index 2 must not pick the master files in
    // Open's list).
    std::optional<int> filterIndex;
};

// How a file is read into the store: the name check, then every record (as readFile does).
using FileReader = std::function<FileRead(const std::string& path, RecordStore& store, const ReadOptions& options,
                                          const platform::ImageOptions& image)>;

// Open: the file, the arrays to decode (see below), the answer to the unknown-record question and
// the reader of a file in another form.
struct OpenRequest {
    std::string path;
    ArraySet decoded = everyArray();
    UnknownRecordAnswer unknownRecords = UnknownRecordAnswer::Ask;
    FileReader read = {};  // empty: the file is a data file (readFile); another form has a reader of its own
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
    FileDialogMemory& dialog() { return dialog_; }

    // Shows the shared file dialog for a command; the path chosen, empty when cancelled. A file
    // chosen sets the folder the next dialog starts in.
    std::string chooseFile(const FileQuestion& question);

    // The file-dependent command set: enabled in the file-loaded state.
    bool fileLoaded() const { return fileLoaded_; }
    // Whether the store holds changes not yet saved: every command that changes a record marks
    // them; a successful Open, Save or Save As, Close and Exit clear the mark.
    bool unsavedChanges() const { return unsaved_; }
    void markChanged() { unsaved_ = true; }
    // Before Open, Close, Exit and a drop in the window: with changes not yet saved, asks
    // "Do you want to save the changes to "FILE"?" (Save, Discard, Cancel); Save runs Save. Whether
    // the command may go on: no changes, Discard, or a Save that succeeded.
    bool offerToSave();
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
    // Close and Exit first offer to save changes (offerToSave); Cancel leaves everything as it
    // was. exit returns whether the program may end.
    void close();
    bool exit();

    // Whether the image the store's records were read from may no longer hold the file's bytes
    // (platform::FileImage::changed): every command checks it before it puts anything made from
    // the records in place.
    bool inputChanged() const { return input_.changed(); }
    // Shows the message that says the file changed and gives the log line with the reason, which
    // the command writes after its own failure line.
    std::string reportInputChanged();
    bool inputChangeReported() const { return changeReported_; }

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
    // The name a log line shows for a path: as found on disk, or as given when there is no such
    // file (yet).
    static std::string shownName(const std::string& path);

private:
    void zeroCounts();
    void showCounts(std::uint32_t total);
    void toNoFileState();
    std::uint32_t totalShown() const;
    // Asks the savegame warning for an ESS target, then writes; the milliseconds taken, or -1
    // when nothing was written. failureLine: the log line that says why, when there is one.
    std::int64_t write(const std::string& path, YesNoPolicy savegameWarning, std::uint32_t total,
                       std::string& failureLine);
    platform::ImageOptions imageOptions() const;

    Platform platform_;
    // The image the store's records were read from, and the file's path.
    platform::FileImage input_;
    std::string inputPath_;
    bool changeReported_ = false;
    FileDialogMemory dialog_;
    bool fileLoaded_ = false;
    bool unsaved_ = false;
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

// Runs a command of the main window to completion. An error that escapes it is shown in a message
// box (running out of memory as the out-of-memory message) and ends only the command.
void runCommand(Session& session, const std::function<void()>& command);

// The log line that says why a file could not be written: its path and the system's reason.
std::string writeFailureLine(const platform::FileError& e);

// A name without the blanks around it; empty for a name of blanks only (a dialog cancelled, or
// nothing typed).
std::string trimBlanks(const std::string& s);

// The folder part of a full file name: without its last component and the separator before it.
std::string folderOf(const std::string& path);

}  // namespace vornik
