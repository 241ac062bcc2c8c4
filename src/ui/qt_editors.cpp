#include "ui/qt_editors.hpp"

namespace vornik::ui {

QtResponseEditor::QtResponseEditor(QWidget* owner) : owner_(owner) {}
QtResponseEditor::~QtResponseEditor() { delete window_; }

void QtResponseEditor::load() {
    if (!window_) window_ = new frmINFO(owner_);
}
void QtResponseEditor::unload() { delete window_; }

std::string QtResponseEditor::edit(const platform::ResponseShown& response, std::string responseText) {
    load();
    window_->ActorName = response.actor;
    window_->JournalEntry = response.journal;
    window_->TopicName = response.topic;
    window_->ResponseText = std::move(responseText);
    window_->TextCodePage = response.codePage;
    window_->showModal();
    return window_->ResponseText;
}

QtChoiceEditor::QtChoiceEditor(QWidget* owner) : owner_(owner) {}
QtChoiceEditor::~QtChoiceEditor() { delete window_; }

void QtChoiceEditor::load() {
    delete window_;
    window_ = new frmINFO2(owner_);
}
void QtChoiceEditor::unload() { delete window_; }

void QtChoiceEditor::show(platform::ChoiceFields& fields) {
    if (!window_) load();
    window_->showModal(fields);
}

bool QtReviewWindow::review(std::string_view heading, std::vector<platform::ReviewItem>& items, CodePage page) {
    frmReview window(owner_);
    return window.showModal(heading, items, page);
}

}  // namespace vornik::ui
