#pragma once
// frmINFO, "Dialogue Editing": the response editor for texts over 512 characters. The caller
// sets ActorName (or JournalEntry), TopicName, ResponseText and the code page of the three, shows
// the window modally and reads ResponseText back: the edited text after OK, unchanged after
// Cancel (or Esc, or the close box). OK is enabled only while the text has 512 characters or
// fewer.

#include <QDialog>
#include <string>

#include "format/code_page.hpp"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vornik::ui {

class frmINFO : public QDialog {
    Q_OBJECT

public:
    explicit frmINFO(QWidget* owner = nullptr);

    // Bytes in TextCodePage.
    std::string ActorName;
    bool JournalEntry = false;  // shown as "Journal Entry" in place of the actor
    std::string TopicName;
    std::string ResponseText;
    CodePage TextCodePage = kDefaultCodePage;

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
QString actorCaption(const std::string& actorName, bool journalEntry, CodePage page);

}  // namespace vornik::ui
