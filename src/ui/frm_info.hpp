#pragma once
// frmINFO, "Dialogue Editing": the response editor for texts over 512 characters. The caller
// sets ActorName, TopicName and ResponseText, shows the window modally and reads ResponseText
// back: the edited text after OK, unchanged after Cancel (or Esc, or the close box). OK is
// enabled only while the text has 512 characters or fewer.

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vornik::ui {

class frmINFO : public QDialog {
    Q_OBJECT

public:
    explicit frmINFO(QWidget* owner = nullptr);

    // Windows-1252 bytes.
    std::string ActorName;
    std::string TopicName;
    std::string ResponseText;

    // Fills the controls from the three properties and shows the window modally; returns when it
    // is hidden again.
    void showModal();

private:
    void textChanged();
    void accept() override;

    QLabel* lblActor_ = nullptr;
    QLabel* lblTopic_ = nullptr;
    QLabel* lblLength_ = nullptr;
    QPlainTextEdit* txtINFO_ = nullptr;
    QPushButton* cmdAccept_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

// "Actor: " and the actor in proper case, or exactly "Journal Entry" for a journal entry.
QString actorCaption(const std::string& actorName);

}  // namespace vornik::ui
