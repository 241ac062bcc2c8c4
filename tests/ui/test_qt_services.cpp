// The Qt platform services: the Windows-1252 conversions, and the shared file dialog set up from
// its persistent settings and shown for real on the offscreen platform, and a message box with
// details.

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/dialogue_commands.hpp"
#include "app/session.hpp"
#include "fixture.hpp"
#include "ui/qt_services.hpp"

using namespace vornik;
using namespace vornik::platform;

namespace {

// The entries are pairs of label and patterns split by bars, five in all, so a filter index runs
// from 1 to 5: 2 is the masters, 3 the plugins, 5 all files. The semicolon after the second
// pattern and the blanks around the last pair are part of the input that nameFilters has to cope
// with.
const char* kOpenFilter =
    "Elder Scrolls Data File (*.ESP, *.ESM, *.ESS, *.ESD)|*.ESM;*.ESP;*.ESS;*.ESD|Elder Scrolls Master File "
    "(*.ESM)|*.ESM;|Elder Scrolls Plugin File (*.ESP)|*.ESP|Elder Scrolls Save File (*.ESS)|*.ESS| All Files "
    "(*.*)| *.*";

// Runs command; when it shows a file dialog, waits for its folder to be listed, hands over the
// names listed and lets answer close it.
QStringList answerDialog(const std::function<void()>& command, const std::function<void(QFileDialog&)>& answer) {
    // Filled by the timer's handler while command is still running. It stays empty when no dialog
    // appears or its folder lists nothing in time.
    QStringList listed;
    QTimer poll;
    poll.setInterval(10);
    // The dialog blocks inside command in an event loop of its own, so the answer can only come
    // from a timer which that loop serves. The handler may capture by reference because the timer
    // dies with this function.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!shown) return;
        // The waits below run the event loop too; a timer still ticking would enter this handler
        // again and answer twice.
        poll.stop();
        auto* model = shown->findChild<QFileSystemModel*>();
        QModelIndex root = model->index(shown->directory().absolutePath());
        // An empty folder looks the same as one not listed yet, so each test has to put at least
        // one file that the filter shows into the folder. Otherwise the dialog is rejected after
        // five seconds.
        if (!QTest::qWaitFor([&] { return model->rowCount(root) > 0; }, 5000)) {
            shown->reject();
            return;
        }
        QTest::qWait(50);  // the model sorts and filters after it has listed
        // The names are read before the answer, which may close the dialog.
        for (int i = 0; i < model->rowCount(root); ++i) listed << model->index(i, 0, root).data().toString();
        // The sort goes by character code, capitals first: "README", "Tribunal.ESM",
        // "morrowind.esm". Expected lists have to be written in that order.
        listed.sort();
        answer(*shown);
        if (shown->isVisible()) shown->reject();  // the answer did not close it: fail, not hang
    });
    // The timer has to run before command, which does not return until the dialog is closed.
    poll.start();
    command();
    return listed;
}

// chosen: the path the dialog returned.
QStringList showAndAnswer(QtFileDialog& dialog, const FileDialogRequest& request,
                          const std::function<void(QFileDialog&)>& answer, FileDialogChoice* chosen = nullptr) {
    return answerDialog(
        [&] {
            // The choice is stored inside the command, since answerDialog itself returns only the
            // names listed.
            FileDialogChoice choice = dialog.show(request);
            if (chosen) *chosen = choice;
        },
        answer);
}

// Types a file name into the dialog and presses Enter, as the user does.
void type(QFileDialog& d, const QString& name) {
    // The edit box is found by the object name that Qt's own widget dialog gives it; a native
    // system dialog would have no such child.
    auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A failed check leaves only this helper, not the test. The dialog then stays open and
    // answerDialog rejects it.
    QVERIFY(edit);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

// Each test builds its own request and dialog, so none depends on the settings of another. The
// tests that show a dialog go through answerDialog, which closes it from within, and compare the
// path, the filter index or the session's file only after the call has returned.
class QtServicesTest : public QObject {
    Q_OBJECT

private slots:
    void windows1252();
    void displayText();
    void nameFilters();
    void configure();
    void openMatchesExtensionsWithoutCase();
    void cancelGivesAnEmptyName();
    void saveAddsTheDefaultExtension();
    void eachCommandSuggestsItsOwnKindOfFile();
    void aMessagesDetailsAreFoldedAway();
};

void QtServicesTest::windows1252() {
    std::string all;
    // Built byte by byte because the first value is a zero, which would end a string literal.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // The round trip covers all 256 bytes, so those without a letter in a page need a character of
    // their own as well: 0x81 in Windows-1252 becomes U+0081 and comes back as 0x81.
    for (CodePage page : {CodePage::Win1250, CodePage::Win1251, CodePage::Win1252})
        QCOMPARE(toCodePage(fromCodePage(all, page), page), all);
    // The bytes 0x80 to 0x9F are where Windows-1252 differs from Latin-1: 0x80 is the euro sign
    // U+20AC, not U+0080.
    QCOMPARE(fromCodePage("\x80\x93\x94\x9F\xE9\x81", CodePage::Win1252),
             QString::fromUtf8("\u20AC\u201C\u201D\u0178\u00E9\u0081"));
    // The em dash has the byte 0x97; the Chinese character has none in this page and becomes a
    // question mark.
    QCOMPARE(toCodePage(QString::fromUtf8("\u2014 \u4E2D"), CodePage::Win1252), std::string("\x97 ?"));
    QCOMPARE(fromCodePage("\xFF \xED\xE5", CodePage::Win1251), QString::fromUtf8("я не"));
    // The code page decides what typing may hold.
    QCOMPARE(firstUnheldCharacter(QString::fromUtf8("łś я"), CodePage::Win1250), std::optional<QChar>(QChar(0x44F)));
    // Both letters are in Windows-1250, so the result is an empty optional; above, the blank
    // passes as well and the Cyrillic letter is the first one reported.
    QCOMPARE(firstUnheldCharacter(QString::fromUtf8("łś"), CodePage::Win1250), std::optional<QChar>());
}

void QtServicesTest::displayText() {
    // File names are the system's (UTF-8 here); record texts are Windows-1252.
    QCOMPARE(platform::displayText("-Reading \"\xC3\x9C" "ber.esp\"...\r\n", CodePage::Win1252),
             QString::fromUtf8("-Reading \"\u00DCber.esp\"...\n"));
    // A lone E9 at the end is no complete UTF-8 sequence, and é is what Windows-1252 gives for it.
    // The C3 9C above is valid UTF-8 and has to become the one letter Ü, not two characters.
    QCOMPARE(platform::displayText("Required ID: caf\xE9", CodePage::Win1252), QString::fromUtf8("Required ID: caf\u00E9"));
    // The same rule with another page: B3 and 9C cannot begin a UTF-8 sequence, and only
    // Windows-1250 reads them as ł and ś.
    QCOMPARE(platform::displayText("Required ID: \xB3\x9C", CodePage::Win1250), QString::fromUtf8("Required ID: łś"));
}

void QtServicesTest::nameFilters() {
    // The label keeps its own brackets and the patterns follow in a second pair, parted by blanks.
    // The empty piece after "*.ESM;" is dropped, and "*.*" becomes "*" so that names without a dot
    // match too.
    QCOMPARE(QtFileDialog::nameFilters(kOpenFilter),
             QStringList({"Elder Scrolls Data File (*.ESP, *.ESM, *.ESS, *.ESD) (*.ESM *.ESP *.ESS *.ESD)",
                          "Elder Scrolls Master File (*.ESM) (*.ESM)", "Elder Scrolls Plugin File (*.ESP) (*.ESP)",
                          "Elder Scrolls Save File (*.ESS) (*.ESS)", " All Files (*.*) (*)"}));
    // No filter gives an empty list, not a list with one empty entry.
    QCOMPARE(QtFileDialog::nameFilters(""), QStringList());
}

void QtServicesTest::configure() {
    struct Case {
        bool save;
        std::uint32_t flags;
        QFileDialog::FileMode mode;
        bool confirmsOverwrite;
    };
    // The save cases differ in their flags alone: 2 and 6 both contain the bit 2 and ask before
    // overwriting, 0 does not.
    for (Case c : {Case{false, 4100, QFileDialog::ExistingFile, false}, Case{true, 2, QFileDialog::AnyFile, true},
                   Case{true, 6, QFileDialog::AnyFile, true}, Case{true, 0, QFileDialog::AnyFile, false}}) {
        FileDialogRequest s;
        s.save = c.save;
        s.title = c.save ? "Save As" : "Open";
        s.flags = c.flags;
        s.filter = "Text files (*.txt)|*.txt| All Files (*.*)| *.*";
        // Counted from 1, so this picks the second pair, checked below as "All Files (*.*)".
        s.filterIndex = 2;
        // Given with its dot, while the dialog reports the suffix without it.
        s.defaultExt = ".txt";
        s.initDir = "/tmp";
        QFileDialog d;
        QtFileDialog::configure(d, s);
        QCOMPARE(d.windowTitle(), QString::fromStdString(s.title));
        QCOMPARE(d.acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(d.fileMode(), c.mode);
        // Qt's option is the negative one, hence the negation.
        QCOMPARE(!d.testOption(QFileDialog::DontConfirmOverwrite), c.confirmsOverwrite);
        QCOMPARE(d.defaultSuffix(), QStringLiteral("txt"));
        QCOMPARE(d.selectedNameFilter(), QStringLiteral("All Files (*.*)"));  // shown without its patterns
        QCOMPARE(d.directory().absolutePath(), QStringLiteral("/tmp"));
    }
}

void QtServicesTest::openMatchesExtensionsWithoutCase() {
    test::TempDir dir;
    // The extensions come in both letter cases while the filters are written in capitals, and
    // "README" has no extension at all.
    for (const char* name : {"morrowind.esm", "Tribunal.ESM", "plugin.esp", "notes.txt", "README"}) dir.write(name, "");
    struct Case {
        int filterIndex;
        QStringList listed;
    };
    // The indexes pick the masters, all data files and all files in turn; only the last lets
    // "notes.txt" and "README" through.
    for (const Case& c : {Case{2, {"Tribunal.ESM", "morrowind.esm"}},
                          Case{1, {"Tribunal.ESM", "morrowind.esm", "plugin.esp"}},
                          Case{5, {"README", "Tribunal.ESM", "morrowind.esm", "notes.txt", "plugin.esp"}}}) {
        QtFileDialog dialog;
        FileDialogRequest request;
        request.flags = FileDialogRequest::kFileMustExist | FileDialogRequest::kHideReadOnly;
        request.filter = kOpenFilter;
        request.filterIndex = c.filterIndex;
        request.initDir = dir.path().string();
        FileDialogChoice chosen;
        QStringList listed = showAndAnswer(
            dialog, request, [](QFileDialog& d) { type(d, QStringLiteral("morrowind.esm")); }, &chosen);
        QCOMPARE(listed, c.listed);
        QCOMPARE(chosen.path, dir.at("morrowind.esm"));
        // The index comes back counted from 1, as it went in.
        QCOMPARE(chosen.filterIndex, c.filterIndex);
    }
}

void QtServicesTest::cancelGivesAnEmptyName() {
    test::TempDir dir;
    dir.write("a.esp", "");
    QtFileDialog dialog;
    FileDialogRequest request;
    request.preselected = dir.at("a.esp");
    request.initDir = dir.path().string();
    request.filterIndex = 3;
    // Both values differ from the expected ones, so the checks fail if the dialog never returns a
    // choice.
    FileDialogChoice chosen{"not shown", 0};
    showAndAnswer(dialog, request, [](QFileDialog& d) { d.reject(); }, &chosen);
    QCOMPARE(chosen.path, std::string());
    // Cancelling empties the path but still hands back the filter index of the request.
    QCOMPARE(chosen.filterIndex, 3);
}

void QtServicesTest::saveAddsTheDefaultExtension() {
    test::TempDir dir;
    dir.write("old.txt", "");
    QtFileDialog dialog;
    FileDialogRequest request;
    request.save = true;
    request.flags = FileDialogRequest::kOverwritePrompt;
    request.filter = "Text files (*.txt)|*.txt| All Files (*.*)| *.*";
    request.defaultExt = ".txt";
    request.initDir = dir.path().string();
    FileDialogChoice chosen;
    // The typed name has no extension and no such file exists yet, so the overwrite question that
    // the flag asks for does not come up.
    QStringList listed =
        showAndAnswer(dialog, request, [](QFileDialog& d) { type(d, QStringLiteral("dialogue")); }, &chosen);
    QCOMPARE(listed, QStringList({"old.txt"}));
    QCOMPARE(chosen.path, dir.at("dialogue.txt"));
}

void QtServicesTest::eachCommandSuggestsItsOwnKindOfFile() {
    // After an export, Save As still saves a plugin that Open lists and accepts; Open shows all
    // the data files, not the master files that Save As' filter index would pick in its list.
    test::TempDir dir;
    const std::string plugin = dir.write("a.esp", test::file({test::tes3(0)}));
    dir.write("notes.txt", "");  // the text dialogs wait for a file to list
    ScriptedMessageBox messages;
    ScriptedInputBox input;
    QtFileDialog dialog;
    ScriptedTicks ticks;
    // Only the file dialog is the real one; the other services are scripted and open no window.
    Session s(Platform{messages, input, dialog, ticks});
    s.startUp(dir.path().string(), dir.path().string());
    QVERIFY(s.openPath(plugin));

    answerDialog([&] { exportDialogue(s); }, [](QFileDialog& d) { type(d, QStringLiteral("dialogue")); });
    // The request outlives the export and now names a text file; the Save As that follows must not
    // take over its extension.
    QCOMPARE(s.dialog().preselected, dir.at("dialogue.txt"));

    answerDialog([&] { s.saveAs(); }, [](QFileDialog& d) {
        QCOMPARE(d.selectedNameFilter(), QStringLiteral("Elder Scrolls Plugin File (*.ESP)"));
        type(d, QStringLiteral("saved_plugin"));
    });
    // The name typed had no extension; ".esp" comes from the plugin filter.
    QCOMPARE(s.CurrentFile, dir.at("saved_plugin.esp"));

    // With another filter chosen in the same dialog, its extension is the one added.
    answerDialog([&] { s.saveAs(); }, [](QFileDialog& d) {
        auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        types->setCurrentIndex(0);  // as the user picks it from the list
        // Qt sends the activated signals only when a user picks an entry, not on setCurrentIndex,
        // so they are sent by hand for the dialog to notice the new filter.
        emit types->activated(0);
        emit types->textActivated(types->currentText());
        type(d, QStringLiteral("master"));
    });
    QCOMPARE(s.CurrentFile, dir.at("master.esm"));

    QStringList listed;
    listed = answerDialog([&] { s.open(); }, [](QFileDialog& d) { type(d, QStringLiteral("saved_plugin.esp")); });
    // The two files saved above are listed next to the first plugin; "notes.txt" and the exported
    // text are filtered out.
    QCOMPARE(listed, QStringList({"a.esp", "master.esm", "saved_plugin.esp"}));
    QCOMPARE(s.CurrentFile, dir.at("saved_plugin.esp"));
}

void QtServicesTest::aMessagesDetailsAreFoldedAway() {
    QtMessageBox box;
    QString text, details;
    // Queued before the box is shown, because showWithDetails blocks; the box's own event loop
    // then runs this. The texts are copied out and compared afterwards, when the box is closed.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown) return;
        text = shown->text();
        details = shown->detailedText();
        shown->accept();
    });
    // The details are UTF-8 with a Windows line end; the box has to show the two Cyrillic letters
    // and a plain line feed.
    box.showWithDetails("2 rows could not be applied.", "row 3: unmatched\r\nrow 7: \xD0\xB4\xD0\xB0", "Vornik",
                        Buttons::OK, Icon::Information);
    QCOMPARE(text, QStringLiteral("2 rows could not be applied."));
    QCOMPARE(details, QString::fromUtf8("row 3: unmatched\nrow 7: \xD0\xB4\xD0\xB0"));
}

// The class with Q_OBJECT is defined in this source, so its moc output has to be included below
// it.
QTEST_MAIN(QtServicesTest)
#include "test_qt_services.moc"
