// The header dialog frmHeader: the byte counts against the fields' limits, the refusal of a value
// too long with the command line's message, Update Sizes, what OK takes (only what was changed)
// and Cancel; a savegame read-only; and the whole way from File, "Header..." to the store.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/header_command.hpp"
#include "ui/frm_header.hpp"
#include "ui/qt_services.hpp"
#include "ui/ui_font.hpp"
#include "window_fixture.hpp"

using namespace vornik;
using namespace vornik::test;

namespace {

// Sends a simulated press and release through Qt's event handling, so a disabled button ignores it
// as it would ignore a user.
void click(QWidget* w, const char* name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }
QString labelText(QWidget* w, const char* name) { return child<QLabel>(w, name)->text(); }

// The entries of found pair up with the masters by position and cover the three cases: the same
// size (Morrowind.esm), another size (Tribunal.esm, 4565690 against 4565686) and no file
// (nullopt).
platform::HeaderDialogFields sampleFields() {
    platform::HeaderDialogFields f;
    f.fileName = "Balmora Quests.esp";
    // These are the bits of the single-precision number 1.3, not an integer version;
    // showsTheHeader expects them as "Version: 1.3".
    f.header.version = 0x3FA66666;
    f.header.author = "Jane Doe";
    f.header.description = "Quests.\r\nVersion 2";
    f.header.recordCount = 79;
    f.header.masters = {{"Morrowind.esm", 79837557}, {"Tribunal.esm", 4565686}, {"Bloodmoon.esm", 9631798}};
    f.folder = "/games/Data Files";
    f.found = {79837557, 4565690, std::nullopt};
    return f;
}

}  // namespace

class HeaderWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheHeader();
    void countsBytesAndRefusesWhatDoesNotFit();
    void okTakesOnlyWhatChanged();
    void cancelChangesNothing();
    void savegameIsReadOnly();
    void fromTheMainWindowToTheStore();
};

void HeaderWindowTest::showsTheHeader() {
    ui::frmHeader w;
    w.fill(sampleFields());
    QCOMPARE(w.windowTitle(), QStringLiteral("Header - Balmora Quests.esp"));
    QCOMPARE(child<QLineEdit>(&w, "txtAuthor")->text(), QStringLiteral("Jane Doe"));
    // The edit hands back a line break as a bare LF, though the field holds CR LF;
    // okTakesOnlyWhatChanged checks the way back.
    QCOMPARE(child<QPlainTextEdit>(&w, "txtDescription")->toPlainText(), QStringLiteral("Quests.\nVersion 2"));
    QCOMPARE(child<QComboBox>(&w, "cboType")->currentText(), QStringLiteral("plugin"));
    QCOMPARE(labelText(&w, "lblVersion"), QStringLiteral("Version: 1.3"));
    QCOMPARE(labelText(&w, "lblRecords"), QStringLiteral("Records: 79"));
    auto* grid = child<QTableWidget>(&w, "grdMasters");
    QCOMPARE(grid->rowCount(), 3);
    // Per row: the master's name, the size stored in the header, then the size found on disk or
    // "missing".
    const char* rows[][3] = {{"Morrowind.esm", "79837557", "79837557"},
                             {"Tribunal.esm", "4565686", "4565690"},
                             {"Bloodmoon.esm", "9631798", "missing"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) QCOMPARE(grid->item(r, c)->text(), QString::fromLatin1(rows[r][c]));
    // There is something to update, since the size found for Tribunal.esm differs from the stored
    // one.
    QVERIFY(child<QPushButton>(&w, "cmdUpdateSizes")->isEnabled());
    QCOMPARE(ui::clippedCaptions(&w), QStringList());

    // Another type read stays a choice of its own.
    platform::HeaderDialogFields odd = sampleFields();
    odd.header.fileType = 7;
    w.fill(odd);
    QCOMPARE(child<QComboBox>(&w, "cboType")->currentText(), QStringLiteral("7"));
    // Filling the same window again leaves two other choices beside the added "7".
    QCOMPARE(child<QComboBox>(&w, "cboType")->count(), 3);
}

void HeaderWindowTest::countsBytesAndRefusesWhatDoesNotFit() {
    ui::frmHeader w;
    w.fill(sampleFields());
    w.show();
    auto* author = child<QLineEdit>(&w, "txtAuthor");
    QCOMPARE(labelText(&w, "lblAuthorLength"), QStringLiteral("8 of 31 bytes"));
    // "Quests." is 7 bytes, the line break 2 and "Version 2" 9, which makes 18; counting the
    // edit's bare LF would give 17.
    QCOMPARE(labelText(&w, "lblDescriptionLength"), QStringLiteral("18 of 255 bytes"));  // CR LF is two
    // "é" is one byte in Windows-1252 (two in UTF-8).
    author->setText(QString::fromUtf8("é"));
    // One byte for "é" and 30 for the x's fill the field exactly; counted in UTF-8 it would be 32
    // and already too long.
    QTest::keyClicks(author, QString(30, QLatin1Char('x')));
    QCOMPARE(labelText(&w, "lblAuthorLength"), QStringLiteral("31 of 31 bytes"));
    // Typing past the limit is let through and counted; the refusal comes at OK.
    QTest::keyClicks(author, QStringLiteral("x"));
    QCOMPARE(labelText(&w, "lblAuthorLength"), QStringLiteral("32 of 31 bytes"));

    QString message;
    // The timer must be set before the click: the message box runs its own event loop inside the
    // click, and the closing has to happen from within that loop.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box->objectName() != QStringLiteral("msgBox")) return;
        message = static_cast<QMessageBox*>(box)->text();
        box->close();
    });
    click(&w, "cmdAccept");
    QCOMPARE(message, QStringLiteral("The author is 32 bytes long in windows-1252; the field holds at most 31 bytes "
                                     "and its terminating zero."));
    QVERIFY(w.isVisible());
    // Rejected is also a dialog's result before it is closed, so this shows that the click did not
    // accept it.
    QCOMPARE(w.result(), int(QDialog::Rejected));

    // A character the code page cannot hold is refused too.
    author->setText(QString::fromUtf8("Łukasz"));
    // setText clears the line edit's modified flag, so it is set by hand to make the text count as
    // typed in.
    author->setModified(true);
    // Six characters are well within 31 bytes, so the length cannot be the reason for this box.
    QCOMPARE(modalOpenedBy([&] { click(&w, "cmdAccept"); }), QStringLiteral("msgBox"));
    QVERIFY(w.isVisible());
}

void HeaderWindowTest::okTakesOnlyWhatChanged() {
    ui::QtHeaderWindow window;
    platform::HeaderDialogFields fields = sampleFields();
    bool ok = false;
    // show blocks until the dialog closes, so the steps run while it is open and have to end by
    // closing it. A QCOMPARE that fails in the lambda returns from the lambda, not from the test.
    whileModal([&] { ok = window.show(fields); },
               [](QWidget* w) {
                   click(w, "cmdUpdateSizes");
                   auto* grid = child<QTableWidget>(w, "grdMasters");
                   QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("4565690"));
                   QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("9631798"));  // missing: kept
                   QVERIFY(!child<QPushButton>(w, "cmdUpdateSizes")->isEnabled());
                   auto* description = child<QPlainTextEdit>(w, "txtDescription");
                   // The cursor is moved to the end first, so that the typed line follows "Version
                   // 2".
                   description->moveCursor(QTextCursor::End);
                   QTest::keyClick(description, Qt::Key_Return);
                   QTest::keyClicks(description, QStringLiteral("Balmora"));
                   child<QComboBox>(w, "cboType")->setCurrentIndex(1);
                   click(w, "cmdAccept");
               });
    QVERIFY(ok);
    QCOMPARE(fields.edit.author, std::optional<std::string>());  // not typed in: not taken
    // The Return typed and the line break that was there before both come back as CR LF.
    QCOMPARE(fields.edit.description, std::optional<std::string>("Quests.\r\nVersion 2\r\nBalmora"));
    QCOMPARE(fields.edit.fileType, std::optional<std::uint32_t>(kMasterType));
    // Positions match the masters: the first has no new size because stored and found agree, the
    // third because its file is missing.
    const std::vector<std::optional<std::uint64_t>> sizes = {std::nullopt, 4565690, std::nullopt};
    QVERIFY(fields.edit.masterSizes == sizes);
}

void HeaderWindowTest::cancelChangesNothing() {
    ui::QtHeaderWindow window;
    platform::HeaderDialogFields fields = sampleFields();
    // Starts as true, so the false checked below must have come from show.
    bool ok = true;
    whileModal([&] { ok = window.show(fields); },
               [](QWidget* w) {
                   child<QLineEdit>(w, "txtAuthor")->setText(QStringLiteral("Someone"));
                   click(w, "cmdCancel");
               });
    QVERIFY(!ok);
    QVERIFY(fields.edit.empty());
}

void HeaderWindowTest::savegameIsReadOnly() {
    ui::frmHeader w;
    platform::HeaderDialogFields fields = sampleFields();
    fields.header.fileType = kSavegameType;
    fields.readOnly = true;
    w.fill(fields);
    QVERIFY(child<QLineEdit>(&w, "txtAuthor")->isReadOnly());
    QVERIFY(child<QPlainTextEdit>(&w, "txtDescription")->isReadOnly());
    QVERIFY(!child<QComboBox>(&w, "cboType")->isEnabled());
    QVERIFY(!child<QPushButton>(&w, "cmdUpdateSizes")->isEnabled());
    // The type cannot be changed here but is still named.
    QCOMPARE(child<QComboBox>(&w, "cboType")->currentText(), QStringLiteral("savegame"));
}

void HeaderWindowTest::fromTheMainWindowToTheStore() {
    TempDir dir;
    WindowHarness h;
    ui::QtHeaderWindow window(&h.window);
    // The session is handed a plain pointer to a local; window is declared after h and so is
    // destroyed before it.
    h.session.platform().headerWindow = &window;
    // Runs the chosen tool for real on the harness's session, so the click reaches the store.
    h.window.setToolRunner([&](ToolCommand c) { runTool(c, h.session); });
    auto* item = h.window.findChild<QAction*>(QStringLiteral("mnuHeader"));
    QVERIFY(!item->isEnabled());
    h.window.openFile(dir.write("a.esp", file({tes3(0)})));
    QVERIFY(item->isEnabled());
    whileModal([&] { item->trigger(); },
               [](QWidget* w) {
                   QCOMPARE(w->objectName(), QStringLiteral("frmHeader"));
                   // Selecting the whole text makes the typing replace it instead of adding to it.
                   child<QLineEdit>(w, "txtAuthor")->selectAll();
                   QTest::keyClicks(child<QLineEdit>(w, "txtAuthor"), QStringLiteral("Jane Doe"));
                   click(w, "cmdAccept");
               });
    QCOMPARE(headerOf(h.session.store.TES3.front())->author, std::string("Jane Doe"));
    // The log line names the field that was changed, and no other.
    QCOMPARE(h.lines.back(), std::string("-Changed the header of \"a.esp\": author."));
}

// Supplies main with a QApplication. The moc file must be included after it because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(HeaderWindowTest)
#include "test_header_window.moc"
