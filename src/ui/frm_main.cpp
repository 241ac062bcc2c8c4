#include "ui/frm_main.hpp"

#include <new>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QActionGroup>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <string_view>

#include "ui/qt_services.hpp"
#include "ui/frame.hpp"
#include "ui/frm_about.hpp"
#include "ui/frm_records.hpp"
#include "ui/icon.hpp"
#include "ui/long_text.hpp"
#include "ui/twips.hpp"
#include "ui/focus_ring.hpp"
#include "ui/ui_font.hpp"

namespace vornik::ui {
namespace {

constexpr int kClientWidth = 7275;
constexpr int kClientHeight = 7035;
constexpr int kButtonWidth = 1695;
constexpr int kButtonHeight = 495;
const QColor kSavegameColour(128, 0, 0);

struct FrameSpec {
    const char* name;
    const char* caption;
    int left, top, width, height;
};
constexpr FrameSpec kFrames[] = {
    {"frmDummy1", "Dialogue", 60, 120, 1935, 1935},
    {"Frame1", "Morrowindization", 60, 2160, 1935, 1395},
    {"frmDummy2", "Other", 60, 3660, 1935, 1755},
};

struct ButtonSpec {
    const char* name;
    const char* caption;
    const char* tip;
    int frame;  // index into kFrames
    int left, top;
    ToolCommand command;
};
constexpr ButtonSpec kButtons[] = {
    {"cmdExport", "Ex&port ", "Export all dialogue responses to a text-file for easy editing.", 0, 180, 360,
     ToolCommand::ExportDialogue},
    {"cmdImport", "&Import ", "Import dialogue from previously-exported text file.", 0, 180, 900,
     ToolCommand::ImportDialogue},
    {"cmdLoops", "&Detect Loops ", "Checks the dialogue of the currently loaded file for looping problems.", 0, 180,
     1440, ToolCommand::DetectLoops},
    {"cmdSpellCheck", "&Morrowindize ",
     "Fix dialogue for common Morrowind misspellings, capitalization, and invalid characters.", 1, 180, 2400,
     ToolCommand::Morrowindize},
    {"cmdOptions", "O&ptions ", "Gives access to Morrowindization options.", 1, 180, 2940,
     ToolCommand::CleanupOptions},
    {"cmdList", "Export Character &List", "This will export a list of NPCs and their details from a chosen cell.", 2,
     180, 3900, ToolCommand::NpcList},
};

struct ToolMenuSpec {
    const char* name;
    const char* caption;
    ToolCommand command;  // the same command as the button
    const char* keys;     // the shortcut shown beside the caption; empty: none
};
// The Edit menu; "-" is the separator.
constexpr ToolMenuSpec kEditMenu[] = {
    {"mnuExport", "&Export Dialogue", ToolCommand::ExportDialogue, "Ctrl+E"},
    {"mnuImport", "&Import Dialogue", ToolCommand::ImportDialogue, "Ctrl+I"},
    {"mnuList", "Export NPC &List", ToolCommand::NpcList, "Ctrl+L"},
    {"mnuLoops", "&Detect Loops", ToolCommand::DetectLoops, ""},
    {"mnuJunk2", "-", ToolCommand::DetectLoops, ""},
    {"mnuClean", "&Morrowindize Dialogue", ToolCommand::Morrowindize, "Ctrl+M"},
    {"mnuOptions", "Morrowindization O&ptions", ToolCommand::CleanupOptions, "Ctrl+P"},
};

// The Translation menu: the strings the player sees, to a spreadsheet and back.
constexpr ToolMenuSpec kTranslationMenu[] = {
    {"mnuExportStrings", "&Export Strings...", ToolCommand::ExportStrings, ""},
    {"mnuImportStrings", "&Import Strings...", ToolCommand::ImportStrings, ""},
};

// Where the count panel puts a label pair: Left of the name, Left of the count, Top, and the
// widths of name and count (the height is 375 in the grid, 255 for Unknown and Total).
struct CountCell {
    int nameLeft, countLeft, top, nameWidth, countWidth, height;
};
CountCell countCell(std::size_t index) {
    constexpr int nameLefts[kPanelColumns] = {2220, 3420, 4680, 5940};
    constexpr int countLefts[kPanelColumns] = {2820, 4020, 5280, 6600};
    if (index == kUnknownLabel) return {2220, 3000, 5220, 735, 1635, 255};
    if (index == kTotalLabel) return {4680, 5220, 5220, 495, 2055, 255};
    const PanelCell cell = panelCell(index);
    return {nameLefts[cell.column], countLefts[cell.column], 120 + static_cast<int>(cell.row) * 360, 615, 615, 375};
}

// File, Encoding: the code pages of the game's editions, in CodePage order.
struct EncodingSpec {
    CodePage page;
    const char* name;
    const char* caption;
};
constexpr EncodingSpec kEncodings[] = {
    {CodePage::Win1250, "mnuEncoding1250", "Windows-125&0 (Polish, Czech)"},
    {CodePage::Win1251, "mnuEncoding1251", "Windows-125&1 (Russian)"},
    {CodePage::Win1252, "mnuEncoding1252", "Windows-125&2 (English, French, German)"},
};
// The settings kept between runs.
const QString kEncodingKey = QStringLiteral("encoding");
const QString kUtf8TextKey = QStringLiteral("utf8TextFiles");

// The one local file a drag brings; empty when it brings anything else or several.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    return urls.front().toLocalFile();
}

// The file-name part of a path of either kind of separator.
QString fileNamePart(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

}  // namespace

frmMain::frmMain(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(messages::kTitle));
    setWindowIcon(programIcon());
    setAcceptDrops(true);
    setFont(useUiFont());
    build();
    buildMenus();
    session_.log.onChange = [this] { showLog(); };
    session_.log.onRepaint = [this] { lblLog_->repaint(); };
    qApp->installEventFilter(this);
    // The encoding chosen in an earlier run.
    QSettings settings;
    setCodePage(codePageNamed(settings.value(kEncodingKey).toString().toStdString()).value_or(kDefaultCodePage));
    setUtf8Text(settings.value(kUtf8TextKey, false).toBool());
    refresh();

    // A fixed window: the layout's positions need the client area's size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (QScreen* s = screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
}

frmMain::~frmMain() {
    session_.log.onChange = nullptr;
    session_.log.onRepaint = nullptr;
}

QPushButton* frmMain::button(QWidget* parent, const char* name, const char* caption, const char* tip, int left,
                             int top) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(tip));
    b->setAutoDefault(false);
    place(b, client_, left, top, kButtonWidth, kButtonHeight);
    return b;
}

QLabel* frmMain::label(const QString& name, const QString& caption, int left, int top, int width, int height) {
    auto* l = new QLabel(caption, client_);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(l, client_, left, top, width, height);
    return l;
}

void frmMain::build() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    client_->setFixedSize(twipsX(client_, kClientWidth), twipsY(client_, kClientHeight));

    // The command column.
    Frame* frames[std::size(kFrames)];
    for (std::size_t i = 0; i < std::size(kFrames); ++i) {
        const FrameSpec& f = kFrames[i];
        frames[i] = new Frame(QString::fromLatin1(f.caption), client_);
        frames[i]->setObjectName(QString::fromLatin1(f.name));
        place(frames[i], client_, f.left, f.top, f.width, f.height);
    }
    for (const ButtonSpec& row : kButtons) {
        QPushButton* b = button(frames[row.frame], row.name, row.caption, row.tip, row.left, row.top);
        ToolCommand command = row.command;
        connect(b, &QPushButton::clicked, this, [this, command] { runTool(command); });
        fileButtons_.push_back(b);
    }
    cmdExport_ = client_->findChild<QPushButton*>(QStringLiteral("cmdExport"));
    cmdImport_ = client_->findChild<QPushButton*>(QStringLiteral("cmdImport"));
    cmdSpellCheck_ = client_->findChild<QPushButton*>(QStringLiteral("cmdSpellCheck"));
    cmdList_ = client_->findChild<QPushButton*>(QStringLiteral("cmdList"));

    // The NPC list's format and clone choice: one group of option buttons and a check box, always
    // enabled. Each keeps its state in the session's npcList, which the NPC list reads.
    auto option = [&](const char* name, const char* caption, const char* tip, int left, int top, int width,
                      bool NpcListControls::*state) {
        auto* o = new QRadioButton(QString::fromLatin1(caption), frames[2]);
        o->setObjectName(QString::fromLatin1(name));
        o->setToolTip(QString::fromLatin1(tip));
        place(o, client_, left, top, width, 255);
        o->setChecked(session_.npcList.*state);
        connect(o, &QRadioButton::toggled, this, [this, state](bool on) { session_.npcList.*state = on; });
    };
    option("optPure", "Pure Text", "This will export the NPC list in a simple text format.", 240, 4500, 1035,
           &NpcListControls::optPure);
    option("optHTML", "HTML", "This will export the NPC List with HTML encoding.", 240, 4800, 795,
           &NpcListControls::optHTML);
    option("optPHP", "phpBB", "This will export the NPC list with phpBB encoding, ready to be posted on a forum.",
           1140, 4800, 795, &NpcListControls::optPHP);
    auto* clones = new QCheckBox(QStringLiteral("Export Clones"), frames[2]);
    clones->setObjectName(QStringLiteral("chkClones"));
    clones->setToolTip(QStringLiteral(
        "Checking this will allow exporitng of Clone NPCs, such as guards, \"cattle\", and the like."));
    place(clones, client_, 240, 5040, 1635, 315);
    clones->setChecked(session_.npcList.chkClones);
    connect(clones, &QCheckBox::toggled, this, [this](bool on) { session_.npcList.chkClones = on; });

    // The log: one line per entry, so that its six entries always show, the newest at the bottom.
    lblLog_ = label(QStringLiteral("lblLog"), QString(), 60, 5520, 7155, 1455);
    lblLog_->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblLog_->setIndent(0);
    lblLog_->setMargin(twipsX(client_, 45));
    lblLog_->setAutoFillBackground(true);
    QPalette logPalette = lblLog_->palette();
    logPalette.setColor(QPalette::Window, Qt::white);
    logPalette.setColor(QPalette::WindowText, Qt::black);
    lblLog_->setPalette(logPalette);
    lblLog_->setProperty("freeText", true);
    // Its text can be selected and copied (Ctrl+C, or Copy in its context menu).
    lblLog_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The count panel.
    for (std::size_t i = 0; i < kCountLabels; ++i) {
        CountCell c = countCell(i);
        QString n = QString::number(i);
        lblRecName_[i] = label(QStringLiteral("lblRecName_") + n, QString::fromStdString(countLabelCaption(i)),
                               c.nameLeft, c.top, c.nameWidth, c.height);
        lblCount_[i] = label(QStringLiteral("lblCount_") + n, QStringLiteral("0"), c.countLeft, c.top, c.countWidth,
                             c.height);
        for (QLabel* l : {lblRecName_[i], lblCount_[i]}) {
            l->setProperty("index", static_cast<int>(i));
            if (isSavegameLabel(i)) {
                QPalette p = l->palette();
                p.setColor(QPalette::WindowText, kSavegameColour);
                l->setPalette(p);
            }
        }
        lblCount_[i]->setProperty("freeText", true);
    }
    auto* square = new QFrame(client_);
    square->setObjectName(QStringLiteral("shpSaves"));
    square->setAutoFillBackground(true);
    QPalette squarePalette = square->palette();
    squarePalette.setColor(QPalette::Window, kSavegameColour);
    square->setPalette(squarePalette);
    place(square, client_, 5940, 4860, 255, 315);
    QLabel* saves = label(QStringLiteral("lblSaves"), QStringLiteral("Savegames Specific"), 6240, 4800, 975, 435);
    saves->setWordWrap(true);

    fitCaptions(client_);
    showFocusRings(client_);
}

void frmMain::buildMenus() {
    // The menus show the Ctrl shortcuts beside their captions. The keys themselves are the
    // window's (handleShortcut, with its own rules of what fires when): bound to the menu widget
    // alone, which never holds the focus, the actions' shortcuts never fire.
    auto action = [](QMenu* menu, const char* name, const char* caption, const char* keys = "") {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (*keys) {
            a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuOpen_ = action(file, "mnuOpen", "&Open", "Ctrl+O");
    mnuSave_ = action(file, "mnuSave", "&Save", "Ctrl+S");
    mnuSaveAs_ = action(file, "mnuSaveAs", "&Save as", "Ctrl+Shift+S");
    mnuClose_ = action(file, "mnuClose", "&Close", "Ctrl+C");
    // The loaded file's header: author, description, file type and masters.
    QAction* header = action(file, "mnuHeader", "&Header...");
    connect(header, &QAction::triggered, this, [this] { runTool(ToolCommand::EditHeader); });
    // The code page of the file's texts, and UTF-8 for the text files the tools write and read.
    QMenu* encoding = file->addMenu(QStringLiteral("&Encoding"));
    encoding->setObjectName(QStringLiteral("mnuEncoding"));
    encoding->menuAction()->setObjectName(QStringLiteral("mnuEncoding"));
    auto* pages = new QActionGroup(encoding);
    for (const EncodingSpec& e : kEncodings) {
        QAction* a = action(encoding, e.name, e.caption);
        a->setCheckable(true);
        pages->addAction(a);
        mnuEncodings_[static_cast<std::size_t>(e.page)] = a;
        connect(a, &QAction::triggered, this, [this, page = e.page] {
            setCodePage(page);
            QSettings().setValue(kEncodingKey, QString::fromLatin1(codePageName(page).data()));
        });
    }
    encoding->addSeparator();
    mnuUtf8Text_ = action(encoding, "mnuUtf8Text", "&UTF-8 Text Files");
    mnuUtf8Text_->setCheckable(true);
    connect(mnuUtf8Text_, &QAction::triggered, this, [this](bool on) {
        setUtf8Text(on);
        QSettings().setValue(kUtf8TextKey, on);
    });
    file->addSeparator()->setObjectName(QStringLiteral("mnuJunk1"));
    mnuExit_ = action(file, "mnuExit", "E&xit", "Ctrl+X");
    connect(mnuOpen_, &QAction::triggered, this, [this] { open(); });
    connect(mnuSave_, &QAction::triggered, this, [this] { save(); });
    connect(mnuSaveAs_, &QAction::triggered, this, [this] { saveAs(); });
    connect(mnuClose_, &QAction::triggered, this, [this] { closeFile(); });
    connect(mnuExit_, &QAction::triggered, this, [this] { exitProgram(); });
    fileActions_ = {mnuSave_, mnuSaveAs_, mnuClose_, header};

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    for (const ToolMenuSpec& row : kEditMenu) {
        if (row.caption == std::string_view("-")) {
            edit->addSeparator()->setObjectName(QString::fromLatin1(row.name));
            continue;
        }
        QAction* a = action(edit, row.name, row.caption, row.keys);
        ToolCommand command = row.command;
        connect(a, &QAction::triggered, this, [this, command] { runTool(command); });
        fileActions_.push_back(a);
    }

    QMenu* translation = menuBar()->addMenu(QStringLiteral("&Translation"));
    translation->setObjectName(QStringLiteral("mnuTranslation"));
    for (const ToolMenuSpec& row : kTranslationMenu) {
        QAction* a = action(translation, row.name, row.caption);
        connect(a, &QAction::triggered, this, [this, command = row.command] { runTool(command); });
        fileActions_.push_back(a);
    }

    // The records of the loaded file, read-only.
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    QAction* records = action(view, "mnuRecords", "&Records...");
    connect(records, &QAction::triggered, this, [this] { showRecords(); });
    fileActions_.push_back(records);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(action(help, "mnuAbout", "&About", "Ctrl+A"), &QAction::triggered, this, [this] { showAbout(); });
}

void frmMain::showLog() {
    // Each entry on one line: a long file name loses its middle rather than pushing the newest
    // entries out of the box. The whole log is the tool-tip while anything is shortened.
    const QString full = platform::displayText(session_.log.text(), session_.codePage);
    const QFontMetrics fm(lblLog_->font());
    const int width = lblLog_->contentsRect().width() - 2 * lblLog_->margin();
    QStringList lines = full.split(QLatin1Char('\n'));
    bool shortened = false;
    for (QString& line : lines) {
        QString fitted = fitLogLine(line, fm, width);
        shortened = shortened || fitted != line;
        line = fitted;
    }
    lblLog_->setText(lines.join(QLatin1Char('\n')));
    lblLog_->setToolTip(shortened ? full.trimmed() : QString());
}

void frmMain::setCodePage(CodePage page) {
    session_.codePage = page;
    mnuEncodings_[static_cast<std::size_t>(page)]->setChecked(true);
    showLog();
    if (records_) records_->refresh();
}

void frmMain::setUtf8Text(bool utf8) {
    session_.textEncoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Native;
    mnuUtf8Text_->setChecked(utf8);
}

void frmMain::refresh() {
    showLog();
    for (std::size_t i = 0; i < kCountLabels; ++i)
        lblCount_[i]->setText(QString::number(session_.counts()[i]));
    bool loaded = session_.fileLoaded();
    for (QWidget* w : fileButtons_) w->setEnabled(loaded);
    for (QAction* a : fileActions_) a->setEnabled(loaded);
    // "*" marks changes not yet saved.
    const QString title = QString::fromLatin1(messages::kTitle);
    setWindowTitle(loaded ? (session_.unsavedChanges() ? QStringLiteral("*") : QString()) +
                                fileNamePart(platform::pathFromCore(session_.CurrentFile)) + QStringLiteral(" - ") + title
                          : title);
    if (records_) records_->refresh();
}

void frmMain::run(const std::function<void()>& command) {
    runCommand(session_, command);
    refresh();
}

void frmMain::open() {
    run([this] { session_.open(); });
}

void frmMain::openFile(const std::string& path) {
    run([this, &path] {
        if (session_.offerToSave()) session_.openPath(path);
    });
}

void frmMain::save() {
    run([this] { session_.save(); });
}

void frmMain::saveAs() {
    run([this] { session_.saveAs(); });
}

void frmMain::closeFile() {
    run([this] { session_.close(); });
}

void frmMain::exitProgram() {
    bool leave = false;
    run([this, &leave] { leave = session_.exit(); });
    if (leave) close();
}

void frmMain::showAbout() {
    frmAbout about(this);
    about.exec();
}

void frmMain::showRecords(std::optional<ArrayId> array) {
    if (!session_.fileLoaded()) return;
    // A window closed is on its way out: a new one takes its place.
    if (!records_ || !records_->isVisible())
        records_ = new frmRecords(session_, [this](const std::function<void()>& command) { run(command); }, this);
    else records_->refresh();
    if (array) records_->showTag(*array);
    records_->show();
    records_->raise();
    records_->activateWindow();
}

void frmMain::runTool(ToolCommand command) {
    run([this, command] {
        if (toolRunner_) toolRunner_(command);
        else vornik::runTool(command, session_);
    });
}

bool frmMain::handleShortcut(int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier)) return false;
    auto when = [](bool enabled, auto&& command) {
        if (enabled) command();
        return enabled;
    };
    switch (key) {
        case Qt::Key_X: return when(mnuExit_->isEnabled(), [this] { exitProgram(); });
        // With text of the log selected, Ctrl+C in the log copies it.
        case Qt::Key_C:
            if (lblLog_->hasFocus() && lblLog_->hasSelectedText()) return false;
            return when(mnuClose_->isEnabled(), [this] { closeFile(); });
        case Qt::Key_O: return when(mnuOpen_->isEnabled(), [this] { open(); });
        case Qt::Key_E: return when(cmdExport_->isEnabled(), [this] { runTool(ToolCommand::ExportDialogue); });
        case Qt::Key_I: return when(cmdImport_->isEnabled(), [this] { runTool(ToolCommand::ImportDialogue); });
        case Qt::Key_M: return when(cmdSpellCheck_->isEnabled(), [this] { runTool(ToolCommand::Morrowindize); });
        case Qt::Key_L: return when(cmdList_->isEnabled(), [this] { runTool(ToolCommand::NpcList); });
        // The options window opens also when no file is loaded.
        case Qt::Key_P: return when(true, [this] { runTool(ToolCommand::CleanupOptions); });
        case Qt::Key_S:
            return when(mnuSaveAs_->isEnabled(), [this, modifiers] {
                if (modifiers & Qt::ShiftModifier) saveAs();
                else save();
            });
        case Qt::Key_A: return when(true, [this] { showAbout(); });
        default: return false;  // no shortcut for loop detection; other keys with Ctrl do nothing
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // Key presses reach the application's filters on their way to the focused control; only
    // presses meant for this window's own controls are looked at (not those of a modal window).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleShortcut(key->key(), key->modifiers())) return true;
    }
    // A double click on a count label, or on the name beside it, opens the records window on its
    // tag (the Total on the first tag).
    if (event->type() == QEvent::MouseButtonDblClick && watched->parent() == client_ &&
        (watched->objectName().startsWith(QStringLiteral("lblCount_")) ||
         watched->objectName().startsWith(QStringLiteral("lblRecName_")))) {
        const auto index = static_cast<std::size_t>(watched->property("index").toInt());
        showRecords(index == kTotalLabel ? std::nullopt : std::optional<ArrayId>(countLabelArray(index)));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    // Opened once the drop has ended, so that the program the file came from is not held while
    // Open asks its questions.
    const std::string path = platform::pathToCore(QDir::toNativeSeparators(file));
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Closed by its title bar or by Exit: the program ends, once changes not yet saved have been
    // saved or let go (Exit has asked already).
    bool leave = false;
    run([this, &leave] { leave = session_.offerToSave(); });
    if (!leave) {
        event->ignore();
        return;
    }
    event->accept();
    emit exitRequested();
}

}  // namespace vornik::ui
