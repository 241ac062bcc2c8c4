/*
 * Carries the core's message, input and file dialogs out with Qt's, translating between the core's
 * byte strings and QString on the way. Texts to be shown go through displayText, which chooses
 * between UTF-8 and the file's code page; typed answers go back through toCodePage after a check
 * that each character fits; paths stay UTF-8. A file dialog is set up by configure, run, and read
 * by takeResult, and the last two must agree on how filters are written and numbered.
 */
#include "ui/qt_services.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>
#include <QWidget>

#include "app/messages.hpp"

namespace vornik::platform {
namespace {

QString fromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Stateless makes a sequence cut off at the end of the bytes count as an error instead of being
// held for a next call.
bool isValidUtf8(std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work only when its result is turned into a QString, so hasError() means
    // nothing without this otherwise unused variable.
    QString ignored = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

QString lineBreaks(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

// One byte gives one QChar. The cast to unsigned char keeps bytes from 0x80 up from turning
// negative where char is signed.
QString fromCodePage(std::string_view bytes, CodePage page) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char ch : bytes) text += QChar(static_cast<char16_t>(characterOf(page, static_cast<unsigned char>(ch))));
    return text;
}

// Lossy: a character the page cannot hold becomes "?". Where that matters, ask
// firstUnheldCharacter first, as QtInputBox::ask does; both use byteOf, so they agree.
std::string toCodePage(const QString& text, CodePage page) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const std::optional<unsigned char> b = byteOf(page, c.unicode());
        bytes += b ? static_cast<char>(*b) : '?';
    }
    return bytes;
}

std::optional<QChar> firstUnheldCharacter(const QString& text, CodePage page) {
    for (QChar c : text)
        if (!byteOf(page, c.unicode())) return c;
    return std::nullopt;
}

QString unheldCharacterMessage(QChar c, CodePage page) {
    return QStringLiteral("The character \"") + c + QStringLiteral("\" (") +
           QString::fromStdString(codePointName(c.unicode())) + QStringLiteral(") cannot be written in ") +
           QString::fromLatin1(charsetName(page).data(), static_cast<qsizetype>(charsetName(page).size())) +
           QStringLiteral(", the code page of the file. Choose another code page in File, Encoding, or leave it out.");
}

QString pathFromCore(std::string_view path) { return fromUtf8(path); }

std::string pathToCore(const QString& path) {
#ifdef _WIN32
    return QDir::toNativeSeparators(path).toStdString();
#else
    return path.toStdString();
#endif
}

// The choice is made once for the whole text. Plain ASCII reads the same either way; the byte 0xE9
// followed by a blank is not valid UTF-8, so such a text is read in the code page.
QString displayText(std::string_view text, CodePage page) {
    // File names are UTF-8 on every system (platform/native.hpp); record texts are in the file's
    // code page.
    return lineBreaks(isValidUtf8(text) ? fromUtf8(text) : fromCodePage(text, page));
}

void showUnheldCharacter(QWidget* owner, QChar c, CodePage page) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(messages::kTitle), unheldCharacterMessage(c, page),
                    QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("msgBox"));
    box.exec();
}

Answer QtMessageBox::show(std::string_view text, std::string_view title, Buttons buttons, Icon icon) {
    return showWithDetails(text, {}, title, buttons, icon);
}

Answer QtMessageBox::showWithDetails(std::string_view text, std::string_view details, std::string_view title,
                                     Buttons buttons, Icon icon) {
    QMessageBox::Icon qIcon = QMessageBox::NoIcon;
    switch (icon) {
        case Icon::None: break;
        case Icon::Critical: qIcon = QMessageBox::Critical; break;
        case Icon::Question: qIcon = QMessageBox::Question; break;
        case Icon::Exclamation: qIcon = QMessageBox::Warning; break;
        case Icon::Information: qIcon = QMessageBox::Information; break;
    }
    QMessageBox::StandardButtons qButtons = QMessageBox::Ok;
    switch (buttons) {
        case Buttons::OK: break;
        case Buttons::OKCancel: qButtons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case Buttons::YesNo: qButtons = QMessageBox::Yes | QMessageBox::No; break;
        case Buttons::YesNoCancel: qButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case Buttons::SaveDiscardCancel: qButtons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel; break;
    }
    const CodePage page = page_ ? *page_ : kDefaultCodePage;
    QMessageBox box(qIcon, displayText(title, page), displayText(text, page), qButtons, owner_);
    box.setObjectName(QStringLiteral("msgBox"));
    // Left to itself, Qt would guess whether the text is rich text and could take "<...>" in a
    // record's text for tags.
    box.setTextFormat(Qt::PlainText);
    if (!details.empty()) box.setDetailedText(displayText(details, page));
    // As on Windows, the first button is the default one.
    box.setDefaultButton(buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? QMessageBox::Yes
                         : buttons == Buttons::SaveDiscardCancel                   ? QMessageBox::Save
                                                                                   : QMessageBox::Ok);
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        case QMessageBox::Save: return Answer::Save;
        case QMessageBox::Discard: return Answer::Discard;
        // Ok arrives here. A SaveDiscardCancel box has no Ok, so an unexpected result there counts
        // as Cancel and neither saves nor discards.
        default: return buttons == Buttons::SaveDiscardCancel ? Answer::Cancel : Answer::OK;
    }
}

// Cancel returns an empty string, as does OK on an empty box, so the caller cannot tell the two
// apart.
std::string QtInputBox::ask(std::string_view prompt, std::string_view title, std::string_view defaultText) {
    bool ok = false;
    const CodePage page = page_ ? *page_ : kDefaultCodePage;
    // Read strictly in the code page, without displayText's UTF-8 test, because the answer is
    // written back in that same page.
    QString answer = fromCodePage(defaultText, page);
    for (;;) {
        answer = QInputDialog::getText(owner_, displayText(title, page), displayText(prompt, page), QLineEdit::Normal,
                                       answer, &ok);
        if (!ok) return {};
        // A character the code page cannot hold is refused; the box comes back with the text.
        const std::optional<QChar> c = firstUnheldCharacter(answer, page);
        if (!c) return toCodePage(answer, page);
        showUnheldCharacter(owner_, *c, page);
    }
}

// Turns "description|patterns" pairs into Qt's form: "Plugins|*.esp;*.esm|All|*.*" gives "Plugins
// (*.esp *.esm)" and "All (*)".
QStringList QtFileDialog::nameFilters(std::string_view filter) {
    QStringList pieces = fromCodePage(filter, CodePage::Win1252).split(QLatin1Char('|'));
    QStringList filters;
    // The bound i + 1 drops a last description without patterns; an empty filter splits into one
    // piece and so gives no filters.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QStringList patterns;
        for (QString p : pieces[i + 1].split(QLatin1Char(';'))) {
            p = p.trimmed();
            if (p.isEmpty()) continue;
            // To Qt "*.*" asks for a dot in the name, while "*" also matches names without one.
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        if (patterns.isEmpty()) continue;
        filters << pieces[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// Only a filter with a single plain pattern decides the suffix: "Plugins (*.ESP)" gives "esp",
// while "Plugins (*.esp *.esm)" and "All (*)" give the default.
QString QtFileDialog::suffixFor(const QString& nameFilter, const QString& defaultSuffix) {
    // The last parenthesis, since the description may hold some of its own.
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !nameFilter.endsWith(QLatin1Char(')'))) return defaultSuffix;
    const QStringList patterns = nameFilter.mid(open + 1).chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patterns.size() != 1 || !patterns.front().startsWith(QStringLiteral("*."))) return defaultSuffix;
    const QString extension = patterns.front().mid(2);
    if (extension.isEmpty() || extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')))
        return defaultSuffix;
    return extension.toLower();
}

void QtFileDialog::configure(QFileDialog& dialog, const FileDialogRequest& s) {
    const bool save = s.save;
    dialog.setObjectName(QStringLiteral("cdlOpen"));
    dialog.setWindowTitle(QString::fromStdString(s.title));
#ifndef _WIN32
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    // The descriptions already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // kFileMustExist counts only when opening; a save must be able to name a new file.
    dialog.setFileMode(!save && (s.flags & FileDialogRequest::kFileMustExist) ? QFileDialog::ExistingFile
                                                                               : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(s.flags & FileDialogRequest::kOverwritePrompt));
    // Qt's dialog has no read-only check box, so the flag that hides it needs nothing.
    QString suffix = pathFromCore(s.defaultExt);
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    QStringList filters = nameFilters(s.filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        // filterIndex counts from 1: 2 picks filters[1], and 0 or a number past the end picks the
        // first.
        const QString chosen =
            filters.value(s.filterIndex >= 1 && s.filterIndex <= filters.size() ? s.filterIndex - 1 : 0);
        dialog.selectNameFilter(chosen);
        if (save) {
            // A name typed without an extension takes the one of the filter in view.
            dialog.setDefaultSuffix(suffixFor(chosen, suffix));
            // filters and suffix are captured by copy because the handler runs during exec(),
            // after configure has returned.
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters, suffix](const QString& f) {
                // Qt names the filter by its description alone when the patterns are hidden.
                for (const QString& full : filters)
                    if (full == f || full.startsWith(f + QStringLiteral(" ("))) dialog.setDefaultSuffix(suffixFor(full, suffix));
            });
        }
    }
    if (!s.initDir.empty()) dialog.setDirectory(pathFromCore(s.initDir));
    // After setDirectory, since a name without a folder is taken in the dialog's current
    // directory.
    if (!s.preselected.empty()) dialog.selectFile(pathFromCore(s.preselected));
}

FileDialogChoice QtFileDialog::takeResult(const QFileDialog& dialog, bool accepted, const FileDialogRequest& request) {
    FileDialogChoice choice{{}, request.filterIndex};
    QStringList chosen = dialog.selectedFiles();
    // selectedFiles() can name something even after Cancel, so accepted is tested too. The caller
    // then gets an empty path and the filter index it asked with.
    if (!accepted || chosen.isEmpty()) return choice;
    choice.path = pathToCore(QDir::toNativeSeparators(chosen.front()));
    // The filter chosen, as Qt names it: whole, or only its description when the patterns are hidden.
    const QStringList filters = dialog.nameFilters();
    const QString selected = dialog.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        // Cutting at the last " (" makes "Plugins (*.esp)" match "Plugins". The first match wins,
        // and without one the requested index stands.
        if (filters[i] == selected || filters[i].left(filters[i].lastIndexOf(QLatin1String(" ("))).trimmed() == selected) {
            // Back to counting from 1, as configure reads it.
            choice.filterIndex = static_cast<int>(i) + 1;
            break;
        }
    }
    return choice;
}

FileDialogChoice QtFileDialog::show(const FileDialogRequest& request) {
    QFileDialog dialog(owner_);
    configure(dialog, request);
    bool accepted = dialog.exec() == QDialog::Accepted;
    return takeResult(dialog, accepted, request);
}

}  // namespace vornik::platform
