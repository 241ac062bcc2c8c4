#pragma once
// frmOptions, "Vornik Options": one check box per clean-up flag, in two columns of five, with Ok
// (the default button) and Cancel (the cancel button). Created unchecked with chkEllipsis
// disabled; chkEllipsis is enabled only while chkCap is checked.

#include <QDialog>
#include <QPointer>

#include "app/options_window.hpp"

class QCheckBox;
class QPushButton;

namespace vornik::ui {

class frmOptions : public QDialog {
    Q_OBJECT

public:
    explicit frmOptions(QWidget* owner = nullptr);

    // Sets the check boxes from the flags, checked for true, in the window's filling order
    // (chkCap before chkEllipsis, so that its rule has enabled chkEllipsis first).
    void fill(const CleanupOptions& flags);
    // The flags as the check boxes stand.
    CleanupOptions checked() const;

private:
    void capToggled(bool on);

    QCheckBox* chkCap_ = nullptr;
    QCheckBox* chkEllipsis_ = nullptr;
};

// Show options on the Qt window: creates frmOptions over the owner at each showing, fills it from
// the flags, shows it modally and discards it; after Ok the flags take the check boxes.
class QtOptionsWindow : public platform::OptionsWindow {
public:
    explicit QtOptionsWindow(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    void show(CleanupOptions& flags) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace vornik::ui
