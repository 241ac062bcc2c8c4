#pragma once
// frmAbout: the program's name, version and purpose, shown modally over the main window and
// closed with OK (Enter or Esc).

#include <QDialog>

namespace vornik::ui {

class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* owner = nullptr);
};

}  // namespace vornik::ui
