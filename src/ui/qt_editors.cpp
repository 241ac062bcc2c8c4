/*
 * Runs the editing windows modally for the core and hands their results back. The response editor
 * keeps one window between uses, the choice editor replaces its window at each load, and the
 * review's window is a local of the call.
 */
#include "ui/qt_editors.hpp"

namespace vornik::ui {

QtResponseEditor::QtResponseEditor(QWidget* owner) : owner_(owner) {}
QtResponseEditor::~QtResponseEditor() { delete window_; }

void QtResponseEditor::load() {
    if (!window_) window_ = new frmINFO(owner_);
}
// The QPointer turns null here, so the next edit() makes a new window and the destructor's delete
// does nothing.
void QtResponseEditor::unload() { delete window_; }

std::string QtResponseEditor::edit(std::string_view actorName, std::string_view topicName, std::string responseText) {
    load();
    window_->ActorName = std::string(actorName);
    window_->TopicName = std::string(topicName);
    window_->ResponseText = std::move(responseText);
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

bool QtReviewWindow::review(std::string_view heading, std::vector<platform::ReviewItem>& items) {
    frmReview window(owner_);
    return window.showModal(heading, items);
}

}  // namespace vornik::ui
