/*
 * Edits one response text in a dialog that can be shown repeatedly. The caller sets the public
 * fields and calls showModal, which loads the controls from them and blocks in exec; textChanged
 * keeps the length and the OK button in step with the text; accept writes the result back to
 * ResponseText. Conversion between bytes and text goes through TextCodePage, so it must match the
 * three strings before showModal is called.
 */
#include "ui/frm_info.hpp"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/qt_services.hpp"
#include "tools/dialogue_import.hpp"
#include "tools/proper_case.hpp"
#include "ui/controls.hpp"
#include "ui/editor_text.hpp"
#include "ui/long_text.hpp"
#include "ui/twips.hpp"
#include "ui/focus_ring.hpp"
#include "ui/ui_font.hpp"

namespace vornik::ui {

// properCase works on the bytes and needs their code page, so it runs before the conversion to
// QString. For a journal entry the name is not looked at.
QString actorCaption(const std::string& actorName, bool journalEntry, CodePage page) {
    if (journalEntry) return QStringLiteral("Journal Entry");
    return QStringLiteral("Actor: ") + platform::fromCodePage(properCase(actorName, page), page);
}

frmINFO::frmINFO(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmINFO"));
    setWindowTitle(QStringLiteral("Dialogue Editing"));
    setModal(true);
    setFont(useUiFont());
    setFixedSize(twipsX(this, 5775), twipsY(this, 3195));

    // Created in tab order: txtINFO, lblLength, cmdAccept, cmdCancel, lblActor, lblTopic.
    txtINFO_ = new QPlainTextEdit(this);
    txtINFO_->setObjectName(QStringLiteral("txtINFO"));
    txtINFO_->setTabChangesFocus(true);
    place(txtINFO_, this, 120, 360, 5535, 2175);

    auto label = [this](const char* name, const QString& text, int left, int top, int width, int height) {
        return placeLabel(this, name, text, left, top, width, height, true);
    };
    lblLength_ = label("lblLength", QStringLiteral("Length: 0"), 240, 2760, 1815, 255);

    auto button = [this](const char* name, const QString& caption, const QString& tip, int left) {
        return placeButton(this, name, caption, tip, left, 2640, 1695, 495);
    };
    cmdAccept_ = button("cmdAccept", QStringLiteral("&OK"), QStringLiteral("Accept changes."), 2160);
    cmdCancel_ = button("cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel changes."), 3900);
    lblActor_ = label("lblActor", QString(), 120, 60, 3015, 255);
    lblTopic_ = label("lblTopic", QString(), 3180, 60, 2475, 255);
    setTabOrder(txtINFO_, cmdAccept_);
    setTabOrder(cmdAccept_, cmdCancel_);

    connect(txtINFO_, &QPlainTextEdit::textChanged, this, &frmINFO::textChanged);
    connect(cmdAccept_, &QPushButton::clicked, this, &frmINFO::accept);
    // Cancel, Esc and the close box hide the window without touching ResponseText.
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    fitCaptions(this);
    showFocusRings(this);
}

void frmINFO::showModal() {
    setEditorBytes(txtINFO_, ResponseText, TextCodePage);
    textChanged();  // also when the text is the same as last time
    setElidedText(lblTopic_, QStringLiteral("Topic: ") + platform::fromCodePage(TopicName, TextCodePage));
    setElidedText(lblActor_, actorCaption(ActorName, JournalEntry, TextCodePage));
    txtINFO_->setFocus();
    // The result of exec is not passed on: a caller sees a cancelled edit only as an unchanged
    // ResponseText.
    exec();
}

// Counts bytes in the code page, not characters on screen; a text of exactly kMaxResponseLength
// can still be accepted. The button's state set here is what accept goes by.
void frmINFO::textChanged() {
    std::size_t length = editorBytes(txtINFO_, TextCodePage).size();
    lblLength_->setText(QStringLiteral("Length: ") + QString::number(length));
    cmdAccept_->setEnabled(length <= kMaxResponseLength);
}

void frmINFO::accept() {
    // Enter on a disabled OK must not accept a text that is too long.
    if (!cmdAccept_->isEnabled()) return;
    // A character the code page cannot hold is refused, not written as '?'.
    if (!editorsHoldTheirText(this, {txtINFO_}, TextCodePage)) return;
    // Reached only after both checks, so a refused OK leaves ResponseText as it was and the dialog
    // open.
    ResponseText = editorBytes(txtINFO_, TextCodePage);
    QDialog::accept();
}

}  // namespace vornik::ui
