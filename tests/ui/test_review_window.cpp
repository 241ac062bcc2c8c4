// The review window frmReview: the list and its check boxes, the keys (space toggles the selected
// rows, Enter keeps, Esc undoes all), the marked words; and Morrowindize and Import from the main
// window through it, keeping some changes or undoing all.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeView>

#include "app/dialogue_commands.hpp"
#include "dialogue_fixture.hpp"
#include "tools/dialogue_export.hpp"
#include "ui/frm_review.hpp"
#include "ui/qt_editors.hpp"
#include "window_fixture.hpp"

using namespace vornik;
using namespace vornik::test;

namespace {


// All three start checked. The second has no speaker and one more true at its end; the list shows
// it as "Journal Entry". The members are given by position, so a new one in the middle of
// ReviewItem would shift them.
std::vector<platform::ReviewItem> sampleItems() {
    return {{"Work", "fargoth", "in morrowind", "in Morrowind", true},
            {"Work", "", "a & b", "a and b", true, true},
            {"Greeting 1", "ilmeni", "Hello..How", "Hello.. How", true}};
}

// Reads the marks from the caller's items, not from the list, so a test sees what the window has
// written back.
std::vector<bool> kept(const std::vector<platform::ReviewItem>& items) {
    std::vector<bool> k;
    for (const auto& i : items) k.push_back(i.keep);
    return k;
}

// Selects the rows of the list (the current one first).
void selectRows(QTreeView* list, std::initializer_list<int> rows) {
    list->selectionModel()->clearSelection();
    bool first = true;
    for (int r : rows) {
        const QModelIndex i = list->model()->index(r, 0);
        // Makes the row current without touching the selection. The order of the rows matters,
        // because the space key goes by the current row's check box.
        if (first) list->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        list->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        first = false;
    }
}

// The background of the text box's character at a position.
QColor groundAt(QTextEdit* box, int position) {
    QTextCursor c(box->document());
    // A cursor's format is that of the character before it, so it is set one further: for position
    // 4 it stands at 5 and reads character 4.
    c.setPosition(position + 1);
    return c.charFormat().background().color();
}

}  // namespace

// The first two tests drive the window alone on sample items; the other two start it from the main
// window's commands and check the store and the log. A review is modal and blocks its caller, so
// whileModal acts on it from within and the results are compared after it has closed.
class ReviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    void listsAndToggles();
    void keysEndTheReview();
    void morrowindizeKeepsSome();
    void undoAllLeavesTheStore();
};

void ReviewWindowTest::listsAndToggles() {
    std::vector<platform::ReviewItem> items = sampleItems();
    ui::frmReview w;
    // The window works on these very items, which is how each toggle below can be read from them
    // at once. They are declared before the window and so outlive it.
    w.fill("Morrowindize has changed 3 of the 9 responses in \"a.esp\".", items);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Review Changes"));
    QCOMPARE(child<QLabel>(&w, "lblHeading")->text(),
             QStringLiteral("Morrowindize has changed 3 of the 9 responses in \"a.esp\"."));
    auto* list = child<QTreeView>(&w, "lstChanges");
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->data(list->model()->index(1, ui::ReviewModel::Speaker)).toString(),
             QStringLiteral("Journal Entry"));
    // The ID "fargoth" is shown with a capital; the item itself is not changed.
    QCOMPARE(list->model()->data(list->model()->index(0, ui::ReviewModel::Speaker)).toString(),
             QStringLiteral("Fargoth"));
    QCOMPARE(list->model()->data(list->model()->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(child<QLabel>(&w, "lblCount")->text(), QStringLiteral("3 of 3 changes checked"));

    // The current response in full, the changed word marked on each side.
    auto* before = child<QTextEdit>(&w, "txtBefore");
    auto* after = child<QTextEdit>(&w, "txtAfter");
    QCOMPARE(after->toPlainText(), QStringLiteral("in Morrowind"));
    // The changed word starts at position 3, after "in ", so position 4 lies inside it and
    // position 0 in the word left alone.
    QCOMPARE(groundAt(after, 4), ui::addedWordColor());
    QCOMPARE(groundAt(before, 4), ui::removedWordColor());
    QVERIFY(groundAt(after, 0) != ui::addedWordColor());

    // Space unchecks the selected rows when the current one is checked, and checks them again.
    list->setFocus();
    // Row 0 is current and checked, so space unchecks both rows; pressed again, it finds row 0
    // unchecked and checks both.
    selectRows(list, {0, 2});
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(kept(items), (std::vector<bool>{false, true, false}));
    QCOMPARE(child<QLabel>(&w, "lblCount")->text(), QStringLiteral("1 of 3 changes checked"));
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(kept(items), (std::vector<bool>{true, true, true}));
    // The check box toggles one row.
    list->model()->setData(list->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    // Rows 0 and 2 are still selected, but a click on a check box changes its own row only.
    QCOMPARE(kept(items), (std::vector<bool>{true, false, true}));
    // Moving through the list shows each response.
    QTest::keyClick(list, Qt::Key_Down);
    // Two steps lead from row 0 to row 2, the last item.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(after->toPlainText(), QStringLiteral("Hello.. How"));
}

void ReviewWindowTest::keysEndTheReview() {
    struct Case {
        const char* how;
        bool kept;
    };
    for (Case c : {Case{"Enter", true}, Case{"Esc", false}, Case{"Keep", true}, Case{"Undo All", false}}) {
        std::vector<platform::ReviewItem> items = sampleItems();
        ui::frmReview w;
        // Starts as the opposite of the expected answer, so a review that never ran cannot pass.
        bool result = !c.kept;
        whileModal([&] { result = w.showModal("h", items, CodePage::Win1252); },
                   [&](QWidget* shown) {
                       QCOMPARE(shown, static_cast<QWidget*>(&w));
                       auto* list = child<QTreeView>(&w, "lstChanges");
                       QCOMPARE(w.focusWidget(), static_cast<QWidget*>(list));  // the list has the keys first
                       QTest::keyClick(list, Qt::Key_Space);                    // the first row, current at the start
                       const std::string how = c.how;
                       if (how == "Enter") QTest::keyClick(list, Qt::Key_Return);
                       else if (how == "Esc") QTest::keyClick(list, Qt::Key_Escape);
                       else
                           QTest::mouseClick(child<QPushButton>(&w, how == "Keep" ? "cmdKeep" : "cmdUndoAll"),
                                             Qt::LeftButton);
                       QVERIFY(!w.isVisible());  // closed by the key or button, not by the harness
                   });
        QCOMPARE(result, c.kept);
        // The unchecked first row stays unchecked after Undo All as well. The marks are not reset,
        // so a caller has to look at the result first and at the marks only when it is true.
        QCOMPARE(kept(items), (std::vector<bool>{false, true, true}));
    }
}

namespace {

// The second response needs no change, so the review lists three rows for the responses 0, 2 and
// 3.
const Bytes kPlugin = makePlugin({makeTopic(
    "Work",
    {{"1", "in morrowind", "fargoth"}, {"2", "Fine.", "a"}, {"3", "you & me", "a"}, {"4", "Hello..How", "a"}})});

struct ReviewingWindow : WindowHarness {
    // The main window belongs to the base, which is built first, so its address can be used here.
    ui::QtReviewWindow review{&window};
    TempDir dir;
    ReviewingWindow() {
        window.setToolRunner({});
        session.platform().reviewWindow = &review;
        window.show();
        // Opened through the window itself, after the review service is in place.
        window.openFile(dir.write("a.esp", kPlugin));
    }
};

}  // namespace

void ReviewWindowTest::morrowindizeKeepsSome() {
    ReviewingWindow h;
    // The click does not return until the review has closed; the second function acts on it
    // meanwhile.
    whileModal([&] { QTest::mouseClick(child<QPushButton>(&h.window, "cmdSpellCheck"), Qt::LeftButton); },
               [](QWidget* w) {
                   QCOMPARE(w->objectName(), QStringLiteral("frmReview"));
                   auto* list = child<QTreeView>(w, "lstChanges");
                   QCOMPARE(list->model()->rowCount(), 3);
                   QTest::keyClick(list, Qt::Key_Down);   // "you & me"
                   QTest::keyClick(list, Qt::Key_Space);  // unchecked
                   QTest::keyClick(list, Qt::Key_Return);
               });
    const auto& info = h.session.store.INFO;
    QCOMPARE(info[0]->name.text, std::string("in Morrowind"));
    // The row unchecked in the review keeps its text, while the rows before and after it are
    // changed.
    QCOMPARE(info[2]->name.text, std::string("you & me"));
    QCOMPARE(info[3]->name.text, std::string("Hello.. How"));
    QCOMPARE(h.lines.back(), std::string("-1 responses from \"a.esp\" have been Morrowindized successfully."));
}

void ReviewWindowTest::undoAllLeavesTheStore() {
    ReviewingWindow h;
    // A copy of all responses, compared as a whole, so a change in any of their fields would show.
    const std::vector<INFORecord> before = h.session.store.INFO;
    auto undoAll = [](QWidget* w) {
        QCOMPARE(w->objectName(), QStringLiteral("frmReview"));
        QTest::mouseClick(child<QPushButton>(w, "cmdUndoAll"), Qt::LeftButton);
    };
    // The key reaches the same review as the button in the test above.
    whileModal([&] { QTest::keyClick(&h.window, Qt::Key_M, Qt::ControlModifier); }, undoAll);
    QVERIFY(h.session.store.INFO == before);
    QCOMPARE(h.lines.back(), std::string("-All changes to the responses of \"a.esp\" have been undone."));

    // The import from the window goes through the review too.
    RecordStore edited = readStore(kPlugin);
    // One response differs from the store, "Fine!" for "Fine.", so the import has something to
    // review.
    replaceResponseText(edited.INFO[1], "Fine!");
    // The edited responses are written as an exported text, and the scripted dialog hands its path
    // to the import.
    h.dialog.answers = {h.dir.write("d.txt", dialogueText(edited.INFO))};
    // The import asks one question before the review, which has to be answered here in advance.
    h.messages.answers = {platform::Answer::No};  // no line breaks removed
    whileModal([&] { QTest::mouseClick(child<QPushButton>(&h.window, "cmdImport"), Qt::LeftButton); }, undoAll);
    // The first copy still serves, because the undone Morrowindize has left the store as it was.
    QVERIFY(h.session.store.INFO == before);
    QCOMPARE(h.lines.back(), std::string("-All changes to the responses of \"a.esp\" have been undone."));
}

QTEST_MAIN(ReviewWindowTest)
#include "test_review_window.moc"
