// The clean-up on the Qt windows: frmOptions (layout, tab order, the chkEllipsis rule, filling
// from the flags, Ok and Cancel), opened from the main window also with no file loaded, and a
// Morrowindize run from the main window through the "Clean Up" question and frmINFO.

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogue_fixture.hpp"
#include "ui/frm_options.hpp"
#include "ui/qt_editors.hpp"
#include "ui/twips.hpp"
#include "ui/ui_font.hpp"
#include "window_fixture.hpp"

using namespace vornik;
using namespace vornik::test;

namespace {

// Looking the child up as QAbstractButton lets the same helper press both the check boxes and the
// push buttons.
void click(QWidget* w, const char* name) { QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton); }

// As the boxes stand: down the left column, down the right one, then the buttons.
const char* const kTabOrder[] = {"chkLines", "chkCap",    "chkEllipsis", "chkDash",     "chkDashSpacing", "chkSlang",
                                 "chkTemple", "chkQuotes", "chkAmerican", "chkSquare", "cmdOptOk",       "cmdOptCancel"};

// The check boxes by name, checked or not.
QStringList checkedBoxes(QWidget* w) {
    // The names come out in the order of kTabOrder, not in the order of clicking, so expected
    // lists have to be written in that order. The two push buttons drop out because findChild is
    // asked for a QCheckBox.
    QStringList on;
    for (const char* name : kTabOrder)
        if (auto* b = w->findChild<QCheckBox*>(QString::fromLatin1(name)); b && b->isChecked()) on << name;
    return on;
}

}  // namespace

// The first tests drive frmOptions alone, the next one through QtOptionsWindow, which carries the
// flags in and out, and the last two through the main window with the real commands.
class CleanupWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void optionsLayout();
    void ellipsisFollowsCap();
    void optionsOkAndCancel();
    void optionsFromTheMainWindow();
    void morrowindizeFromTheMainWindow();
};

void CleanupWindowsTest::optionsLayout() {
    ui::frmOptions w;
    QCOMPARE(w.objectName(), QStringLiteral("frmOptions"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Vornik Options"));
    QCOMPARE(w.size(), ui::twipsRect(&w, 0, 0, 4290, 1995).size());
    // Left, top, width and height are in twips and go through twipsRect before they are compared
    // with the pixel geometry.
    struct Row {
        const char* name;
        int left, top, width, height;
        const char* caption;
        const char* tip;
    };
    const Row rows[] = {
        {"chkLines", 60, 120, 2175, 255, "Remove Line Breaks", "Replace line breaks with spaces."},
        {"chkCap", 60, 420, 2175, 255, "Capitalize New Sentences", "Capiotalize the first letter in every new sentence."},
        {"chkEllipsis", 60, 720, 2175, 255, "Capitalize After Ellipsis", "Capitalize the first letter after an ellipsis."},
        {"chkDash", 60, 1020, 2175, 255, "Force Single Dashes",
         "Replace double dashes(m-dashes) with single ones(n-dashes)."},
        {"chkDashSpacing", 60, 1320, 2175, 255, "Force Spaced Dashes", "Wrap dashes(not hyphens) with spaces."},
        {"chkSlang", 2280, 120, 1950, 255, "Remove Slang",
         "Replace slang and swearing with words closer to morrowind style."},
        {"chkTemple", 2280, 420, 1950, 255, "Capitalize \"Temple\"",
         "Capitalize the word \"Temple\", as is done in Morrowind.ESM. Should be avoided for example when someone in "
         "your dialogue is referring to a non-dunmer temple."},
        {"chkQuotes", 2280, 720, 1950, 255, "Fix Quotes Spaces",
         "Remove spaces after the beginning quote and before the finishing quote. This function is still a BETA."},
        {"chkAmerican", 2280, 1020, 1950, 255, "Use American Spelling",
         "Replace British spelling with American for consistency with original Morrowind."},
        {"chkSquare", 2280, 1320, 1950, 255, "Force Square Brackets",
         "Replace \"()\" and \"{}\" with \"[]\", for consistency with original Morrowind."},
        {"cmdOptOk", 1740, 1620, 1215, 315, "Ok", "Accept changes."},
        {"cmdOptCancel", 3000, 1620, 1215, 315, "Cancel", "Cancel changes."},
    };
    // The rows hold check boxes and push buttons alike; geometry, text and tool-tip are read
    // through QAbstractButton and QWidget, so no row needs a case of its own.
    for (const Row& r : rows) {
        auto* c = child<QAbstractButton>(&w, r.name);
        QCOMPARE(c->geometry(), ui::twipsRect(&w, r.left, r.top, r.width, r.height));
        QCOMPARE(c->text(), QString::fromLatin1(r.caption));
        QCOMPARE(c->toolTip(), QString::fromLatin1(r.tip));
    }
    QCOMPARE(ui::clippedCaptions(&w), QStringList());
    QVERIFY(child<QPushButton>(&w, "cmdOptOk")->isDefault());
    // Created with every box unchecked and chkEllipsis disabled.
    QCOMPARE(checkedBoxes(&w), QStringList());
    QVERIFY(!child<QCheckBox>(&w, "chkEllipsis")->isEnabled());
    // The tab order, round to the first again.
    for (std::size_t i = 0; i < std::size(kTabOrder); ++i) {
        // The focus chain also holds widgets that Tab does not stop at, so those are skipped
        // before comparing. chkEllipsis is disabled here but still counts, because the loop asks
        // for the focus policy and not for the enabled state. After the last name, index 11, (11 +
        // 1) % 12 gives 0 and the circle closes at chkLines.
        QWidget* from = child<QWidget>(&w, kTabOrder[i]);
        QWidget* next = from->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), QString::fromLatin1(kTabOrder[(i + 1) % std::size(kTabOrder)]));
    }
}

// chkEllipsis can be used only while chkCap is checked: unchecking chkCap both clears it and
// disables it, so the pair "ellipsis without capitals" cannot be left standing.
void CleanupWindowsTest::ellipsisFollowsCap() {
    ui::frmOptions w;
    w.show();
    QCheckBox* cap = child<QCheckBox>(&w, "chkCap");
    QCheckBox* ellipsis = child<QCheckBox>(&w, "chkEllipsis");
    // chkCap goes first, since a disabled chkEllipsis would not take the click that follows.
    click(&w, "chkCap");
    QVERIFY(ellipsis->isEnabled());
    click(&w, "chkEllipsis");
    QVERIFY(ellipsis->isChecked());
    QTest::keyClick(cap, Qt::Key_Space);  // unchecked from the keyboard: the same rule
    QVERIFY(!cap->isChecked());
    QVERIFY(!ellipsis->isChecked());
    QVERIFY(!ellipsis->isEnabled());
    // With both boxes cleared again, the window must report the default options, with nothing left
    // over from the earlier clicks.
    QCOMPARE(w.checked(), CleanupOptions{});

    // Filling sets chkCap first, so chkEllipsis can take its value.
    w.fill({.CapitalizeSentences = true, .CapitalizeAfterEllipsis = true});
    QVERIFY(ellipsis->isEnabled());
    QCOMPARE(checkedBoxes(&w), QStringList({"chkCap", "chkEllipsis"}));
}

// One QtOptionsWindow and one set of flags serve all the openings below, so each step starts from
// what the one before it left in the flags.
void CleanupWindowsTest::optionsOkAndCancel() {
    ui::QtOptionsWindow window;
    CleanupOptions flags;
    // The first opening: nothing checked. Checked boxes go into the flags at Ok.
    whileModal([&] { window.show(flags); },
               [](QWidget* w) {
                   QCOMPARE(w->objectName(), QStringLiteral("frmOptions"));
                   QCOMPARE(checkedBoxes(w), QStringList());
                   QVERIFY(!child<QCheckBox>(w, "chkEllipsis")->isEnabled());
                   // The order of names matters: chkCap is clicked before chkEllipsis, which is
                   // disabled until then and would ignore the mouse.
                   for (const char* name : {"chkCap", "chkEllipsis", "chkLines", "chkAmerican", "chkSquare"})
                       click(w, name);
                   click(w, "cmdOptOk");
               });
    const CleanupOptions chosen{.RemoveLineBreaks = true, .AmericanSpelling = true, .CapitalizeSentences = true,
                                .CapitalizeAfterEllipsis = true, .SquareBrackets = true};
    QCOMPARE(flags, chosen);

    // Each opening starts from the flags; Cancel, Esc and the close box leave them as they were.
    const std::function<void(QWidget*)> closes[] = {
        [](QWidget* w) { click(w, "cmdOptCancel"); },
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](QWidget* w) { w->close(); },
    };
    // Each round makes two changes, unchecking chkCap (which takes chkEllipsis along) and checking
    // chkSlang, and then leaves without Ok. The check at the start of the next round shows that
    // the boxes are filled from the flags again and do not keep the abandoned state.
    for (const auto& close : closes) {
        whileModal([&] { window.show(flags); },
                   [&](QWidget* w) {
                       QCOMPARE(checkedBoxes(w), QStringList({"chkLines", "chkCap", "chkEllipsis", "chkAmerican",
                                                              "chkSquare"}));
                       QVERIFY(child<QCheckBox>(w, "chkEllipsis")->isEnabled());
                       click(w, "chkCap");
                       click(w, "chkSlang");
                       close(w);
                   });
        QCOMPARE(flags, chosen);
    }

    // Enter presses Ok: unchecking chkCap took chkEllipsis with it.
    whileModal([&] { window.show(flags); },
               [](QWidget* w) {
                   click(w, "chkCap");
                   // Return is sent to a check box and not to cmdOptOk, so that it reaches the
                   // button as the window's default.
                   QTest::keyClick(child<QCheckBox>(w, "chkLines"), Qt::Key_Return);
               });
    // The parentheses around the expected value are needed: the preprocessor does not treat braces
    // as grouping, so the commas inside would split it into extra macro arguments.
    QCOMPARE(flags, (CleanupOptions{.RemoveLineBreaks = true, .AmericanSpelling = true, .SquareBrackets = true}));
}

void CleanupWindowsTest::optionsFromTheMainWindow() {
    WindowHarness h;
    h.window.setToolRunner({});  // the real commands
    ui::QtOptionsWindow options(&h.window);
    // The platform is given the address of a local window, so options has to outlive the commands
    // run below.
    h.session.platform().optionsWindow = &options;
    h.window.show();
    // Ctrl+P with no file loaded.
    QVERIFY(!h.control(QStringLiteral("cmdOptions"))->isEnabled());
    // The shortcut must open the window although the button is disabled at this point, so the two
    // ways in do not share one enabled state.
    whileModal([&] { QTest::keyClick(&h.window, Qt::Key_P, Qt::ControlModifier); },
               [](QWidget* w) {
                   QCOMPARE(w->objectName(), QStringLiteral("frmOptions"));
                   click(w, "chkTemple");
                   click(w, "cmdOptOk");
               });
    QVERIFY(h.session.cleanup.CapitalizeTemple);
    // The button with a file loaded.
    TempDir dir;
    // A header record alone is enough of a file to enable the button.
    h.window.openFile(dir.write("a.esp", file({tes3(0)})));
    whileModal([&] { click(&h.window, "cmdOptions"); },
               [&](QWidget* w) {
                   QCOMPARE(w->parentWidget(), static_cast<QWidget*>(&h.window));
                   // The box checked in the first opening is still checked, because the options
                   // are held by the session and loading a file does not reset them.
                   QCOMPARE(checkedBoxes(w), QStringList({"chkTemple"}));
                   click(w, "cmdOptCancel");
               });
    QVERIFY(h.session.cleanup.CapitalizeTemple);
}

// Runs the command from click to log: the question is answered by the harness, the text that has
// grown too long comes up in frmINFO, the text typed there reaches the store, and the window is
// gone afterwards.
void CleanupWindowsTest::morrowindizeFromTheMainWindow() {
    WindowHarness h;
    h.window.setToolRunner({});
    ui::QtResponseEditor editor(&h.window);
    h.session.platform().responseEditor = &editor;
    h.window.show();
    Bytes grows;
    // 120 times "x&" is 240 bytes. Spelled out as "x and " each pair takes 6 characters, 720 in
    // all, and without the last space 719, the length the window shows. That is over the 512 at
    // which OK is still enabled, so the response has to be edited by hand.
    for (int i = 0; i < 120; ++i) grows += "x&";
    TempDir dir;
    h.window.openFile(dir.write("a.esp", makePlugin({makeTopic("Work", {{"1", grows, "fargoth"}})})));
    // The answer is set before the click, because the question comes up while the command is
    // already running.
    h.messages.answers = {platform::Answer::Yes};
    whileModal([&] { click(&h.window, "cmdSpellCheck"); },
               [](QWidget* w) {
                   QCOMPARE(w->objectName(), QStringLiteral("frmINFO"));
                   QCOMPARE(child<QLabel>(w, "lblLength")->text(), QStringLiteral("Length: 719"));
                   // The replacement has to be short: cmdAccept is disabled while the text is too
                   // long, and the click on it would do nothing.
                   child<QPlainTextEdit>(w, "txtINFO")->setPlainText(QStringLiteral("x and x."));
                   click(w, "cmdAccept");
               });
    // The store holds the text typed in the window, not the grown one that was offered.
    QCOMPARE(h.session.store.INFO[0]->name.text, std::string("x and x."));
    QCOMPARE(h.lines.back(), std::string("-1 responses from \"a.esp\" have been Morrowindized successfully."));
    QVERIFY(h.logText().contains(QStringLiteral("Morrowindized successfully.")));
    QVERIFY(!editor.window());  // closed at the end of the run
}

QTEST_MAIN(CleanupWindowsTest)
#include "test_cleanup_windows.moc"
