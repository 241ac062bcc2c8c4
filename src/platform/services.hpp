#pragma once
// The services the program asks of its platform: message boxes, the input box, the shared file
// dialog, the editor windows, the registry and the tick counter. Core code sees only these
// interfaces; the Qt window, the console front end and the tests each provide their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornik::platform {

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No, Save, Discard };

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

// One showing of the shared file dialog: everything the dialog needs, given by the command that
// shows it (what carries over from one showing to the next is the session's to keep).
struct FileDialogRequest {
    // Flag bits: 2 asks before overwriting, 4 hides the read-only box, 4096 lets only an existing
    // file be chosen.
    static constexpr std::uint32_t kOverwritePrompt = 2;
    static constexpr std::uint32_t kHideReadOnly = 4;
    static constexpr std::uint32_t kFileMustExist = 4096;

    bool save = false;        // a save dialog; otherwise an open dialog
    std::string title;        // the dialog's caption
    std::uint32_t flags = 0;
    std::string filter;       // "description|patterns|description|patterns…"
    int filterIndex = 1;      // the filter in view at first, 1-based
    std::string defaultExt;   // ".esp": added to a name typed without an extension in a save dialog
    std::string initDir;      // the folder shown at first
    std::string preselected;  // the file selected at first; empty for none
};

// What the user chose: the full path, empty when the dialog was cancelled; and the filter in
// view when the dialog closed, 1-based.
struct FileDialogChoice {
    std::string path;
    int filterIndex = 1;
};

// The one common file dialog every command shares.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // Modal.
    virtual FileDialogChoice show(const FileDialogRequest& request) = 0;
};

}  // namespace vornik::platform
