#pragma once
// frmMain, the main window: the command column with its three frames, the NPC list's options,
// the log, the record-count panel and the menus. It forwards every command to the session and
// shows what the session holds afterwards. Its title names the loaded file ("Balmora Quests.esp
// - Vornik", with a star in front while it holds changes not yet saved), or reads "Vornik" alone.
//
// Controls carry their names as object names. The count panel's two indexed label arrays are
// "lblCount_0" … "lblCount_56" and "lblRecName_0" … "lblRecName_56", each label also carrying its
// index in the property "index"; a name label has the index of the count label beside it.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/session.hpp"
#include "app/tools.hpp"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace vornik::ui {

class frmRecords;

class frmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMain(Session& session, QWidget* parent = nullptr);
    ~frmMain() override;

    // What runs a tool command; vornik::runTool by default.
    using ToolRunner = std::function<void(ToolCommand)>;
    void setToolRunner(ToolRunner runner) { toolRunner_ = std::move(runner); }

    // Shows the session's state: the log, the counts and the file-dependent command set.
    void refresh();

    // The commands, as the buttons, menu entries and shortcuts run them.
    void open();
    void save();
    void saveAs();
    void closeFile();
    void exitProgram();
    void showAbout();
    void runTool(ToolCommand command);
    // View, "Records...": the records window, on the tag chosen in it last (the first tag at first),
    // or on the records of an array (a double click on a count label opens it on that label's).
    void showRecords(std::optional<ArrayId> array = std::nullopt);
    // Opens a file named on the command line: the Open command once the file has been chosen.
    void openFile(const std::string& path);

    // The code page of the file's texts (File, Encoding) and whether dialogue text files and NPC
    // lists are UTF-8 (File, Encoding, "UTF-8 Text Files"); both kept between runs.
    void setCodePage(CodePage page);
    void setUtf8Text(bool utf8);

    // Runs the Ctrl shortcut of a key press; returns whether one ran.
    bool handleShortcut(int key, Qt::KeyboardModifiers modifiers);

    // The client area, in which the layout's positions are given.
    QWidget* client() const { return client_; }

signals:
    // Exit, or the window closed by its title bar: the program ends.
    void exitRequested();

protected:
    // The window sees every key press before the focused control.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A data file dropped on the window is opened as Open opens the file chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Runs a command to completion: an error that escapes it is reported in a message box, and
    // the window then shows the session's state.
    void run(const std::function<void()>& command);
    void build();
    void buildMenus();
    void showLog();
    QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* tip, int left, int top);
    QLabel* label(const QString& name, const QString& caption, int left, int top, int width, int height);

    Session& session_;
    ToolRunner toolRunner_;
    QWidget* client_ = nullptr;
    QLabel* lblLog_ = nullptr;
    std::array<QLabel*, kCountLabels> lblCount_{};
    std::array<QLabel*, kCountLabels> lblRecName_{};
    QAction* mnuOpen_ = nullptr;
    QAction* mnuSave_ = nullptr;
    QAction* mnuSaveAs_ = nullptr;
    QAction* mnuClose_ = nullptr;
    QAction* mnuExit_ = nullptr;
    std::array<QAction*, 3> mnuEncodings_{};  // win1250, win1251, win1252, in CodePage order
    QAction* mnuUtf8Text_ = nullptr;
    QPushButton* cmdExport_ = nullptr;
    QPushButton* cmdImport_ = nullptr;
    QPushButton* cmdSpellCheck_ = nullptr;
    QPushButton* cmdList_ = nullptr;
    // The file-dependent command set: enabled exactly while a file is loaded.
    std::vector<QWidget*> fileButtons_;
    std::vector<QAction*> fileActions_;
    QPointer<frmRecords> records_;
};

}  // namespace vornik::ui
