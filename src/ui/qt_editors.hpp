#pragma once
// The editor services on the Qt windows: the response editor frmINFO, the choice editor frmINFO2
// and the review frmReview, shown modally over an owner window.

#include <QPointer>

#include "platform/editors.hpp"

#include "ui/frm_info.hpp"
#include "ui/frm_info2.hpp"
#include "ui/frm_review.hpp"

namespace vornik::ui {

// The windows are children of the owner; held by QPointer so that whichever of the owner and
// the service goes first, each window is deleted once.

// Creates frmINFO on first use (or at load) and only hides it after each use; it lives until
// unload or as long as this.
class QtResponseEditor : public platform::ResponseEditor {
public:
    explicit QtResponseEditor(QWidget* owner = nullptr);
    ~QtResponseEditor() override;
    void setOwner(QWidget* owner) { owner_ = owner; }
    void load() override;
    void unload() override;
    std::string edit(std::string_view actorName, std::string_view topicName, std::string responseText) override;
    frmINFO* window() const { return window_; }

private:
    QWidget* owner_;
    QPointer<frmINFO> window_;
};

// Loads frmINFO2 at the start of a loop check and unloads it at its end.
class QtChoiceEditor : public platform::ChoiceEditor {
public:
    explicit QtChoiceEditor(QWidget* owner = nullptr);
    ~QtChoiceEditor() override;
    void setOwner(QWidget* owner) { owner_ = owner; }
    void load() override;
    void unload() override;
    void show(platform::ChoiceFields& fields) override;
    frmINFO2* window() const { return window_; }

private:
    QWidget* owner_;
    QPointer<frmINFO2> window_;
};

// Makes a frmReview for each review; it lives while it is shown.
class QtReviewWindow : public platform::ReviewWindow {
public:
    explicit QtReviewWindow(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    bool review(std::string_view heading, std::vector<platform::ReviewItem>& items) override;

private:
    QWidget* owner_;
};

}  // namespace vornik::ui
