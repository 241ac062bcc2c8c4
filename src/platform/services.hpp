#pragma once
// The services the program asks of its platform: message boxes, the input box, the shared file
// dialog, the editor windows, the registry and the tick counter. Core code sees only these
// interfaces; the Qt window, the console front end and the tests each provide their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornik::platform {

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No };

// Texts passed to and returned from every service are Windows-1252 bytes.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual Answer show(std::string_view text, std::string_view title, Buttons buttons, Icon icon) = 0;
    // A message with a longer part kept out of the way: the window shows it under "Details";
    // elsewhere it follows the text after an empty line.
    virtual Answer showWithDetails(std::string_view text, std::string_view details, std::string_view title,
                                   Buttons buttons, Icon icon) {
        std::string all(text);
        all += "\r\n\r\n";
        all += details;
        return show(all, title, buttons, icon);
    }
};

class InputBoxService {
public:
    virtual ~InputBoxService() = default;
    // The text typed; empty when the user cancelled.
    virtual std::string ask(std::string_view prompt, std::string_view title, std::string_view defaultText) = 0;
};

// A millisecond tick counter; wraps around like the system's.
class TickCounter {
public:
    virtual ~TickCounter() = default;
    virtual std::uint32_t now() = 0;
};

}  // namespace vornik::platform

namespace vornik::platform {

// The settings of the shared file dialog. They persist between uses: each command sets only
// those it names and the rest keep what the last command left.
struct FileDialogSettings {
    // Flag bits: 2 asks before overwriting, 4 hides the read-only box, 4096 lets only an existing
    // file be chosen.
    static constexpr std::uint32_t kOverwritePrompt = 2;
    static constexpr std::uint32_t kHideReadOnly = 4;
    static constexpr std::uint32_t kFileMustExist = 4096;

    std::uint32_t flags = 0;
    std::string preselected;  // the file chosen at the last showing (empty after a cancel), selected
                              // at the next; a command that starts from no file clears it
    std::string filter;       // "description|patterns|description|patterns…"
    int filterIndex = 0;      // 1-based; 0 means the first
    std::string initDir;
    std::string defaultExt;   // ".esp": added to a name typed without an extension in a save dialog
    std::string shownFilter;  // the filter list of the last command's dialog (Open empties filter)

    // A command's filter list and its default extension. The filter index carries over only
    // from a dialog that showed the same list; with another list the dialog starts at its first
    // filter (a Save As' index 2 must not pick the master files in Open's list).
    void setFilter(std::string filterList, std::string extension) {
        if (filterList != shownFilter) filterIndex = 1;
        shownFilter = filterList;
        filter = std::move(filterList);
        defaultExt = std::move(extension);
    }
};

// The one common file dialog every command shares.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    FileDialogSettings settings;
    // Modal; the full path chosen, empty when cancelled.
    virtual std::string showOpen() = 0;
    virtual std::string showSave() = 0;
};

}  // namespace vornik::platform
