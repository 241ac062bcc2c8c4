#pragma once
// frmINFO2: the choice editor of the loop check. It shows one looping response: its actor,
// topic, text, result script and the choice number that loops; OK takes the edited text and
// script, Cancel ends the check, Skip goes on without a change. Closing it by its close box (or
// Esc) counts as Cancel.

#include <QDialog>

#include "platform/editors.hpp"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vornik::ui {

class frmINFO2 : public QDialog {
    Q_OBJECT

public:
    explicit frmINFO2(QWidget* owner = nullptr);

    // Fills the controls from the exchange fields and shows the window modally; on return
    // fields.outcome is set, and after OK fields.text and fields.result hold the edited texts.
    void showModal(platform::ChoiceFields& fields);

private:
    void finish(platform::ChoiceOutcome outcome);

    platform::ChoiceFields* fields_ = nullptr;
    platform::ChoiceOutcome outcome_ = platform::ChoiceOutcome::Cancel;
    QLabel* lblActor_ = nullptr;
    QLabel* lblTopic_ = nullptr;
    QLabel* lblChoice_ = nullptr;
    QPlainTextEdit* txtINFO_ = nullptr;
    QPlainTextEdit* txtResult_ = nullptr;
};

}  // namespace vornik::ui
