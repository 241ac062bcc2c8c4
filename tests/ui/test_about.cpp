// The About window: its caption, labels and version, its size, and how it closes.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/frm_about.hpp"
#include "ui/twips.hpp"
#include "ui/ui_font.hpp"
#include "window_fixture.hpp"

using namespace vornik;
using namespace vornik::test;

// Qt Test runs the private slots one after another as separate tests. Each builds its own window,
// so no state passes between them.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void closesWithOkEnterOrEsc();
    void opensModallyOverTheMainWindow();
};

void AboutTest::layout() {
    ui::frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Vornik"));
    QCOMPARE(about.size(), ui::twipsRect(&about, 0, 0, 5355, 1695).size());
    // Places are given in twips as left, top, width and height, and twipsRect turns them into
    // pixels for the window at hand, so the table does not depend on the screen's resolution.
    struct Row {
        const char* name;
        const char* text;  // nullptr: not looked at
        QRect place;
    };
    const Row rows[] = {
        {"lblTitle", "Vornik", {900, 60, 3885, 420}},
        {"lblVersion", "Version 1.2.152", {900, 540, 3885, 195}},
        {"lblDescription",
         "Parser and few-purpose editor for Elder Scrolls 3: Morrowind data, such as ESP, ESM, ESS, and ESD files.",
         {120, 840, 4965, 450}},
        {"lblDisclaimer", nullptr, {120, 1380, 3870, 225}},
        {"cmdOK", "OK", {4020, 1320, 1260, 345}},
    };
    for (const Row& r : rows) {
        QWidget* w = about.findChild<QWidget*>(QString::fromLatin1(r.name));
        // QVERIFY2 leaves the test on failure, which keeps a null pointer from the lines below,
        // and its message names the widget.
        QVERIFY2(w, r.name);
        if (r.text) {
            // Whatever is not a QLabel is cast to QPushButton unchecked, so a row that gives a
            // text must name one of these two.
            QString text = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                    : static_cast<QPushButton*>(w)->text();
            QCOMPARE(text, QString::fromLatin1(r.text));
        }
        QCOMPARE(w->geometry(), ui::twipsRect(&about, r.place.x(), r.place.y(), r.place.width(), r.place.height()));
    }
    auto* disclaimer = about.findChild<QLabel*>(QStringLiteral("lblDisclaimer"));
    QVERIFY(!disclaimer->text().isEmpty());
    QVERIFY(!disclaimer->text().contains(QLatin1Char('\n')));
    auto* icon = about.findChild<QLabel*>(QStringLiteral("picIcon"));
    QVERIFY(!icon->pixmap().isNull());
    // The icon has to end to the left of where the title begins; its exact place is not fixed.
    QVERIFY(icon->geometry().right() < about.findChild<QWidget*>(QStringLiteral("lblTitle"))->x());
    QCOMPARE(ui::clippedCaptions(&about), QStringList());
}

void AboutTest::closesWithOkEnterOrEsc() {
    const std::pair<const char*, std::function<void(ui::frmAbout&)>> ways[] = {
        {"OK", [](ui::frmAbout& a) { QTest::mouseClick(a.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton); }},
        {"Enter", [](ui::frmAbout& a) { QTest::keyClick(&a, Qt::Key_Return); }},
        {"Esc", [](ui::frmAbout& a) { QTest::keyClick(&a, Qt::Key_Escape); }},
    };
    for (const auto& [name, press] : ways) {
        ui::frmAbout about;
        // Return is sent to the window and not to the button, so it closes the window through the
        // default button.
        QVERIFY(about.findChild<QPushButton*>(QStringLiteral("cmdOK"))->isDefault());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        press(about);
        QVERIFY2(!about.isVisible(), name);
    }
}

void AboutTest::opensModallyOverTheMainWindow() {
    WindowHarness h;
    h.window.show();
    QString seen;
    QWidget* owner = nullptr;
    // trigger() does not return while the modal window is open, so the look at it is queued
    // beforehand and runs from the window's own event loop. Closing the window there is what lets
    // trigger() return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // With no modal window up, seen stays empty and the comparison below fails.
        if (!modal) return;
        seen = modal->objectName();
        owner = modal->parentWidget();
        modal->close();
    });
    h.window.findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    QCOMPARE(seen, QStringLiteral("frmAbout"));
    QCOMPARE(owner, static_cast<QWidget*>(&h.window));
    // Each opening makes the window afresh; none is left behind.
    QVERIFY(h.window.findChildren<ui::frmAbout*>().isEmpty());
}

QTEST_MAIN(AboutTest)
#include "test_about.moc"
