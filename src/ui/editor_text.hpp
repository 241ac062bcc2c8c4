#pragma once
// Response texts and result scripts in the editing boxes of the editor windows. A text is bytes
// in the code page given (the session's); in a box every byte shows as its character in that code
// page, CR LF as a line break, and the text read back from the box is the same bytes wherever it
// was not edited.

#include <QString>
#include <string>
#include <string_view>
#include <initializer_list>

#include "format/code_page.hpp"

class QPlainTextEdit;
class QWidget;

namespace vornik::ui {

// The box's text for bytes: CR LF as a paragraph break, a lone LF as a line separator (U+2028),
// a lone CR as U+E00D (a private character: the box would take a CR for a paragraph break),
// every other byte as its character in the code page.
QString editorTextFromBytes(std::string_view bytes, CodePage page);
// The bytes for a box's raw text (QTextDocument::toRawText: paragraph breaks as U+2029). A
// paragraph break becomes CR LF; a character the code page cannot hold becomes '?'.
std::string bytesFromEditorText(const QString& raw, CodePage page);

// Whether every character typed in the boxes can be written in the code page; when one cannot,
// says so in a message box over owner and gives false (the text stays to be mended).
bool editorsHoldTheirText(QWidget* owner, std::initializer_list<const QPlainTextEdit*> boxes, CodePage page);

// Fills a box with bytes, and reads its bytes back.
void setEditorBytes(QPlainTextEdit* box, std::string_view bytes, CodePage page);
std::string editorBytes(const QPlainTextEdit* box, CodePage page);

}  // namespace vornik::ui
