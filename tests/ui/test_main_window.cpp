// The main window: its controls and menus as laid out, the enabling of the file-dependent
// commands, the Ctrl shortcuts, the log and the count panel, and the file commands run from it.

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>
#include <QUrl>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/messages.hpp"
#include "ui/qt_services.hpp"
#include "store/file_reader.hpp"
#include "ui/frame.hpp"
#include "ui/frm_about.hpp"
#include "ui/frm_info.hpp"
#include "ui/frm_info2.hpp"
#include "ui/frm_options.hpp"
#include "ui/long_text.hpp"
#include "ui/twips.hpp"
#include "ui/ui_font.hpp"
#include "window_fixture.hpp"

using namespace vornik;
using namespace vornik::test;
using platform::Answer;

// Needed before a test table can hold this type: shortcuts_data has a column of it and shortcuts
// fetches it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// A tag the reader does not know, so opening a file with this record asks a question; tests using
// it set an answer first.
const Bytes kUnknown = record("ZZZZ", {sub("DATA", "x")});
const Bytes kLand = record("LAND", {sub("INTV", u32(0) + u32(0))});
// A record type from the savegame column of the count panel, put into a plugin by
// countsAfterOpenAndClose.
const Bytes kJournal = record("JOUR", {sub("NAME", "entry")});

// The commands that need a loaded file: the fifteen of the window's design, the header and the
// strings and the records window.
const QStringList kFileDependent = {"cmdExport", "cmdImport", "cmdList",   "cmdSpellCheck", "cmdOptions",
                                    "cmdLoops",  "mnuClose",  "mnuSave",   "mnuSaveAs",     "mnuList",
                                    "mnuExport", "mnuImport", "mnuClean",  "mnuOptions",    "mnuLoops",
                                    "mnuHeader", "mnuExportStrings", "mnuImportStrings", "mnuRecords"};
const QStringList kAlwaysEnabled = {"mnuOpen", "mnuExit", "mnuAbout", "optPure", "optHTML", "optPHP", "chkClones"};

// Menu entries are QActions and the rest are widgets, so the name is looked up among the actions
// first and then among the controls.
bool enabled(const WindowHarness& h, const QString& name) {
    if (auto* a = h.window.findChild<QAction*>(name)) return a->isEnabled();
    return h.control(name)->isEnabled();
}

// Each kind of widget keeps its caption under another property. QAbstractButton covers push
// buttons, radio buttons and check boxes; a widget of another kind yields an empty string.
QString caption(const QWidget* w) {
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return {};
}

// Converts a place in twips (1/1440 inch) to pixels by way of the window's client area, so
// expected places follow the scale in use.
QRect twips(const WindowHarness& h, int left, int top, int width, int height) {
    return ui::twipsRect(h.window.client(), left, top, width, height);
}

// Drags a list of files onto the window and drops them there; returns whether the window took
// the drag.
bool dropFiles(QWidget& window, const QStringList& paths) {
    // Neither event takes ownership of the data, so it lives here on the stack until both have
    // been handled.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // A window that refuses the drag never gets the drop, so the simulation ends here as a real
    // drag would.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QCoreApplication::processEvents();  // the file opens once the drop has ended
    return drop.isAccepted();
}

}  // namespace

// Qt Test runs the private slots in the order declared, with initTestCase first. A slot ending in
// _data is no test but fills the table for the slot of the same name, which then runs once per
// row.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The encoding chosen is kept in the settings: the test's own, not the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); QSettings().clear(); }
    void encodingMenuSetsTheCodePageAndIsKept();
    void controls_data();
    void controls();
    void countPanel();
    void menus();
    void captionsShowWhole();
    void everyWindowUsesOneLegibleFont();
    void framesHoldTheirControls();
    void toolTipsWrap();
    void titleNamesTheOpenFile();
    void dropOpensTheFile();
    void enablingFollowsTheFileState();
    void shortcuts_data();
    void shortcuts();
    void shortcutsWaitForModalWindows();
    void shortcutsShownInMenusDoNotFireThere();
    void buttonsAndMenusRunTheTools();
    void logShowsTheNewestLines();
    void logShowsTheNewestLineWholeWithLongNames();
    void logIsRepaintedAfterTheFirstLine();
    void countsAfterOpenAndClose();
    void fileCommandsFromTheMenus();
    void failedOpens();
    void exitEndsTheProgram();
    void unsavedChangesAreOfferedToBeSaved();
    void ctrlCCopiesWhatIsSelectedInTheLog();
};

void MainWindowTest::encodingMenuSetsTheCodePageAndIsKept() {
    {
        // The inner block ends this harness before the next one is built, so the second can know
        // the choices only from the settings.
        WindowHarness h;
        auto* cp1251 = h.control<QAction>(QStringLiteral("mnuEncoding1251"));
        auto* cp1252 = h.control<QAction>(QStringLiteral("mnuEncoding1252"));
        auto* utf8 = h.control<QAction>(QStringLiteral("mnuUtf8Text"));
        QVERIFY(cp1251 && cp1252 && utf8);
        // Holds because initTestCase emptied the settings: Windows-1252 is the choice when nothing
        // is stored.
        QVERIFY(cp1252->isChecked());
        QCOMPARE(h.session.codePage, CodePage::Win1252);
        cp1251->trigger();
        // The code pages exclude each other, so choosing one must uncheck the other.
        QVERIFY(cp1251->isChecked() && !cp1252->isChecked());
        QCOMPARE(h.session.codePage, CodePage::Win1251);
        utf8->trigger();
        QCOMPARE(h.session.textEncoding, TextEncoding::Utf8);
        // The log shows record texts in the code page.
        h.session.log.append("-\xFF");
        // Byte 0xFF is "я" in Windows-1251, "ÿ" in Windows-1252 and invalid in UTF-8. Finding "я"
        // therefore shows that the log goes by the code page even with UTF-8 text switched on.
        QVERIFY(h.logText().contains(QString::fromUtf8("я")));
    }
    {
        WindowHarness again;  // the next run
        QCOMPARE(again.session.codePage, CodePage::Win1251);
        QVERIFY(again.control<QAction>(QStringLiteral("mnuEncoding1251"))->isChecked());
        QCOMPARE(again.session.textEncoding, TextEncoding::Utf8);
        // Both choices outlive a harness, as just shown, so they are put back for the tests that
        // follow.
        again.control<QAction>(QStringLiteral("mnuEncoding1252"))->trigger();
        again.control<QAction>(QStringLiteral("mnuUtf8Text"))->trigger();
    }
}

void MainWindowTest::controls_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QRect>("place");  // Left, Top, Width, Height in twips
    // The row's name is the control's object name, by which controls() finds the widget. The QRect
    // merely carries four numbers in twips; no pixels are meant until twips() converts them.
    auto row = [](const char* name, const char* caption, const char* tip, int l, int t, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(caption) << QString::fromLatin1(tip) << QRect(l, t, w, h);
    };
    row("frmDummy1", "Dialogue", "", 60, 120, 1935, 1935);
    // Captions are compared exactly, so the trailing space counts, and so does the & that marks
    // the access key.
    row("cmdExport", "Ex&port ", "Export all dialogue responses to a text-file for easy editing.", 180, 360, 1695, 495);
    row("cmdImport", "&Import ", "Import dialogue from previously-exported text file.", 180, 900, 1695, 495);
    row("cmdLoops", "&Detect Loops ", "Checks the dialogue of the currently loaded file for looping problems.", 180,
        1440, 1695, 495);
    row("Frame1", "Morrowindization", "", 60, 2160, 1935, 1395);
    row("cmdSpellCheck", "&Morrowindize ",
        "Fix dialogue for common Morrowind misspellings, capitalization, and invalid characters.", 180, 2400, 1695, 495);
    row("cmdOptions", "O&ptions ", "Gives access to Morrowindization options.", 180, 2940, 1695, 495);
    row("frmDummy2", "Other", "", 60, 3660, 1935, 1755);
    row("cmdList", "Export Character &List", "This will export a list of NPCs and their details from a chosen cell.",
        180, 3900, 1695, 495);
    row("optPure", "Pure Text", "This will export the NPC list in a simple text format.", 240, 4500, 1035, 255);
    row("optHTML", "HTML", "This will export the NPC List with HTML encoding.", 240, 4800, 795, 255);
    row("optPHP", "phpBB", "This will export the NPC list with phpBB encoding, ready to be posted on a forum.", 1140,
        4800, 795, 255);
    row("chkClones", "Export Clones",
        "Checking this will allow exporitng of Clone NPCs, such as guards, \"cattle\", and the like.", 240, 5040, 1635,
        315);
    // The log label is empty at the start and has no tool-tip;
    // logShowsTheNewestLineWholeWithLongNames checks when one appears.
    row("lblLog", "", "", 60, 5520, 7155, 1455);
    row("lblSaves", "Savegames Specific", "", 6240, 4800, 975, 435);
    row("shpSaves", "", "", 5940, 4860, 255, 315);
}

void MainWindowTest::controls() {
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    QFETCH(QRect, place);
    WindowHarness h;
    QWidget* w = h.control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // The fetched variable caption hides the helper function of the same name, hence the leading
    // ::.
    QCOMPARE(::caption(w), caption);
    QCOMPARE(w->toolTip(), tip);
    // Some controls sit inside frames, so their own geometry is relative to the frame; clientRect
    // gives the place within the client area that the table describes.
    QCOMPARE(ui::clientRect(w, h.window.client()), twips(h, place.x(), place.y(), place.width(), place.height()));
}

void MainWindowTest::countPanel() {
    WindowHarness h;
    QCOMPARE(h.window.windowTitle(), QStringLiteral("Vornik"));
    QCOMPARE(h.window.client()->size(), twips(h, 0, 0, 7275, 7035).size());

    // The columns as they read, top to bottom; the index of each count label as the refresh
    // addresses it: 0 to 42 for the first three columns and WEAP, 45 to 56 below WEAP.
    const char* columns[4] = {
        "ACTI ALCH APPA ARMO BODY BOOK BSGN CELL CLAS CLOT CONT CREA DIAL DOOR",
        "ENCH FACT GLOB GMST INFO INGR LAND LEVC LEVI LIGH LOCK LTEX MGEF MISC",
        "NPC_ PGRD PROB RACE REGN REPA SCPT SKIL SNDG SOUN SPEL STAT SSCR TES3",
        "WEAP CNTC CREC FMAP GAME JOUR KLST NPCC PCDT QUES REFR SPLM STLN",
    };
    const int nameLeft[4] = {2220, 3420, 4680, 5940};
    const int countLeft[4] = {2820, 4020, 5280, 6600};
    const QColor darkRed(128, 0, 0);
    int labels = 0;
    for (int col = 0; col < 4; ++col) {
        QStringList tags = QString::fromLatin1(columns[col]).split(QLatin1Char(' '));
        for (int row = 0; row < tags.size(); ++row, ++labels) {
            // The first three columns hold 14 tags each, so LAND, row 6 of column 1, has index 20.
            // In the last column WEAP is 42; the rows below it start at 45, because 43 and 44
            // belong to Unknown and Total, and STLN in row 12 gets 56.
            int index = col < 3 ? col * 14 + row : (row == 0 ? 42 : 44 + row);
            auto* name = h.control<QLabel>(QStringLiteral("lblRecName_%1").arg(index));
            auto* count = h.control<QLabel>(QStringLiteral("lblCount_%1").arg(index));
            QVERIFY2(name && count, qPrintable(tags[row]));
            QCOMPARE(name->text(), tags[row] + QLatin1Char(':'));
            QCOMPARE(count->text(), QStringLiteral("0"));
            // The label also carries its index as a property, which must agree with the number in
            // its name.
            QCOMPARE(count->property("index").toInt(), index);
            // Rows are 360 twips apart while a label is 375 high, so neighbours overlap by 15
            // twips. Row 13, the last, starts at 4800.
            int top = 120 + row * 360;
            QCOMPARE(ui::clientRect(name, h.window.client()), twips(h, nameLeft[col], top, 615, 375));
            QCOMPARE(ui::clientRect(count, h.window.client()), twips(h, countLeft[col], top, 615, 375));
            // WEAP heads the last column but is not a savegame type, so row 0 is left out.
            bool savegame = col == 3 && row > 0;
            // Comparing the two truth values checks both directions: savegame labels must be dark
            // red and the others must not be.
            QCOMPARE(name->palette().color(QPalette::WindowText) == darkRed, savegame);
            QCOMPARE(count->palette().color(QPalette::WindowText) == darkRed, savegame);
        }
    }
    // Three columns of 14 and one of 13 make 55; a tag lost from the lists above would show up
    // here.
    QCOMPARE(labels, 55);
    struct Below {
        int index;
        const char* caption;
        QRect name, count;
    };
    // These two lines lie outside the grid and have widths of their own, so each brings its own
    // rectangles.
    for (const Below& b : {Below{43, "Unknown:", {2220, 5220, 735, 255}, {3000, 5220, 1635, 255}},
                           Below{44, "Total:", {4680, 5220, 495, 255}, {5220, 5220, 2055, 255}}}) {
        auto* name = h.control<QLabel>(QStringLiteral("lblRecName_%1").arg(b.index));
        auto* count = h.control<QLabel>(QStringLiteral("lblCount_%1").arg(b.index));
        QCOMPARE(name->text(), QString::fromLatin1(b.caption));
        QCOMPARE(count->text(), QStringLiteral("0"));
        QCOMPARE(ui::clientRect(name, h.window.client()),
                 twips(h, b.name.x(), b.name.y(), b.name.width(), b.name.height()));
        QCOMPARE(ui::clientRect(count, h.window.client()),
                 twips(h, b.count.x(), b.count.y(), b.count.width(), b.count.height()));
    }
    // The swatch beside "Savegames Specific" must have the same dark red as the savegame labels,
    // since it serves as their key.
    QCOMPARE(h.control(QStringLiteral("shpSaves"))->palette().color(QPalette::Window), darkRed);
    QCOMPARE(h.control(QStringLiteral("lblLog"))->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(h.control<QRadioButton>(QStringLiteral("optPure"))->isChecked());
    QVERIFY(!h.control<QCheckBox>(QStringLiteral("chkClones"))->isChecked());
}

void MainWindowTest::menus() {
    WindowHarness h;
    struct Item {
        const char* name;
        const char* caption;  // "-" for a separator
        const char* keys = "";  // the shortcut shown beside it
    };
    struct Menu {
        const char* name;
        const char* title;
        std::vector<Item> items;
    };
    // The order matters: menus and entries are compared by position. To add a command, put it here
    // at the place where it appears.
    const std::vector<Menu> menus = {
        {"mnuFile",
         "&File",
         {{"mnuOpen", "&Open", "Ctrl+O"},
          {"mnuSave", "&Save", "Ctrl+S"},
          {"mnuSaveAs", "&Save as", "Ctrl+Shift+S"},
          {"mnuClose", "&Close", "Ctrl+C"},
          {"mnuHeader", "&Header..."},
          {"mnuEncoding", "&Encoding"},
          {"mnuJunk1", "-"},
          {"mnuExit", "E&xit", "Ctrl+X"}}},
        {"mnuEdit",
         "&Edit",
         {{"mnuExport", "&Export Dialogue", "Ctrl+E"},
          {"mnuImport", "&Import Dialogue", "Ctrl+I"},
          {"mnuList", "Export NPC &List", "Ctrl+L"},
          {"mnuLoops", "&Detect Loops"},
          {"mnuJunk2", "-"},
          {"mnuClean", "&Morrowindize Dialogue", "Ctrl+M"},
          {"mnuOptions", "Morrowindization O&ptions", "Ctrl+P"}}},
        {"mnuTranslation",
         "&Translation",
         {{"mnuExportStrings", "&Export Strings..."}, {"mnuImportStrings", "&Import Strings..."}}},
        {"mnuView", "&View", {{"mnuRecords", "&Records..."}}},
        {"mnuHelp", "&Help", {{"mnuAbout", "&About", "Ctrl+A"}}},
    };
    QList<QAction*> bar = h.window.menuBar()->actions();
    // The number of menus is checked before the loop, which indexes the bar by the positions in
    // the expected list; the same is done for the entries of each menu below.
    QCOMPARE(bar.size(), qsizetype(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        QMenu* menu = bar[static_cast<qsizetype>(m)]->menu();
        QCOMPARE(menu->objectName(), QString::fromLatin1(menus[m].name));
        QCOMPARE(menu->title(), QString::fromLatin1(menus[m].title));
        QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), qsizetype(menus[m].items.size()));
        for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
            const Item& item = menus[m].items[i];
            QAction* a = actions[static_cast<qsizetype>(i)];
            // Separators have names too, so they are compared like the other entries.
            QCOMPARE(a->objectName(), QString::fromLatin1(item.name));
            // The string_view makes this a comparison of the characters, not of two pointers.
            if (item.caption == std::string_view("-")) QVERIFY(a->isSeparator());
            else QCOMPARE(a->text(), QString::fromLatin1(item.caption));
            // An entry listed without keys gives an empty sequence, so the check also fails if
            // such an entry, Detect Loops for one, shows a shortcut.
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(item.keys)));
        }
    }
}

void MainWindowTest::captionsShowWhole() {
    WindowHarness h;
    // clippedCaptions returns the captions that do not fit their controls; an empty list means
    // that none is cut off.
    QCOMPARE(ui::clippedCaptions(h.window.client()), QStringList());
}

void MainWindowTest::everyWindowUsesOneLegibleFont() {
    // Tahoma's metrics are what the layouts were drawn for: with it every control, the menus
    // included, keeps the one size.
    QVERIFY2(ui::bundledFaceLoaded(), "Wine's Tahoma (fonts-wine) was not found");
    WindowHarness h;
    ui::frmAbout about;
    ui::frmINFO info;
    ui::frmINFO2 info2;
    ui::frmOptions options;
    auto* title = about.findChild<QWidget*>(QStringLiteral("lblTitle"));  // the About title is larger
    // The list's type is spelled out because the windows are of different classes and no common
    // pointer type could be deduced.
    for (QWidget* window : std::initializer_list<QWidget*>{&h.window, &about, &info, &info2, &options}) {
        QList<QWidget*> controls = window->findChildren<QWidget*>();
        // findChildren does not include the window it is called on, so the window is added by
        // hand.
        controls << window;
        for (QWidget* c : controls) {
            QVERIFY2(c->font().pointSizeF() >= ui::kUiPointSize, qPrintable(c->objectName()));
            // The title is excused from the family check but not from the smallest size tested
            // above.
            if (c != title) QCOMPARE(c->font().family(), QStringLiteral("Tahoma"));
        }
        QCOMPARE(ui::clippedCaptions(window), QStringList());
    }
}

void MainWindowTest::framesHoldTheirControls() {
    WindowHarness h;
    const QList<ui::Frame*> frames = h.window.findChildren<ui::Frame*>();
    // The three are Dialogue, Morrowindization and Other. The count also keeps the loop below from
    // passing because it found no frame.
    QCOMPARE(frames.size(), 3);
    for (ui::Frame* frame : frames) {
        const QRect box = frame->contentsBox();
        // The contents begin below the caption, so that no control can run into it.
        QVERIFY(box.top() > frame->captionRect().bottom());
        QVERIFY(frame->borderRect().top() < frame->captionRect().bottom());  // the caption sits on the line
        // A child's geometry is relative to its parent, so only direct children can be compared
        // with the frame's own box.
        for (QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(box.contains(c->geometry()), qPrintable(c->objectName()));
    }
}

void MainWindowTest::toolTipsWrap() {
    struct Case {
        const char* text;
        const char* wrapped;
    };
    // In the second case the first line is 54 characters long and "finishing" would make it 64, so
    // the break falls before that word. A line break already in the text stays, and a path too
    // long for a line is put on its own line, not split.
    const Case cases[] = {
        {"Short.", "Short."},
        {"Remove spaces after the beginning quote and before the finishing quote. This function is still a BETA.",
         "Remove spaces after the beginning quote and before the\nfinishing quote. This function is still a BETA."},
        {"Two\nlines", "Two\nlines"},
        {"See C:\\Morrowind\\Data_Files\\Balmora_Quests_and_the_Scriptorium_of_the_Vornik_Scribes.esp now",
         "See\nC:\\Morrowind\\Data_Files\\Balmora_Quests_and_the_Scriptorium_of_the_Vornik_Scribes.esp\nnow"},
    };
    for (const Case& c : cases) QCOMPARE(ui::wrapToolTip(QString::fromLatin1(c.text)), QString::fromLatin1(c.wrapped));

    // The tool-tip shows wrapped; the property keeps the text as set.
    WindowHarness h;
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    QWidget* optPHP = h.control(QStringLiteral("optPHP"));
    // The help event is sent directly, which avoids waiting for the hover delay. It needs the
    // point both in the control and on the screen.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), optPHP->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(optPHP, &help);
    QCOMPARE(QToolTip::text(), ui::wrapToolTip(optPHP->toolTip()));
    QVERIFY(QToolTip::text().contains(QLatin1Char('\n')));
    QVERIFY(!optPHP->toolTip().contains(QLatin1Char('\n')));
    // The tool-tip belongs to the whole application, so it is hidden before the next test starts.
    QToolTip::hideText();
}

void MainWindowTest::titleNamesTheOpenFile() {
    TempDir dir;
    WindowHarness h;
    QCOMPARE(h.window.windowTitle(), QStringLiteral("Vornik"));
    h.window.openFile(dir.write("Balmora Quests.esp", file({tes3(0)})));
    QCOMPARE(h.window.windowTitle(), QStringLiteral("Balmora Quests.esp - Vornik"));
    h.dialog.answers = {dir.at("Copy.esm")};
    h.window.saveAs();
    QCOMPARE(h.window.windowTitle(), QStringLiteral("Copy.esm - Vornik"));
    // A star while the store holds changes not yet saved.
    h.session.markChanged();
    // The title is drawn from the session's state, so the window is refreshed after the mark has
    // been set directly on the session.
    h.window.refresh();
    QCOMPARE(h.window.windowTitle(), QStringLiteral("*Copy.esm - Vornik"));
    // A successful save clears the mark, and the star goes without another call to refresh.
    h.window.save();
    QCOMPARE(h.window.windowTitle(), QStringLiteral("Copy.esm - Vornik"));
    h.window.closeFile();
    QCOMPARE(h.window.windowTitle(), QStringLiteral("Vornik"));
}

void MainWindowTest::dropOpensTheFile() {
    TempDir dir;
    WindowHarness h;
    const std::string plugin = dir.write("Balmora Quests.esp", file({tes3(1), kLand}));
    QVERIFY(dropFiles(h.window, {QString::fromStdString(plugin)}));
    // The whole log is compared, so the drop must produce these two lines and no more. The count
    // of 2 includes the header record.
    QCOMPARE(h.lines, (std::vector<std::string>{
                          "-Reading \"Balmora Quests.esp\"...",
                          "-Read 2 records from \"Balmora Quests.esp\" successfully in 0.000 seconds.",
                      }));
    QVERIFY(h.session.fileLoaded());
    QCOMPARE(h.count(44), QStringLiteral("2"));
    QCOMPARE(h.session.dialog().initDir, dir.path().string());  // as after Open
    QVERIFY(h.dialog.seen.empty());                              // no dialog asked

    // Open's checks hold: a file that is no data file is refused as Open refuses it.
    QVERIFY(dropFiles(h.window, {QString::fromStdString(dir.write("notes.txt", "x"))}));
    // The drag itself was accepted; the name is refused by the reader, which explains why
    // dropFiles still returned true.
    QCOMPARE(h.messages.shown.back().text, std::string(messages::kInvalidName));
    QCOMPARE(h.lines.back(), std::string("-Failed reading \"notes.txt\"."));
    // A refused file leaves the one opened before as the current file.
    QCOMPARE(h.session.CurrentFile, plugin);

    // Several files, or none from the disk, are not taken.
    h.lines.clear();
    QVERIFY(!dropFiles(h.window, {QString::fromStdString(plugin), QString::fromStdString(plugin)}));
    QVERIFY(!dropFiles(h.window, {}));
    // The log was emptied just before, so a line here could come only from one of the two refused
    // drags.
    QVERIFY(h.lines.empty());
}

void MainWindowTest::enablingFollowsTheFileState() {
    TempDir dir;
    WindowHarness h;
    // Runs through both lists with one expected state; the text in when tells a failure which step
    // it belongs to. The macros return from the lambda only, so the steps after a failure still
    // run.
    auto expect = [&](bool loaded, const char* when) {
        for (const QString& name : kFileDependent) QVERIFY2(enabled(h, name) == loaded, qPrintable(name + " " + when));
        for (const QString& name : kAlwaysEnabled) QVERIFY2(enabled(h, name), qPrintable(name + " " + when));
    };
    expect(false, "at start");
    h.window.openFile(dir.write("a.esp", file({tes3(0)})));
    expect(true, "after Open");
    // A file is loaded at this point, and it must survive the refusal with its commands still
    // enabled.
    h.window.openFile(dir.write("notes.txt", "x"));  // an invalid name changes nothing
    expect(true, "after an invalid name");
    h.window.closeFile();
    expect(false, "after Close");
    // Opened with nothing loaded: the name is valid, but without a record there is no file for the
    // commands to work on.
    h.window.openFile(dir.write("empty.esp", ""));  // no record read
    expect(false, "after opening an empty file");
}

void MainWindowTest::shortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("runs");  // empty: nothing
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    auto row = [](const char* name, int key, Qt::KeyboardModifiers m, bool loaded, const char* runs) {
        // The last column names what must happen, in the words that shortcuts() collects. "tool N"
        // is the number of the ToolCommand value, so reordering that enumeration changes the rows.
        QTest::newRow(name) << key << m << loaded << QString::fromLatin1(runs);
    };
    row("Ctrl+X", Qt::Key_X, ctrl, false, "exit");
    row("Ctrl+C loaded", Qt::Key_C, ctrl, true, "close");
    row("Ctrl+C no file", Qt::Key_C, ctrl, false, "");
    row("Ctrl+O", Qt::Key_O, ctrl, false, "open");
    // Shift and Alt do not stop Ctrl+O. With S they are not alike: Shift turns Save into Save As,
    // while Alt makes no difference.
    row("Ctrl+Shift+Alt+O", Qt::Key_O, ctrl | shift | alt, true, "open");
    row("Ctrl+E loaded", Qt::Key_E, ctrl, true, "tool 0");
    row("Ctrl+E no file", Qt::Key_E, ctrl, false, "");
    row("Ctrl+I loaded", Qt::Key_I, ctrl, true, "tool 1");
    row("Ctrl+I no file", Qt::Key_I, ctrl, false, "");
    // Detect Loops shows no shortcut in its menu either, so Ctrl+D must do nothing even with a
    // file loaded.
    row("Ctrl+D loaded (no shortcut for loops)", Qt::Key_D, ctrl, true, "");
    row("Ctrl+M loaded", Qt::Key_M, ctrl, true, "tool 3");
    row("Ctrl+M no file", Qt::Key_M, ctrl, false, "");
    // The options open by key without a file, although their button and menu entry are disabled
    // then, as enablingFollowsTheFileState checks. Keep the key apart from the enabled state of
    // the entry.
    row("Ctrl+P no file", Qt::Key_P, ctrl, false, "tool 4");
    row("Ctrl+L loaded", Qt::Key_L, ctrl, true, "tool 5");
    row("Ctrl+L no file", Qt::Key_L, ctrl, false, "");
    row("Ctrl+S", Qt::Key_S, ctrl, true, "save");
    row("Ctrl+Alt+S", Qt::Key_S, ctrl | alt, true, "save");
    row("Ctrl+Shift+S", Qt::Key_S, ctrl | shift, true, "save as");
    row("Ctrl+Shift+Alt+S", Qt::Key_S, ctrl | shift | alt, true, "save as");
    row("Ctrl+S no file", Qt::Key_S, ctrl, false, "");
    row("Ctrl+Shift+S no file", Qt::Key_S, ctrl | shift, false, "");
    // The same key without Ctrl must do nothing, with or without other modifiers.
    row("S without Ctrl", Qt::Key_S, Qt::NoModifier, true, "");
    row("Alt+Shift+S", Qt::Key_S, alt | shift, true, "");
    row("Ctrl+A", Qt::Key_A, ctrl, false, "about");
    row("Ctrl+F9", Qt::Key_F9, ctrl, true, "");
    row("Ctrl+F4", Qt::Key_F4, ctrl, true, "");
    row("Ctrl+keypad 5", Qt::Key_5, ctrl | Qt::KeypadModifier, true, "");
    row("Ctrl+Q", Qt::Key_Q, ctrl, true, "");
}

void MainWindowTest::shortcuts() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, loaded);
    QFETCH(QString, runs);
    TempDir dir;
    WindowHarness h;
    if (loaded) {
        h.window.openFile(dir.write("a.esp", file({tes3(0)})));
        QVERIFY(h.session.fileLoaded());
    }
    // Opening the file has written lines of its own; they are dropped so that what is collected
    // below comes from the key alone.
    h.lines.clear();
    QSignalSpy exits(&h.window, &ui::frmMain::exitRequested);
    // The key goes to a control; the window sees it first.
    QWidget* focus = h.control(QStringLiteral("optPure"));
    // Ctrl+A opens the modal About window, which would block the test. modalOpenedBy returns the
    // name of the modal window that appeared.
    QString modal = modalOpenedBy([&] { QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers); });

    // Gathers each trace an action can leave: tools run, file dialogs asked for, log lines, the
    // exit signal and the About window. Joined into one text, they fail the row for an additional
    // action as well as for a wrong one.
    QStringList ran;
    for (ToolCommand c : h.tools) ran << QStringLiteral("tool %1").arg(static_cast<int>(c));
    // No answer is set for the file dialog, so Ctrl+Shift+S gives "save as" here and no "-Writing"
    // line, which would have added "save".
    for (std::size_t i = 0; i < h.dialog.seen.size(); ++i) ran << (h.dialog.seen[i].save ? "save as" : "open");
    for (const std::string& line : h.lines) {
        // rfind with position 0 can match only at the start of the line, which makes it a test of
        // the prefix.
        if (line.rfind("-Writing", 0) == 0) ran << "save";
        if (line.rfind("-Closed", 0) == 0) ran << "close";
    }
    if (!exits.isEmpty()) ran << "exit";
    if (modal == QLatin1String("frmAbout")) ran << "about";
    QCOMPARE(ran.join(QLatin1Char(',')), runs);
}

void MainWindowTest::shortcutsWaitForModalWindows() {
    // A key pressed in a modal window belongs to that window.
    WindowHarness h;
    // Set before showAbout, which does not return while the window is open; the key and the
    // closing both run inside the window's event loop.
    QTimer::singleShot(0, [] {
        QWidget* about = QApplication::activeModalWidget();
        QVERIFY(about);
        QTest::keyClick(about, Qt::Key_O, Qt::ControlModifier);
        about->close();
    });
    h.window.showAbout();
    // Had the main window taken Ctrl+O, the file dialog would have been recorded here.
    QVERIFY(h.dialog.seen.empty());
}

void MainWindowTest::shortcutsShownInMenusDoNotFireThere() {
    // The keys are the window's: from an open menu Ctrl+O opens nothing, and the menu stays.
    TempDir dir;
    WindowHarness h;
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    auto* menu = h.window.findChild<QMenu*>(QStringLiteral("mnuFile"));
    // popup returns at once, whereas exec would wait until the menu is closed and keep the key
    // from being sent.
    menu->popup(h.window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(h.dialog.seen.empty());
    QVERIFY(menu->isVisible());
    menu->close();
}

void MainWindowTest::buttonsAndMenusRunTheTools() {
    TempDir dir;
    WindowHarness h;
    // The tool buttons are disabled until a file is loaded, and a disabled button would ignore the
    // click.
    h.window.openFile(dir.write("a.esp", file({tes3(0)})));
    const std::pair<const char*, ToolCommand> buttons[] = {
        {"cmdExport", ToolCommand::ExportDialogue}, {"cmdImport", ToolCommand::ImportDialogue},
        {"cmdLoops", ToolCommand::DetectLoops},     {"cmdSpellCheck", ToolCommand::Morrowindize},
        {"cmdOptions", ToolCommand::CleanupOptions}, {"cmdList", ToolCommand::NpcList},
    };
    for (auto [name, command] : buttons) {
        // Emptied in each round, so that the comparison asks for exactly one run of the right
        // tool, not merely for its presence.
        h.tools.clear();
        QTest::mouseClick(h.control(QString::fromLatin1(name)), Qt::LeftButton);
        QCOMPARE(h.tools, std::vector<ToolCommand>{command});
    }
    // The header and the string commands appear here but not above: they are reached through the
    // menus and have no button in that table.
    const std::pair<const char*, ToolCommand> items[] = {
        {"mnuExport", ToolCommand::ExportDialogue}, {"mnuImport", ToolCommand::ImportDialogue},
        {"mnuList", ToolCommand::NpcList},          {"mnuLoops", ToolCommand::DetectLoops},
        {"mnuClean", ToolCommand::Morrowindize},    {"mnuOptions", ToolCommand::CleanupOptions},
        {"mnuHeader", ToolCommand::EditHeader},
        {"mnuExportStrings", ToolCommand::ExportStrings}, {"mnuImportStrings", ToolCommand::ImportStrings},
    };
    for (auto [name, command] : items) {
        h.tools.clear();
        h.window.findChild<QAction*>(QString::fromLatin1(name))->trigger();
        QCOMPARE(h.tools, std::vector<ToolCommand>{command});
    }
}

void MainWindowTest::logShowsTheNewestLines() {
    WindowHarness h;
    for (int i = 1; i <= 7; ++i) h.session.log.append("-line " + std::to_string(i));
    // The label holds six lines: of the seven, the oldest drops out. Each line ends in a line
    // break, the last one included.
    QCOMPARE(h.logText(), QStringLiteral("-line 2\n-line 3\n-line 4\n-line 5\n-line 6\n-line 7\n"));
    // Texts are shown as they are, never as mark-up.
    h.session.log.append("-Reading \"<b>x</b>.esp\"...");
    // A QLabel's default format guesses whether a text is mark-up, and a file name with tags in it
    // would then vanish in part. Plain text rules that out.
    QCOMPARE(h.control<QLabel>(QStringLiteral("lblLog"))->textFormat(), Qt::PlainText);
    QVERIFY(h.logText().endsWith(QStringLiteral("-Reading \"<b>x</b>.esp\"...\n")));
}

void MainWindowTest::logShowsTheNewestLineWholeWithLongNames() {
    WindowHarness h;
    auto* log = h.control<QLabel>(QStringLiteral("lblLog"));
    const std::string name = std::string(96, 'n') + ".esp";  // 100 characters
    // Longer than a line of the log can show, so the line has to be shortened. What matters stands
    // at its two ends.
    const std::string finished = "-Finished writing \"" + name + "\" in 0.000 seconds. 2 records have been written.";
    for (int i = 0; i < 3; ++i) {
        h.session.log.append("-Writing \"" + name + "\"...");
        h.session.log.append(finished);
    }
    // Six entries, one line each, all of them in the box; the newest at the bottom keeps what
    // was done and the result, the file name losing its middle.
    QVERIFY(ui::captionShowsWhole(log));
    // The text ends in a line break, which would otherwise yield an empty seventh part.
    const QStringList shown = log->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(shown.size(), 6);
    // The front of the name is kept here and its end, with the extension, in the next check;
    // U+2026, the ellipsis, marks what was left out between them.
    QVERIFY(shown.back().startsWith(QStringLiteral("-Finished writing \"nnn")));
    QVERIFY(shown.back().endsWith(QStringLiteral("n.esp\" in 0.000 seconds. 2 records have been written.")));
    QVERIFY(shown.back().contains(QChar(0x2026)));
    // The full text is not lost: the tool-tip ends with the newest entry unshortened.
    QVERIFY(log->toolTip().endsWith(QString::fromStdString(finished)));
    // Short lines stand as they are, and need no tool-tip.
    for (int i = 0; i < 6; ++i) h.session.log.append("-Closed \"a.esp\" successfully.");
    QVERIFY(!log->text().contains(QChar(0x2026)));
    // Six new entries have pushed the long ones out, so the tool-tip must be cleared and not left
    // from before.
    QVERIFY(log->toolTip().isEmpty());
}

void MainWindowTest::logIsRepaintedAfterTheFirstLine() {
    // The read asks about an unknown record while it runs: by then the log has been painted with
    // the "-Reading" line, though no event has been processed since.
    TempDir dir;
    WindowHarness h;
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    QLabel* log = h.control<QLabel>(QStringLiteral("lblLog"));
    // Notes the label's text at each paint. Returning false from the filter lets the event go on
    // to the label, which paints as usual.
    struct PaintWatch : QObject {
        QStringList painted;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted << static_cast<QLabel*>(o)->text();
            return false;
        }
    } watch;
    // Installed once the window is on the screen, so that the first painting of the empty log is
    // not among those noted.
    log->installEventFilter(&watch);
    QStringList paintedAtPrompt;
    // Copies the list at the moment the question appears; paintings after the prompt must not
    // count.
    h.messages.onShow = [&] { paintedAtPrompt = watch.painted; };
    h.messages.answers = {Answer::Yes};
    h.window.openFile(dir.write("a.esp", file({tes3(1), kUnknown})));
    // One painting with one line is expected. A paint event that was merely queued would not have
    // been delivered by then, so the log has to be repainted at once.
    QCOMPARE(paintedAtPrompt, QStringList{QStringLiteral("-Reading \"a.esp\"...\n")});
}

void MainWindowTest::countsAfterOpenAndClose() {
    TempDir dir;
    WindowHarness h;
    h.messages.answers = {Answer::Cancel};  // Yes To All at the unknown records
    // Three unknown records but a single answer: Yes To All given at the first must hold for the
    // other two.
    h.window.openFile(dir.write("a.esp", file({tes3(5), kLand, kUnknown, kLand, kJournal, kUnknown, kUnknown})));
    QCOMPARE(h.count(20), QStringLiteral("2"));  // LAND
    // The indexes follow the rule in countPanel: TES3 is row 13 of the third column, 2 * 14 + 13 =
    // 41, and JOUR is row 5 of the last, 44 + 5 = 49.
    QCOMPARE(h.count(41), QStringLiteral("1"));  // TES3
    QCOMPARE(h.count(49), QStringLiteral("1"));  // JOUR
    QCOMPARE(h.count(43), QStringLiteral("3"));  // Unknown
    // One header, two LAND, one JOUR and three unknown records; unknown ones count towards the
    // total.
    QCOMPARE(h.count(44), QStringLiteral("7"));  // Total, the header included
    QCOMPARE(h.count(0), QStringLiteral("0"));   // ACTI
    h.window.closeFile();
    // Goes over the whole range of labels, so a count left standing after Close is found wherever
    // it is.
    for (std::size_t i = 0; i < kCountLabels; ++i) QCOMPARE(h.count(i), QStringLiteral("0"));
}

void MainWindowTest::fileCommandsFromTheMenus() {
    TempDir dir;
    WindowHarness h;
    auto trigger = [&](const char* name) { h.window.findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
    std::string original = dir.write("Plugin.esp", file({tes3(1), kLand}));

    h.dialog.answers = {original};
    trigger("mnuOpen");
    // Log texts are compared with their times, so these checks rely on the harness reporting 0.000
    // seconds.
    QCOMPARE(h.lines.back(), std::string("-Read 2 records from \"Plugin.esp\" successfully in 0.000 seconds."));
    QVERIFY(h.logText().endsWith(QStringLiteral("-Reading \"Plugin.esp\"...\n-Read 2 records from \"Plugin.esp\" "
                                                "successfully in 0.000 seconds.\n")));
    QCOMPARE(h.count(44), QStringLiteral("2"));

    // Save goes back to the current file and does not need an answer from the file dialog.
    trigger("mnuSave");
    QCOMPARE(h.lines.back(), std::string("-Finished writing \"Plugin.esp\" in 0.000 seconds. 2 records have been written."));

    // Save As to a savegame, declined at the warning: nothing is left behind and the current file
    // stays; Save then writes it.
    const std::string current = h.session.CurrentFile;
    h.dialog.answers = {dir.at("Copy.ess")};
    // The answer to the warning about writing a savegame; declining must end the whole command
    // before a file is created.
    h.messages.answers = {Answer::No};
    trigger("mnuSaveAs");
    QCOMPARE(h.lines.back(), std::string("-Nothing has been written."));
    QCOMPARE(h.session.CurrentFile, current);
    QVERIFY(!std::filesystem::exists(dir.at("Copy.ess")));
    trigger("mnuSave");
    QCOMPARE(h.lines.back(), std::string("-Finished writing \"Plugin.esp\" in 0.000 seconds. 2 records have been written."));

    // A cancelled Save As writes nothing and logs nothing.
    std::size_t before = h.lines.size();
    h.dialog.answers = {""};
    trigger("mnuSaveAs");
    // The number of lines is compared because a last line left unchanged could also be a repeated
    // one.
    QCOMPARE(h.lines.size(), before);

    h.dialog.answers = {dir.at("Copy.esm")};
    trigger("mnuSaveAs");
    QCOMPARE(h.lines.back(), std::string("-Finished writing \"Copy.esm\" in 0.000 seconds. 2 records have been written."));
    // Compared byte for byte: the LAND record is untouched, and the header differs from the one
    // opened in the last argument of tes3, which saving under an .esm name has changed.
    QCOMPARE(readBytes(dir.at("Copy.esm")), file({tes3(1, {}, 1), kLand}));

    trigger("mnuClose");
    QCOMPARE(h.lines.back(), std::string("-Closed \"Copy.esm\" successfully."));
    QVERIFY(!h.session.fileLoaded());
    QVERIFY(!enabled(h, QStringLiteral("mnuSave")));
}

void MainWindowTest::failedOpens() {
    TempDir dir;
    WindowHarness h;
    std::string loaded = dir.write("a.esp", file({tes3(0)}));
    h.window.openFile(loaded);

    // An invalid name: the reader's message, the failure line, the loaded file stays.
    h.window.openFile(dir.write("notes.txt", "x"));
    QCOMPARE(h.messages.shown.back().text, std::string(messages::kInvalidName));
    QCOMPARE(h.lines.back(), std::string("-Failed reading \"notes.txt\"."));
    QCOMPARE(h.session.CurrentFile, loaded);
    // The total still shows the one record of a.esp, so the refused file has not touched the
    // counts.
    QCOMPARE(h.count(44), QStringLiteral("1"));

    // No at an unknown record, a file that is not a data file: the failure line; what was
    // loaded stays, its commands enabled.
    h.messages.answers = {Answer::No};
    h.window.openFile(dir.write("b.esp", file({tes3(1), kUnknown})));
    // Here the reading had already begun when the answer stopped it, yet the store must still hold
    // a.esp, as the checks below confirm.
    QCOMPARE(h.lines.back(), std::string("-Failed reading \"b.esp\"."));
    h.window.openFile(dir.write("text.esp", "not a data file"));
    // This name is acceptable, so the refusal comes from the contents: the first record is not
    // TES3.
    QCOMPARE(h.messages.shown.back().text,
             std::string("The file could not be read: This is not a Morrowind data file: it does not begin with a TES3 "
                         "record."));
    QCOMPARE(h.session.CurrentFile, loaded);
    QCOMPARE(h.count(44), QStringLiteral("1"));
    QVERIFY(enabled(h, QStringLiteral("cmdExport")));
    QCOMPARE(h.window.windowTitle(), QStringLiteral("a.esp - Vornik"));

    // A file that is gone, with nothing loaded: the name as given, then why, with the path.
    h.window.closeFile();
    h.window.openFile(dir.at("gone.esp"));
    // The failure line comes second to last, because the reason follows it as an entry of its own.
    QCOMPARE(h.lines[h.lines.size() - 2], std::string("-Failed reading \"gone.esp\"."));
    QCOMPARE(h.lines.back(), "-" + dir.at("gone.esp") + ": No such file or directory.");
    QVERIFY(!h.session.fileLoaded());
    QCOMPARE(h.count(44), QStringLiteral("0"));
    QVERIFY(!enabled(h, QStringLiteral("cmdExport")));
}

void MainWindowTest::exitEndsTheProgram() {
    TempDir dir;
    WindowHarness h;
    h.window.show();
    h.window.openFile(dir.write("a.esp", file({tes3(0)})));
    // The window reports its exit by a signal, which lets the test observe the end of the program
    // without ending itself.
    QSignalSpy exits(&h.window, &ui::frmMain::exitRequested);
    h.window.findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    // Exactly one: leaving by the menu also closes the window, and that must not ask for the exit
    // a second time.
    QCOMPARE(exits.size(), 1);
    QVERIFY(!h.window.isVisible());
    QVERIFY(h.session.store.TES3.empty());
    // Exit must give back the store's reserved slots as well as its records.
    QVERIFY(!h.session.store.hasSpareSlots());
    QVERIFY(h.messages.shown.empty());  // nothing asked, nothing saved
}

// Before each command that lets the loaded file go, changes not yet saved are offered to be
// saved: Save saves and goes on (a save that fails stops), Discard goes on, Cancel stops. With
// nothing changed, nothing asks.
void MainWindowTest::unsavedChangesAreOfferedToBeSaved() {
    struct Command {
        const char* name;
        std::function<void(WindowHarness&, const std::string& other)> run;
        // Tells from the state afterwards whether the command was carried out: another current
        // file, no file, or the exit signal.
        std::function<bool(WindowHarness&, const QSignalSpy& exits)> wentOn;
    };
    const Command commands[] = {
        {"Open", [](WindowHarness& h, const std::string& other) {
             h.dialog.answers = {other};
             h.window.findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
         },
         [](WindowHarness& h, const QSignalSpy&) { return h.session.CurrentFile.ends_with("b.esp"); }},
        {"a drop", [](WindowHarness& h, const std::string& other) { dropFiles(h.window, {QString::fromStdString(other)}); },
         [](WindowHarness& h, const QSignalSpy&) { return h.session.CurrentFile.ends_with("b.esp"); }},
        {"Close", [](WindowHarness& h, const std::string&) { QTest::keyClick(&h.window, Qt::Key_C, Qt::ControlModifier); },
         [](WindowHarness& h, const QSignalSpy&) { return !h.session.fileLoaded(); }},
        {"Exit", [](WindowHarness& h, const std::string&) { h.window.findChild<QAction*>(QStringLiteral("mnuExit"))->trigger(); },
         [](WindowHarness&, const QSignalSpy& exits) { return exits.size() == 1; }},
        {"the close box", [](WindowHarness& h, const std::string&) { h.window.close(); },
         [](WindowHarness&, const QSignalSpy& exits) { return exits.size() == 1; }},
    };
    // The defaults describe Discard: the command goes on and the file on disk stays as it was. The
    // other answers state where they differ.
    struct Reply {
        const char* name;
        std::optional<Answer> answer;  // none: nothing changed, nothing asked
        bool saveFails = false;
        bool goesOn = true;
        bool saved = false;
    };
    const Reply replies[] = {
        {"no changes", std::nullopt}, {"Save", Answer::Save, false, true, true}, {"Discard", Answer::Discard},
        {"Cancel", Answer::Cancel, false, false}, {"Save, failing", Answer::Save, true, false},
    };
    const Bytes original = file({tes3(1), kUnknown});
    for (const Command& command : commands) {
        // Five commands with five replies give 25 rounds, each with a folder and a window of its
        // own, so none inherits changes or answers from another.
        for (const Reply& reply : replies) {
            const QByteArray trace = QByteArray(command.name) + ", " + reply.name;
            TempDir dir;
            WindowHarness h;
            h.window.show();
            // a.esp is the file loaded and edited; b.esp is what Open and the drop go on to.
            const std::string a = dir.write("a.esp", original), b = dir.write("b.esp", file({tes3(0)}));
            h.messages.answers = {Answer::Cancel};  // Yes To All at the unknown record
            h.window.openFile(a);
            if (reply.answer) {
                // What a command that changes records leaves: a record of the store changed, marked.
                h.session.store.Unknown.front().data = SharedBytes(std::string_view("edited"));
                h.session.markChanged();
                h.window.refresh();
                // Replaces the answer used for the unknown record, so the next question gets the
                // reply under test.
                h.messages.answers = {*reply.answer};
            }
            // With read permission alone the save cannot write the file, while readBytes below can
            // still read it.
            if (reply.saveFails) std::filesystem::permissions(a, std::filesystem::perms::owner_read);
            // Opening a.esp has already asked about its unknown record; that message is not to be
            // searched below.
            h.messages.shown.clear();
            QSignalSpy exits(&h.window, &ui::frmMain::exitRequested);
            command.run(h, b);
            QVERIFY2(command.wentOn(h, exits) == reply.goesOn, trace.constData());
            std::vector<platform::ShownMessage> questions;
            // Picked out by their buttons, since other messages may appear in the same round and
            // only the offer to save is counted.
            for (const auto& m : h.messages.shown)
                if (m.buttons == platform::Buttons::SaveDiscardCancel) questions.push_back(m);
            // One question when there were changes and none otherwise; a command that asked twice
            // would fail here.
            QVERIFY2(questions.size() == (reply.answer ? 1u : 0u), trace.constData());
            if (reply.answer) {
                QCOMPARE(questions[0].text, std::string("Do you want to save the changes to \"a.esp\"?"));
                QCOMPARE(questions[0].title, std::string("Vornik"));
            }
            // The edited record makes the saved bytes differ from the original, so a difference on
            // disk stands for a save that took place.
            QVERIFY2((readBytes(a) != original) == reply.saved, trace.constData());
            if (!reply.goesOn) {
                // Stopping must not lose the mark: the changes are still there and will be offered
                // again.
                QVERIFY2(h.session.unsavedChanges(), trace.constData());
                QCOMPARE(h.window.windowTitle(), QStringLiteral("*a.esp - Vornik"));
            }
            // Gives the permissions back before the temporary folder goes out of scope.
            std::filesystem::permissions(a, std::filesystem::perms::owner_all);
        }
    }
}

// With text of the log selected and the log focused, Ctrl+C copies it; otherwise it closes.
void MainWindowTest::ctrlCCopiesWhatIsSelectedInTheLog() {
    TempDir dir;
    WindowHarness h;
    h.window.show();
    h.window.activateWindow();
    // The label can take the keyboard focus only in an active window, and the copying depends on
    // that focus.
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.window.openFile(dir.write("a.esp", file({tes3(0)})));
    auto* log = h.control<QLabel>(QStringLiteral("lblLog"));
    QVERIFY(log->textInteractionFlags() & Qt::TextSelectableByMouse);
    log->setFocus();
    // The log starts with "-Reading", so seven characters from position 1 leave out the dash.
    log->setSelection(1, 7);
    QCOMPARE(log->selectedText(), QStringLiteral("Reading"));
    // Emptied first, so the text found afterwards must have been put there by the key.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Reading"));
    // The same key closes the file, so copying must not have done both.
    QVERIFY(h.session.fileLoaded());
    // A selection of length 0 is none; the log keeps the focus, which shows that focus alone does
    // not turn Ctrl+C into a copy.
    log->setSelection(0, 0);
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!h.session.fileLoaded());
}

// Creates the QApplication and runs the slots. The moc output is included below it since the test
// class is declared in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
