#pragma once
// The platform services on Qt Widgets: message boxes, the input box and the shared file dialog,
// shown over an owner window; and the conversions between the core's byte strings and Qt's text.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

#include "format/code_page.hpp"
#include "platform/services.hpp"

class QFileDialog;
class QWidget;

namespace vornik::platform {

// Record texts are bytes in the session's code page (Session::codePage, the one owner of it);
// every function and window that shows or takes them is given that code page.

// Bytes in a code page to text and back. The bytes a code page leaves undefined stand for the
// control characters of the same number, so every byte string comes back unchanged; a character
// the code page cannot hold becomes '?'.
QString fromCodePage(std::string_view bytes, CodePage page);
std::string toCodePage(const QString& text, CodePage page);
// The first character of a text the code page cannot hold; nothing when it holds all.
std::optional<QChar> firstUnheldCharacter(const QString& text, CodePage page);
// The message a refused character gets (the character, its number and the code page), shown in a
// message box "msgBox" over owner.
QString unheldCharacterMessage(QChar c, CodePage page);
void showUnheldCharacter(QWidget* owner, QChar c, CodePage page);

// File paths as the core holds them: UTF-8 (platform/native.hpp turns them into the system's own
// form where a file is opened), with the system's separators.
QString pathFromCore(std::string_view path);
std::string pathToCore(const QString& path);

// A text of the core as shown to the user. Log lines and messages carry file names (the system's
// own names) among record texts (in page): a text that is valid UTF-8 is shown as UTF-8 (plain
// ASCII is both), any other in the code page. Line ends CR LF become line breaks.
QString displayText(std::string_view text, CodePage page);

// The boxes read the session's code page at each showing (setCodePage points them at it); without
// one they take Windows-1252.
class QtMessageBox : public MessageBoxService {
public:
    explicit QtMessageBox(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    void setCodePage(const CodePage* page) { page_ = page; }
    Answer show(std::string_view text, std::string_view title, Buttons buttons, Icon icon) override;
    // The details under the box's "Show Details..." button.
    Answer showWithDetails(std::string_view text, std::string_view details, std::string_view title, Buttons buttons,
                           Icon icon) override;

private:
    QWidget* owner_;
    const CodePage* page_ = nullptr;
};

class QtInputBox : public InputBoxService {
public:
    explicit QtInputBox(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    void setCodePage(const CodePage* page) { page_ = page; }
    std::string ask(std::string_view prompt, std::string_view title, std::string_view defaultText) override;

private:
    QWidget* owner_;
    const CodePage* page_ = nullptr;
};

// The shared file dialog cdlOpen: Qt's file dialog, set up from the request at each showing.
// Outside Windows Qt's own dialog is used, whose filters match without regard to case as
// Windows' do (the desktops' native dialogs match case).
class QtFileDialog : public FileDialog {
public:
    explicit QtFileDialog(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    FileDialogChoice show(const FileDialogRequest& request) override;

    // The filter "description|patterns|description|patterns…" as Qt's name filters: each
    // "description (patterns)", the patterns split at ";" with blanks trimmed and empty ones
    // dropped, "*.*" (every file on Windows) as "*". A description without patterns is dropped.
    static QStringList nameFilters(std::string_view filter);
    // The extension a save dialog adds to a name typed without one, with a name filter chosen: the
    // filter's own when it has exactly one ("*.ESP": "esp"), the command's default otherwise.
    static QString suffixFor(const QString& nameFilter, const QString& defaultSuffix);
    // Sets a dialog up from a request.
    static void configure(QFileDialog& dialog, const FileDialogRequest& request);
    // What the dialog returned: the full path chosen, empty when it was cancelled, and the filter
    // in view (the request's when it was cancelled).
    static FileDialogChoice takeResult(const QFileDialog& dialog, bool accepted, const FileDialogRequest& request);

private:
    QWidget* owner_;
};

}  // namespace vornik::platform
