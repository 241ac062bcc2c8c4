/*
 * Shows one response for editing and returns one of three outcomes through the caller's
 * ChoiceFields. showModal lends the struct to the dialog through fields_, fills the controls and
 * blocks in exec; the three buttons end in finish, which stores the outcome, copies the edited
 * texts back for OK and closes the window. showModal then writes the outcome out and drops the
 * pointer.
 */
#include "ui/frm_info2.hpp"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/qt_services.hpp"
#include "tools/proper_case.hpp"
#include "ui/controls.hpp"
#include "ui/editor_text.hpp"
#include "ui/long_text.hpp"
#include "ui/twips.hpp"
#include "ui/focus_ring.hpp"
#include "ui/ui_font.hpp"

namespace vornik::ui {

frmINFO2::frmINFO2(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmINFO2"));
    setWindowTitle(QStringLiteral("Vornik"));
    setModal(true);
    setFont(useUiFont());
    setFixedSize(twipsX(this, 5775), twipsY(this, 4110));

    auto label = [this](const char* name, const QString& text, int left, int top, int width, bool freeText) {
        return placeLabel(this, name, text, left, top, width, 255, freeText);
    };
    auto box = [this](const char* name, int left, int top, int width, int height) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setTabChangesFocus(true);
        place(t, this, left, top, width, height);
        return t;
    };
    auto button = [this](const char* name, const QString& caption, const QString& tip, int left, int width) {
        return placeButton(this, name, caption, tip, left, 3540, width, 495);
    };
    lblActor_ = label("lblActor", QString(), 120, 60, 3015, true);
    lblTopic_ = label("lblTopic", QString(), 3180, 60, 2475, true);
    label("Label1", QStringLiteral("Text"), 2430, 420, 915, false);
    txtINFO_ = box("txtINFO", 120, 660, 5535, 1695);
    label("Label2", QStringLiteral("Result"), 2520, 2460, 915, false);
    txtResult_ = box("txtResult", 180, 2700, 5535, 795);
    lblChoice_ = label("lblChoice", QString(), 180, 3660, 1575, true);
    QPushButton* ok = button("cmdAccept", QStringLiteral("&OK"), QStringLiteral("Accept changes."), 1920, 1215);
    QPushButton* cancel = button("cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel changes."), 3180, 1275);
    QPushButton* skip = button("cmdSkip", QStringLiteral("&Skip"), QString(), 4500, 1215);

    connect(ok, &QPushButton::clicked, this, [this] { finish(platform::ChoiceOutcome::Accept); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(platform::ChoiceOutcome::Cancel); });
    connect(skip, &QPushButton::clicked, this, [this] { finish(platform::ChoiceOutcome::Skip); });

    fitCaptions(this);
    showFocusRings(this);
}

void frmINFO2::showModal(platform::ChoiceFields& fields) {
    // Borrowed, not owned: finish writes through it while exec runs, and it is reset before the
    // return so that no pointer to the caller's struct is kept.
    fields_ = &fields;
    // Set at each showing, because these two ways out do not pass through finish and would
    // otherwise report the outcome of the time before.
    outcome_ = platform::ChoiceOutcome::Cancel;  // the close box and Esc
    const CodePage page = fields.codePage;
    setEditorBytes(txtINFO_, fields.text, page);
    setEditorBytes(txtResult_, fields.result, page);
    lblChoice_->setText(QStringLiteral("Choice: ") + QString::number(fields.choice));
    setElidedText(lblTopic_, QStringLiteral("Topic: ") + platform::fromCodePage(fields.topic, page));
    setElidedText(lblActor_, QStringLiteral("Actor: ") + platform::fromCodePage(properCase(fields.actor, page), page));
    txtINFO_->setFocus();
    exec();
    fields.outcome = outcome_;
    fields_ = nullptr;
}

void frmINFO2::finish(platform::ChoiceOutcome outcome) {
    // A character the code page cannot hold is refused, not written as '?'.
    const CodePage page = fields_ ? fields_->codePage : kDefaultCodePage;
    // Only OK checks the texts; Cancel and Skip close even when a box holds something the code
    // page cannot.
    if (outcome == platform::ChoiceOutcome::Accept && !editorsHoldTheirText(this, {txtINFO_, txtResult_}, page)) return;
    outcome_ = outcome;
    // Skip and Cancel pass by without a copy, so what was typed is dropped and the caller's texts
    // stay as they were.
    if (outcome == platform::ChoiceOutcome::Accept && fields_) {
        fields_->text = editorBytes(txtINFO_, page);
        fields_->result = editorBytes(txtResult_, page);
    }
    // Skip closes as Accepted, like OK. showModal ignores this result, and outcome_ is what tells
    // the two apart.
    done(outcome == platform::ChoiceOutcome::Cancel ? QDialog::Rejected : QDialog::Accepted);
}

}  // namespace vornik::ui
