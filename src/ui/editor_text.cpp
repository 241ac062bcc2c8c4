/*
 * Converts between code-page bytes and box text by cutting at line breaks: the runs between them
 * go through the platform's converter, and each kind of break has a character of its own, so that
 * CR LF, LF and CR stay distinct both ways. Reading a box back does not run the check for unheld
 * characters; a caller does that first.
 */
#include "ui/editor_text.hpp"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "ui/qt_services.hpp"

namespace vornik::ui {
namespace {

constexpr char16_t kParagraph = 0x2029;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kLoneCR = 0xE00D;

}  // namespace

QString editorTextFromBytes(std::string_view bytes, CodePage page) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t start = 0;
    auto flush = [&](std::size_t end) { text += platform::fromCodePage(bytes.substr(start, end - start), page); };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        flush(i);
        // Only a CR directly before an LF makes a pair: CR CR LF gives U+E00D, then U+2029.
        // Skipping the LF keeps it from counting again as a lone one.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += QChar(kParagraph);
            ++i;
        } else {
            text += QChar(c == '\n' ? kLineSeparator : kLoneCR);
        }
        start = i + 1;
    }
    flush(bytes.size());
    return text;
}

std::string bytesFromEditorText(const QString& raw, CodePage page) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(raw.size()));
    qsizetype start = 0;
    auto flush = [&](qsizetype end) { bytes += platform::toCodePage(raw.mid(start, end - start), page); };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        char16_t u = raw[i].unicode();
        const char* replacement = nullptr;
        switch (u) {
            case kParagraph: replacement = "\r\n"; break;
            case u'\n': replacement = "\r\n"; break;
            case kLineSeparator: replacement = "\n"; break;
            case kLoneCR: replacement = "\r"; break;
            // Goes on with the for loop, so the character stays in the run that the next flush
            // converts.
            default: continue;
        }
        flush(i);
        bytes += replacement;
        start = i + 1;
    }
    flush(raw.size());
    return bytes;
}

// Stops at the first character that fails, so at most one message is shown.
bool editorsHoldTheirText(QWidget* owner, std::initializer_list<const QPlainTextEdit*> boxes, CodePage page) {
    for (const QPlainTextEdit* box : boxes) {
        QString raw = box->document()->toRawText();
        // The line breaks stand for bytes of their own.
        raw.remove(QChar(kParagraph)).remove(QChar(kLineSeparator)).remove(QChar(kLoneCR));
        if (const std::optional<QChar> c = platform::firstUnheldCharacter(raw, page)) {
            platform::showUnheldCharacter(owner, *c, page);
            return false;
        }
    }
    return true;
}

void setEditorBytes(QPlainTextEdit* box, std::string_view bytes, CodePage page) {
    box->setPlainText(editorTextFromBytes(bytes, page));
}

std::string editorBytes(const QPlainTextEdit* box, CodePage page) {
    // toPlainText would turn both U+2029 and U+2028 into a newline and a no-break space into a
    // plain space, losing the original bytes.
    return bytesFromEditorText(box->document()->toRawText(), page);
}

}  // namespace vornik::ui
