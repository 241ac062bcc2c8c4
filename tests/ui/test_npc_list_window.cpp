// The NPC list started from the main window: the option buttons and "Export Clones" choose what
// the command writes, whether it is started by cmdList, mnuList or Ctrl+L.

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "window_fixture.hpp"

using namespace vornik;
using namespace vornik::test;

namespace {

Bytes npc(std::string_view id, std::string_view name) {
    return record("NPC_", {sub("NAME", z(id)), sub("FNAM", z(name)), sub("RNAM", z("Nord")), sub("CNAM", z("Guard")),
                           sub("ANAM", z("")), sub("NPDT", Bytes(12, '\0')), sub("FLAG", u32(0))});
}
const Bytes kPlugin = file({tes3(3), npc("g", "Imperial Guard"), npc("s", "Sjoring"),
                            record("CELL", {sub("NAME", z("Vivec")), sub("DATA", cat({u32(1), i32(0), i32(0)})),
                                            sub("FRMR", u32(1)), sub("NAME", z("g")), sub("FRMR", u32(2)),
                                            sub("NAME", z("s"))})});

}  // namespace

class NpcListWindowTest : public QObject {
    Q_OBJECT

private slots:
    void controlsChooseFormatAndClones() {
        TempDir dir;
        WindowHarness h;
        h.window.setToolRunner({});  // the real commands
        h.window.openFile(dir.write("Plugin.esp", kPlugin));
        QCOMPARE(h.session.npcList, NpcListControls{});

        // Pure text by default, clones left out; started by the button.
        h.dialog.answers = {dir.at("a.txt")};
        h.input.answers = {"Viv"};
        QTest::mouseClick(h.control<QPushButton>(QStringLiteral("cmdList")), Qt::LeftButton);
        QVERIFY(readBytes(dir.at("a.txt")).starts_with("Vivec:\r\n\r\nSjoring\r\n"));
        QCOMPARE(h.lines.back(), std::string("-Listed 1 NPCs in \"a.txt\" successfully."));

        // phpBB with clones; started by the menu entry.
        h.control<QRadioButton>(QStringLiteral("optPHP"))->setChecked(true);
        h.control<QCheckBox>(QStringLiteral("chkClones"))->setChecked(true);
        QVERIFY(!h.session.npcList.optPure && h.session.npcList.optPHP && h.session.npcList.chkClones);
        h.dialog.answers = {dir.at("b.txt")};
        h.input.answers = {"Viv"};
        h.window.findChild<QAction*>(QStringLiteral("mnuList"))->trigger();
        QVERIFY(readBytes(dir.at("b.txt")).starts_with("COLOR CODE:\r\n"));
        QCOMPARE(h.lines.back(), std::string("-Listed 2 NPCs in \"b.txt\" successfully."));

        // HTML, with the HTML filter; started by Ctrl+L.
        h.control<QRadioButton>(QStringLiteral("optHTML"))->setChecked(true);
        h.dialog.answers = {dir.at("c.htm")};
        h.input.answers = {"Viv"};
        QVERIFY(h.window.handleShortcut(Qt::Key_L, Qt::ControlModifier));
        QCOMPARE(h.dialog.seen.back().filter, std::string("HTML files (*.htm, *.html)|*.htm;*.html|All Files (*.*)| *.*"));
        QVERIFY(readBytes(dir.at("c.htm")).starts_with("<!DOCTYPE HTML PUBLIC"));
    }
};

QTEST_MAIN(NpcListWindowTest)
#include "test_npc_list_window.moc"
