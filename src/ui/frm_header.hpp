#pragma once
// frmHeader, "Header": the loaded file's TES3 header. The author (a line edit whose bytes in the
// window's code page are counted against 31) and the description (multi-line, 255 bytes), the
// file type (plugin or master; any other type read stays as a choice of its own), the version and
// record count (read-only), and the masters as a table of name, recorded size and the size of
// that file in the folder looked in (or "missing"). "Update Sizes" copies the sizes found into
// the recorded ones. OK takes what was changed, refusing a value that does not fit its field with
// the command line's message; Cancel (or Esc, or the close box) changes nothing. A savegame's
// header is shown read-only.

#include <QDialog>
#include <QPointer>

#include "app/header_window.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vornik::ui {

class frmHeader : public QDialog {
    Q_OBJECT

public:
    explicit frmHeader(QWidget* owner = nullptr);

    // Fills the controls from the fields (texts in the window's code page).
    void fill(const platform::HeaderDialogFields& fields);
    // What OK took: the fields changed.
    const HeaderEdit& edit() const { return edit_; }

    void accept() override;

private:
    void countBytes();
    void updateSizes();
    void showSizes();

    platform::HeaderDialogFields fields_;
    std::vector<std::uint64_t> recorded_;  // the recorded sizes as the table shows them
    HeaderEdit edit_;
    QLineEdit* txtAuthor_ = nullptr;
    QLabel* lblAuthorLength_ = nullptr;
    QPlainTextEdit* txtDescription_ = nullptr;
    QLabel* lblDescriptionLength_ = nullptr;
    QComboBox* cboType_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* lblRecords_ = nullptr;
    QLabel* lblMasters_ = nullptr;
    QTableWidget* grdMasters_ = nullptr;
    QPushButton* cmdUpdateSizes_ = nullptr;
};

// The header dialog on the Qt window: a frmHeader over the owner at each showing.
class QtHeaderWindow : public platform::HeaderWindow {
public:
    explicit QtHeaderWindow(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    bool show(platform::HeaderDialogFields& fields) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace vornik::ui
