// The records window frmRecords: its tags and counts against vornik-cli info, the fields of
// records against vornik-cli dump, the search typed (IDs, texts, letter case, Windows-1251) with
// Enter going on, the way in from a count label, "Edit Response..." from the context menu, the
// copies, the keys, and its size and splitters kept between runs.

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <map>

#include "app/tools.hpp"
#include "scripted_editors.hpp"
#include "dialogue_fixture.hpp"
#include "ui/frm_records.hpp"
#include "ui/records_models.hpp"
#include "ui/ui_font.hpp"
#include "window_fixture.hpp"

using namespace vornik;
using namespace vornik::test;

namespace {


// The main window on scripted services with the response editor, its tools run for real.
struct RecordsHarness : WindowHarness {
    // The session is given only a pointer to this editor, so it is a member and lives as long as
    // the harness does. Tests put their answers into it before the edit and read from it
    // afterwards what was shown.
    platform::ScriptedResponseEditor editor;
    TempDir dir;
    RecordsHarness() {
        session.platform().responseEditor = &editor;
        // The tool runs at once on the harness's own session, so a test can check the store right
        // after the trigger.
        window.setToolRunner([this](ToolCommand c) { runTool(c, session); });
    }
    // Writes the image to the temporary folder and opens it past the window's own commands, which
    // is why the window has to be refreshed by hand. The path returned lets vornik-cli read the
    // same file.
    std::string open(const std::string& name, const Bytes& image) {
        const std::string path = dir.write(name, image);
        // Reads all arrays and answers the question about unknown records in advance, so "ZZZZ" is
        // kept and nothing is asked.
        session.openPath({path, everyArray(), UnknownRecordAnswer::KeepAll});
        window.refresh();
        return path;
    }
    // The records window is a child of the main window, which owns it. The result is null if none
    // was made, so a file has to be opened first.
    ui::frmRecords* records(std::optional<ArrayId> tag = std::nullopt) {
        window.showRecords(tag);
        return window.findChild<ui::frmRecords*>();
    }
};

// A program's standard output, run on the command line.
QString cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VORNIK_CLI_PATH), args);
    // Ends the whole run: an empty or partial output would otherwise turn up later as a puzzling
    // mismatch.
    if (!p.waitForFinished(60000)) qFatal("vornik-cli did not finish");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The tag list as "TAG: count" lines.
QStringList tagLines(ui::frmRecords* w) {
    auto* tags = child<QTreeWidget>(w, "lstTags");
    QStringList lines;
    // Column 0 holds the tag and column 1 the count; joined like this, they match the lines that
    // vornik-cli info prints.
    for (int i = 0; i < tags->topLevelItemCount(); ++i)
        lines << tags->topLevelItem(i)->text(0) + QStringLiteral(": ") + tags->topLevelItem(i)->text(1);
    return lines;
}

// The fields shown, as the dump's "FIELD<TAB>VALUE" lines.
QStringList fieldLines(ui::frmRecords* w) {
    QAbstractItemModel* m = child<QTreeView>(w, "grdFields")->model();
    QStringList lines;
    // The value is taken by the dump's role, not as displayed: the list shows a line break as a
    // break, the dump writes it out as \r\n.
    for (int r = 0; r < m->rowCount(); ++r)
        lines << m->index(r, 0).data().toString() + QLatin1Char('\t') +
                     m->index(r, 1).data(ui::FieldListModel::kDumpValueRole).toString();
    return lines;
}

// vornik-cli dump's fields of each record, by "TAG<TAB>INDEX".
std::map<QString, QStringList> dumpedFields(const std::string& path, const char* encoding = "win1252") {
    std::map<QString, QStringList> records;
    // Output is one line per field. The first two cells make the key, such as "BOOK<TAB>0", the
    // third is dropped, and the rest is joined again with tabs, so a value that itself holds a tab
    // stays whole. Fields keep the order in which they were printed.
    for (const QString& line : cli({QStringLiteral("dump"), QString::fromStdString(path), QStringLiteral("--encoding"),
                                    QString::fromLatin1(encoding)})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        records[cells[0] + QLatin1Char('\t') + cells[1]] << cells.mid(3).join(QLatin1Char('\t'));
    }
    return records;
}

// There has to be a current tag, so call this only after the window has been opened on a file.
QString chosenTagName(ui::frmRecords* w) { return child<QTreeWidget>(w, "lstTags")->currentItem()->text(0); }

QString hits(ui::frmRecords* w) { return child<QLabel>(w, "lblHits")->text(); }

// Puts a search into the field and presses Enter, which searches at once.
void typeSearch(ui::frmRecords* w, const QString& text) {
    auto* search = child<QLineEdit>(w, "txtSearch");
    search->setText(text);
    QTest::keyClick(search, Qt::Key_Return);
}

// Holds the word in varied letter case in five places that a search has to find: the GLOB's ID,
// the BOOK's text, an item carried by NPC_ 0, the ID of NPC_ 1 and a reference in the CELL. NPC_ 2
// has it nowhere, JOUR only in a record that is not searched, and ZZZZ is a tag the program does
// not know. The 8 in the header counts the records after it; keep it in step when adding one.
Bytes fargothPlugin() {
    return file({tes3(8), record("GLOB", {sub("NAME", z("fargothsGold")), sub("FNAM", "s"), sub("FLTV", f32(1))}),
                 record("BOOK", {sub("NAME", z("bk_note")), sub("TEXT", "Give this to FARGOTH.\r\nThanks.")}),
                 record("NPC_", {sub("NAME", z("guard")), sub("NPCO", i32(1) + fixed("Fargoth_ring", 32))}),
                 record("NPC_", {sub("NAME", z("FarGoth")), sub("FNAM", z("Fargoth"))}),
                 record("NPC_", {sub("NAME", z("nobody")), sub("FNAM", z("Nobody"))}),
                 record("CELL", {sub("NAME", z("Seyda Neen")), sub("DATA", u32(0) + i32(0) + i32(0)), sub("FRMR", u32(1)),
                                 sub("NAME", z("fargoth"))}),
                 record("JOUR", {sub("NAME", z("fargoth"))}), record("ZZZZ", {sub("DATA", "x")})});
}

}  // namespace

// Most tests build a RecordsHarness, open a small plugin made in memory and reach the records
// window through the main one. Where vornik-cli can print the same facts, its output is the
// expected value, so the window and the command line cannot drift apart unnoticed. The settings
// are shared by all tests of a run.
class RecordsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests: sizes left in the settings by an earlier run would otherwise
    // shape the windows of this one.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }
    void tagsAndCountsAreInfos();
    void fieldsAreTheDumps();
    void searchFindsAndEnterGoesOn();
    void searchInWindows1251();
    void opensFromACountLabel();
    void editsAResponseFromTheContextMenu();
    void copiesAndKeys();
    void keepsItsSizeAndSplitters();
};

void RecordsWindowTest::tagsAndCountsAreInfos() {
    std::vector<std::pair<std::string, CodePage>> files;
    {
        // One window takes all files in turn, so a tag left over from the file before would show
        // as a difference. The block also ends this harness, and with it the first file's folder,
        // before the next one is made.
        RecordsHarness h;
        files.emplace_back(h.dir.write("fargoth.ess", fargothPlugin()), CodePage::Win1252);
        for (const auto& f : corpusFiles()) files.emplace_back(f.string(), corpusCodePage(f));
        for (const auto& [path, page] : files) {
            // Set before opening, as the corpus files do not all share one code page.
            h.window.setCodePage(page);
            h.session.openPath({path, everyArray(), UnknownRecordAnswer::KeepAll});
            h.window.refresh();
            ui::frmRecords* w = h.records();
            QStringList expected;
            // The command also prints tags with no records and a total, which the window leaves
            // out. The comparison covers the order of the tags as well.
            for (const QString& line : cli({QStringLiteral("info"), QString::fromStdString(path)}).split(QLatin1Char('\n')))
                if (!line.isEmpty() && !line.endsWith(QStringLiteral(": 0")) && !line.startsWith(QStringLiteral("Total:")))
                    expected << line;
            QCOMPARE(tagLines(w), expected);
        }
    }
    // The savegame-only tags in the count panel's dark red.
    RecordsHarness h;
    h.open("fargoth.ess", fargothPlugin());
    auto* tags = child<QTreeWidget>(h.records(), "lstTags");
    for (int i = 0; i < tags->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tags->topLevelItem(i);
        const bool savegame = item->text(0) == QStringLiteral("JOUR");
        // Comparing the two truth values checks both ways: JOUR has to be dark red, and no other
        // tag may be.
        QCOMPARE(item->foreground(1).color() == QColor(128, 0, 0), savegame);
    }
}

void RecordsWindowTest::fieldsAreTheDumps() {
    RecordsHarness h;
    const std::string path = h.open("fargoth.esp", fargothPlugin());
    ui::frmRecords* w = h.records();
    const auto dumped = dumpedFields(path);
    // One record for each kind of content: the header, a long text, an inventory entry, a cell
    // with a reference, a tag kept undecoded and an unknown one.
    const RecordRef refs[] = {{ArrayId::TES3, 0}, {ArrayId::BOOK, 0}, {ArrayId::NPC_, 0},
                              {ArrayId::CELL, 0}, {ArrayId::JOUR, 0}, {ArrayId::Unknown, 0}};
    for (const RecordRef& ref : refs) {
        w->choose(ref);
        // The tag comes from the record's row, not from the array: the array of unknown records
        // has no tag of its own, and the dump lists this one under "ZZZZ".
        const QString tag = QString::fromStdString(recordRow(h.session.store, ref, {}).tag);
        // A record missing from the dump makes at() throw, which fails the test instead of
        // comparing with an empty list.
        QCOMPARE(fieldLines(w), dumped.at(tag + QLatin1Char('\t') + QString::number(ref.index)));
    }
    // A text shows its line breaks, whole in the box below the list when chosen.
    w->choose({ArrayId::BOOK, 0});
    auto* list = child<QTreeView>(w, "grdFields");
    // Row 2 is the book's TEXT, column 1 its value. The file's CR LF is shown as a single line
    // feed.
    const QModelIndex text = list->model()->index(2, 1);
    QCOMPARE(text.data().toString(), QStringLiteral("Give this to FARGOTH.\nThanks."));
    list->setCurrentIndex(text);
    QCOMPARE(child<QPlainTextEdit>(w, "txtValue")->toPlainText(), QStringLiteral("Give this to FARGOTH.\nThanks."));
    QCOMPARE(child<QLabel>(w, "lblRecord")->text(), QStringLiteral("BOOK 0: bk_note"));

    // A corpus file's records, some of each tag.
    const auto corpus = corpusFiles();
    const auto molag = std::find_if(corpus.begin(), corpus.end(), [](const auto& f) {
        return f.filename().string().find("Fortified Molag Mar.ESP") != std::string::npos;
    });
    // Skips only the rest; the checks above have already run without the corpus.
    if (molag == corpus.end()) QSKIP("the corpus folder is absent");
    h.session.openPath({molag->string(), everyArray(), UnknownRecordAnswer::KeepAll});
    h.window.refresh();
    const auto corpusDump = dumpedFields(molag->string());
    for (ArrayId array : w->tagOrder()) {
        // The first three records of each tag, or fewer where fewer are held. The type is spelled
        // out so that both arguments of min agree.
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(3, heldCount(h.session.store, array)); ++i) {
            w->choose({array, i});
            // Four characters are taken by length, which makes the same key as dumpedFields, such
            // as "NPC_<TAB>0".
            const QString key = QString::fromLatin1(arrayName(array).data(), 4) + QLatin1Char('\t') + QString::number(i);
            QCOMPARE(fieldLines(w), corpusDump.at(key));
        }
    }
}

void RecordsWindowTest::searchFindsAndEnterGoesOn() {
    RecordsHarness h;
    h.open("fargoth.ess", fargothPlugin());
    // Opened on BOOK, which has a hit itself, to show that the exact ID wins over the tag chosen.
    ui::frmRecords* w = h.records(ArrayId::BOOK);
    auto* table = child<QTableView>(w, "grdRecords");
    // The NPC of that very ID first, then the others in the tag list's order; the savegame's
    // JOUR is kept undecoded, its subrecords are no texts.
    typeSearch(w, QStringLiteral("FARGOTH"));
    QCOMPARE(hits(w), QStringLiteral("1 of 5 found"));
    QCOMPARE(chosenTagName(w), QStringLiteral("NPC_"));
    // Index 1 is the record "FarGoth"; NPC_ 0 only carries an item whose ID contains the word.
    QCOMPARE(w->chosenRecord()->index, 1u);
    // The exact hit is taken out of its place and put first, so the ring is NPC_ 1, BOOK, CELL,
    // GLOB, NPC_ 0. Five presses of Enter go once round and end on NPC_ 1 again, which is why the
    // count is back at 1 of 5.
    const std::pair<const char*, std::uint32_t> next[] = {{"BOOK", 0}, {"CELL", 0}, {"GLOB", 0}, {"NPC_", 0}, {"NPC_", 1}};
    for (const auto& [tag, index] : next) {
        QTest::keyClick(child<QLineEdit>(w, "txtSearch"), Qt::Key_Return);
        QCOMPARE(chosenTagName(w), QString::fromLatin1(tag));
        QCOMPARE(w->chosenRecord()->index, index);
    }
    QCOMPARE(hits(w), QStringLiteral("1 of 5 found"));
    // The rows found are drawn bold.
    QVERIFY(table->model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    // Row 2 is "nobody", the one NPC without the word.
    QVERIFY(!table->model()->index(2, 1).data(Qt::FontRole).value<QFont>().bold());

    // Within the tag chosen only; a text found nowhere; the search emptied.
    child<QCheckBox>(w, "chkAllTags")->setChecked(false);
    // Clearing the box searches again without Enter. Of the five hits, the two in NPC_ remain.
    QCOMPARE(hits(w), QStringLiteral("1 of 2 found"));
    QCOMPARE(chosenTagName(w), QStringLiteral("NPC_"));
    typeSearch(w, QStringLiteral("seyda"));
    // The word is in the CELL's ID only, and the tag chosen is still NPC_.
    QCOMPARE(hits(w), QStringLiteral("None found"));
    child<QCheckBox>(w, "chkAllTags")->setChecked(true);
    // Ticking the box repeats the search over all tags, with the text left as it is.
    QCOMPARE(hits(w), QStringLiteral("1 of 1 found"));
    QCOMPARE(chosenTagName(w), QStringLiteral("CELL"));
    QVERIFY(table->model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    child<QLineEdit>(w, "txtSearch")->clear();
    // Changing the text without Enter searches only after a pause, so the check has to wait for
    // the label to empty.
    QTRY_COMPARE(hits(w), QString());
    QVERIFY(!table->model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());

    // Typing alone searches once the keys stop.
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch"), QStringLiteral("bk_"));
    // Until the pause is over the label still shows the old state, hence a check that retries.
    QTRY_COMPARE(hits(w), QStringLiteral("1 of 1 found"));
    QCOMPARE(chosenTagName(w), QStringLiteral("BOOK"));
}

void RecordsWindowTest::searchInWindows1251() {
    RecordsHarness h;
    // "Ёлка" and "Яблоко" in Windows-1251.
    h.window.setCodePage(CodePage::Win1251);
    // Ё is 0xA8, outside the run of bytes that holds the other capitals, so a case rule made for
    // that run alone would miss it.
    h.open("ru.esp", file({tes3(2), record("NPC_", {sub("NAME", z("tree")), sub("FNAM", z("\xA8\xEB\xEA\xE0"))}),
                           record("NPC_", {sub("NAME", z("apple")), sub("FNAM", z("\xDF\xE1\xEB\xEE\xEA\xEE"))})}));
    ui::frmRecords* w = h.records(ArrayId::NPC_);
    auto* table = child<QTableView>(w, "grdRecords");
    // Column 2 of the table is the record's name, already converted by the code page.
    QCOMPARE(table->model()->index(0, 2).data().toString(), QString::fromUtf8("Ёлка"));
    // Each letter is typed in the opposite case to the file's "Ёлка", so a match needs case
    // folding of Cyrillic letters.
    typeSearch(w, QString::fromUtf8("ёЛКА"));
    QCOMPARE(hits(w), QStringLiteral("1 of 1 found"));
    QCOMPARE(w->chosenRecord()->index, 0u);
    typeSearch(w, QString::fromUtf8("ябл"));
    QCOMPARE(w->chosenRecord()->index, 1u);
    // In Windows-1252 those letters are no text of the file.
    h.window.setCodePage(CodePage::Win1252);
    typeSearch(w, QString::fromUtf8("ябл"));
    // The bytes DF E1 EB, "Ябл" in Windows-1251, read as "ßáë" in Windows-1252, which has no
    // Cyrillic letters to match.
    QCOMPARE(hits(w), QStringLiteral("None found"));
    h.window.setCodePage(CodePage::Win1251);
}

void RecordsWindowTest::opensFromACountLabel() {
    RecordsHarness h;
    auto* menu = h.window.findChild<QAction*>(QStringLiteral("mnuRecords"));
    QVERIFY(!menu->isEnabled());
    // Called directly, since the disabled menu entry could not be chosen.
    h.window.showRecords();
    QVERIFY(!h.window.findChild<ui::frmRecords*>());  // no file, no window
    h.open("fargoth.esp", fargothPlugin());
    QVERIFY(menu->isEnabled());
    h.window.show();
    // Both labels of a line have to open the window, the one with the count and the one with the
    // name.
    const std::pair<const char*, const char*> labels[] = {{"lblCount_", "NPC_"}, {"lblRecName_", "BOOK"}};
    for (const auto& [label, tag] : labels) {
        // The labels are numbered by their place in the panel, not by the array's own number, so
        // the tag is turned into an array and then into its slot.
        const ArrayId array = arrayForTag(tagOf(tag));
        auto* l = h.control<QLabel>(QString::fromLatin1(label) + QString::number(panelSlot(array)));
        QTest::mouseDClick(l, Qt::LeftButton);
        // On the second pass the window is already open and has to move on to BOOK.
        auto* w = h.window.findChild<ui::frmRecords*>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(chosenTagName(w), QString::fromLatin1(tag));
        QCOMPARE(w->windowTitle(), QStringLiteral("Records - fargoth.esp"));
    }
    // Close leaves no window on a file gone.
    h.window.closeFile();
    // Closing the file hides the window but keeps the object, so it can still be found here.
    QVERIFY(!h.window.findChild<ui::frmRecords*>()->isVisible());
}

void RecordsWindowTest::editsAResponseFromTheContextMenu() {
    RecordsHarness h;
    h.open("Plugin.esp", makePlugin({makeTopic("Greeting 1", {{"1", "Hello.", "fargoth"}, {"2", "Bye.", "fargoth"}})}));
    ui::frmRecords* w = h.records(ArrayId::INFO);
    auto* table = child<QTableView>(w, "grdRecords");
    QAction* edit = child<QAction>(table, "mnuEditResponse");
    // With this policy Qt builds the context menu from the table's own actions, so triggering the
    // action does the same as choosing it in the menu.
    QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(table->actions().contains(edit));
    QVERIFY(edit->isEnabled());
    // Index 1 is the response with the ID "2", as indexes count from 0.
    w->choose({ArrayId::INFO, 1});
    // Has to be set before the trigger, which runs the editor and takes the answer before it
    // returns.
    h.editor.answers = {std::string("Farewell.\r\nCome back soon.")};
    edit->trigger();
    QCOMPARE(h.editor.shown.size(), std::size_t(1));
    QCOMPARE(h.editor.shown[0].text, std::string("Bye."));
    // The change shows at once: the table's first line, the fields, the log.
    QCOMPARE(h.session.store.INFO[1]->name.text.str(), std::string_view("Farewell.\r\nCome back soon."));
    // Column 4 shows the first line of a response only, while the store above has both.
    QCOMPARE(table->model()->index(table->currentIndex().row(), 4).data().toString(), QStringLiteral("Farewell."));
    // The dump form writes the break as the characters \r\n, hence the doubled backslashes.
    QVERIFY(fieldLines(w).contains(QStringLiteral("NAME\tFarewell.\\r\\nCome back soon.")));
    // The log names the response by its ID "2", not by its index 1.
    QCOMPARE(h.lines.back(), std::string("-Changed the response \"2\" of \"Plugin.esp\"."));
    QCOMPARE(w->chosenRecord()->index, 1u);
    // Only responses have an editor.
    w->showTag(ArrayId::DIAL);
    QVERIFY(!edit->isEnabled());
}

void RecordsWindowTest::copiesAndKeys() {
    RecordsHarness h;
    h.open("fargoth.esp", fargothPlugin());
    ui::frmRecords* w = h.records(ArrayId::NPC_);
    w->show();
    w->activateWindow();
    // Focus and shortcuts work only in the active window, and activation may arrive late.
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* table = child<QTableView>(w, "grdRecords");
    auto* list = child<QTreeView>(w, "grdFields");
    w->choose({ArrayId::NPC_, 1});
    table->setFocus();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    // In the table the copy is the record's ID; in the field list below it is the value chosen,
    // with line feeds as displayed.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("FarGoth"));
    w->choose({ArrayId::BOOK, 0});
    list->setFocus();
    list->setCurrentIndex(list->model()->index(2, 1));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Give this to FARGOTH.\nThanks."));
    for (const char* name : {"mnuCopyValue", "mnuFieldCopyId", "mnuEditResponse"})
        QVERIFY(list->actions().contains(child<QAction>(w, name)));
    // The menu key opens the context menu of the view that has the focus.
    QStringList menu;
    // Queued before the event is sent, since an open menu may hold up the code after it. The
    // entries are noted and the menu closed from within.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            for (QAction* a : popup->actions()) menu << a->text();
            popup->close();
        }
    });
    const QPoint at = table->viewport()->rect().center();
    // Sent as the keyboard's kind of event, which is what the menu key makes, with the middle of
    // the view as its place.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &key);
    QCOMPARE(menu, (QStringList{"Copy &ID", "&Edit Response..."}));
    // The menu may have taken the activation, and the shortcuts below need it back.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    list->setFocus();

    // Ctrl+F goes to the search; Tab goes left to right.
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(w, "txtSearch"));
    child<QTreeWidget>(w, "lstTags")->setFocus();
    QStringList order;
    // Each name is noted before Tab is pressed, so the run starts with "lstTags" itself. The sixth
    // Tab, pressed in "txtValue", is not checked.
    for (int i = 0; i < 6; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"lstTags", "txtSearch", "chkAllTags", "grdRecords", "grdFields", "txtValue"}));
    // An empty list means that no caption in the window is cut off at this size.
    QCOMPARE(ui::clippedCaptions(w), QStringList());
}

void RecordsWindowTest::keepsItsSizeAndSplitters() {
    // The tests before this one have opened and perhaps saved windows too.
    QSettings().clear();
    QSize size;
    QList<int> panes;
    {
        // The block ends the first harness with its windows, so only the settings can carry the
        // sizes over to the second.
        RecordsHarness h;
        h.open("fargoth.esp", fargothPlugin());
        ui::frmRecords* w = h.records();
        w->resize(1000, 640);
        // The new width has to be laid out before the splitter divides it.
        QCoreApplication::processEvents();
        auto* splitter = child<QSplitter>(w, "splRecords");
        splitter->setSizes({200, 500, 280});
        QCoreApplication::processEvents();
        size = w->size();
        // Read back instead of taken from the call above: the splitter fits the sizes asked for,
        // 980 in all, to the room it really has.
        panes = splitter->sizes();
        w->close();
    }
    RecordsHarness h;
    h.open("fargoth.esp", fargothPlugin());
    ui::frmRecords* w = h.records();
    // Lets the layout settle first, or the panes would be read before they have their restored
    // sizes.
    QCoreApplication::processEvents();
    QCOMPARE(w->size(), size);
    QCOMPARE(child<QSplitter>(w, "splRecords")->sizes(), panes);
}

QTEST_MAIN(RecordsWindowTest)
#include "test_records_window.moc"
