// The response editor frmINFO and the choice editor frmINFO2: layouts, the Length label and the
// OK rule, the actor captions, the outcomes, and Windows-1252 texts that come back byte for byte.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/qt_services.hpp"
#include "app/dialogue_commands.hpp"
#include "dialogue_fixture.hpp"
#include "ui/editor_text.hpp"
#include "ui/qt_editors.hpp"
#include "ui/twips.hpp"
#include "ui/ui_font.hpp"
#include "window_fixture.hpp"

using namespace vornik;
using namespace vornik::test;

namespace {

QString labelText(QWidget* w, const char* name) { return child<QLabel>(w, name)->text(); }
// Unlike a look-up by QWidget, this one finds push buttons alone, which is enough for the two
// editors.
void click(QWidget* w, const char* name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

// What the response editor is given beside the text.
platform::ResponseShown shown(std::string actor, std::string topic, bool journal = false,
                              CodePage page = kDefaultCodePage) {
    return {std::move(actor), std::move(topic), journal, page};
}

// A text made to break careless conversions: the 256 byte values in order, the zero byte included,
// then CR LF, a lone LF, a lone CR, and CR CR LF LF. The second part is 35 bytes, so the whole is
// 291 and stays under the 512 that OK allows.
std::string allBytes() {
    std::string b;
    for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
    return b + "\r\nCR LF, lone \n LF, lone \r CR, \r\r\n\n";
}

// Places are in twips. A null caption or tip skips that comparison, for the text boxes and for
// labels whose text depends on the record shown.
struct Row {
    const char* name;
    QRect place;
    const char* caption;  // nullptr: not looked at
    const char* tip;
};

// Shared by both editors. A failing QCOMPARE in here returns from this helper and not from the
// test that called it; the test is still counted as failed, but its remaining lines run.
void checkLayout(QWidget* w, const Row* rows, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const Row& r = rows[i];
        QWidget* c = child(w, r.name);
        QCOMPARE(c->geometry(), ui::twipsRect(w, r.place.x(), r.place.y(), r.place.width(), r.place.height()));
        if (r.caption) {
            // A row with a caption must name a push button or a label, since what is not a button
            // is cast to QLabel unchecked.
            auto* b = qobject_cast<QPushButton*>(c);
            QCOMPARE(b ? b->text() : static_cast<QLabel*>(c)->text(), QString::fromLatin1(r.caption));
        }
        if (r.tip) QCOMPARE(c->toolTip(), QString::fromLatin1(r.tip));
    }
    QCOMPARE(ui::clippedCaptions(w), QStringList());
}

}  // namespace

// The tests go from the text conversion on its own, through each editor on its own, to a loop
// check that opens the choice editor from a command.
class DialogueEditorsTest : public QObject {
    Q_OBJECT

private slots:
    void editorTextKeepsEveryByte();
    void responseEditorLayout();
    void responseEditorLengthAndOk();
    void responseEditorActorCaptions();
    void responseEditorKeepsBytesAroundAnEdit();
    void responseEditorRefusesWhatTheCodePageCannotHold();
    void longTopicsAndActorsElide();
    void choiceEditorLayoutAndOutcomes();
    void choiceEditorKeepsBytesAroundAnEdit();
    void loopCheckThroughTheWindow();
};

void DialogueEditorsTest::editorTextKeepsEveryByte() {
    const std::string bytes = allBytes();
    // The round trip is made twice for each code page, once through the conversion functions and
    // once through a real QPlainTextEdit. The second matters because the box has its own idea of
    // line breaks and must not lose the difference between CR LF, LF and CR.
    for (CodePage page : {CodePage::Win1250, CodePage::Win1251, CodePage::Win1252}) {
        QCOMPARE(ui::bytesFromEditorText(ui::editorTextFromBytes(bytes, page), page), bytes);
        QPlainTextEdit box;
        ui::setEditorBytes(&box, bytes, page);
        QCOMPARE(ui::editorBytes(&box, page), bytes);
    }
    // CR LF shows as a line break; the characters as those of the code page given.
    QPlainTextEdit box;
    ui::setEditorBytes(&box, "a\r\nb \x93q\x94 \x80", CodePage::Win1252);
    QCOMPARE(box.toPlainText(), QString::fromUtf8("a\nb \u201Cq\u201D \u20AC"));
    // The same byte gives another character under another code page: 0xFF is "я" in Windows-1251.
    ui::setEditorBytes(&box, "\xFF", CodePage::Win1251);
    QCOMPARE(box.toPlainText(), QString::fromUtf8("я"));
    // A character the code page does not have becomes "?" here, without an error. The response
    // editor therefore has to check before accepting, as the refusal test below shows.
    QCOMPARE(ui::bytesFromEditorText(QString::fromUtf8("\u4E00"), CodePage::Win1252), std::string("?"));
}

void DialogueEditorsTest::responseEditorLayout() {
    ui::frmINFO w;
    QCOMPARE(w.objectName(), QStringLiteral("frmINFO"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Dialogue Editing"));
    QCOMPARE(w.size(), ui::twipsRect(&w, 0, 0, 5775, 3195).size());
    const Row rows[] = {
        {"lblTopic", {3180, 60, 2475, 255}, nullptr, nullptr},
        {"lblActor", {120, 60, 3015, 255}, nullptr, nullptr},
        {"txtINFO", {120, 360, 5535, 2175}, nullptr, nullptr},
        {"lblLength", {240, 2760, 1815, 255}, "Length: 0", nullptr},
        {"cmdAccept", {2160, 2640, 1695, 495}, "&OK", "Accept changes."},
        {"cmdCancel", {3900, 2640, 1695, 495}, "&Cancel", "Cancel changes."},
    };
    checkLayout(&w, rows, std::size(rows));
    // Tab order: the text, OK, Cancel, and round again.
    auto nextTabStop = [](QWidget* from) {
        // Two kinds of widget are passed over: those Tab does not stop at, and children of the
        // starting widget, such as the inner parts of a text box. The test n != from ends the walk
        // after one full round when there is no other stop.
        QWidget* n = from->nextInFocusChain();
        while (n != from && (!(n->focusPolicy() & Qt::TabFocus) || from->isAncestorOf(n))) n = n->nextInFocusChain();
        return n;
    };
    QCOMPARE(nextTabStop(child(&w, "txtINFO")), child(&w, "cmdAccept"));
    QCOMPARE(nextTabStop(child(&w, "cmdAccept")), child(&w, "cmdCancel"));
    QCOMPARE(nextTabStop(child(&w, "cmdCancel")), child(&w, "txtINFO"));
}

// OK is enabled up to 512 characters and disabled from 513 on, and the count follows the text as
// it is typed. The lengths below are chosen to cross that limit in both directions.
void DialogueEditorsTest::responseEditorLengthAndOk() {
    ui::QtResponseEditor editor;
    const std::string t512(512, 'a');
    std::string got;
    // 512 characters: OK enabled; one typed more disables it; Cancel gives back the text put in.
    whileModal([&] { got = editor.edit(shown("a", "t"), t512); },
               [&](QWidget* w) {
                   QCOMPARE(labelText(w, "lblLength"), QStringLiteral("Length: 512"));
                   QVERIFY(child(w, "cmdAccept")->isEnabled());
                   auto* box = child<QPlainTextEdit>(w, "txtINFO");
                   // The cursor is moved to the end first, so that the keys add to the text or
                   // delete from its end and the expected results stay simple.
                   box->moveCursor(QTextCursor::End);
                   QTest::keyClicks(box, QStringLiteral("b"));
                   QCOMPARE(labelText(w, "lblLength"), QStringLiteral("Length: 513"));
                   QVERIFY(!child(w, "cmdAccept")->isEnabled());
                   click(w, "cmdCancel");
               });
    // Cancel returns the text handed in, without the "b" that was typed.
    QCOMPARE(got, t512);
    // Too long at first; shortened, OK takes the edited text. A line break counts two characters.
    whileModal([&] { got = editor.edit(shown("a", "t"), std::string(514, 'c')); },
               [&](QWidget* w) {
                   QVERIFY(!child(w, "cmdAccept")->isEnabled());
                   auto* box = child<QPlainTextEdit>(w, "txtINFO");
                   box->moveCursor(QTextCursor::End);
                   // Three backspaces take 514 down to 511, and Return adds 2 for the line break,
                   // so the label must say 513: still one too many, although the box holds just
                   // one character more than before.
                   QTest::keyClick(box, Qt::Key_Backspace);
                   QTest::keyClick(box, Qt::Key_Backspace);
                   QTest::keyClick(box, Qt::Key_Backspace);
                   QTest::keyClick(box, Qt::Key_Return);
                   QCOMPARE(labelText(w, "lblLength"), QStringLiteral("Length: 513"));
                   // The first backspace removes the line break whole, back to 511, and the second
                   // removes a "c", leaving 510. The full stop makes 511, which is within the
                   // limit again.
                   QTest::keyClick(box, Qt::Key_Backspace);
                   QTest::keyClick(box, Qt::Key_Backspace);
                   QTest::keyClicks(box, QStringLiteral("."));
                   QCOMPARE(labelText(w, "lblLength"), QStringLiteral("Length: 511"));
                   QVERIFY(child(w, "cmdAccept")->isEnabled());
                   click(w, "cmdAccept");
               });
    QCOMPARE(got, std::string(510, 'c') + ".");
    // The window is kept between uses; its close box counts as Cancel.
    ui::frmINFO* first = editor.window();
    // Closing by the close box must give back "kept", and the window pointer must be the one seen
    // before, which shows that edit() reuses the window.
    whileModal([&] { got = editor.edit(shown("a", "t"), "kept"); }, [](QWidget* w) { w->close(); });
    QCOMPARE(editor.window(), first);
    QCOMPARE(got, std::string("kept"));
}

void DialogueEditorsTest::responseEditorActorCaptions() {
    ui::QtResponseEditor editor;
    struct Case {
        const char* actor;
        bool journal;
        CodePage page;
        const char* caption;
    };
    // A word's first letter is raised and the rest lowered, so "JIUB" gives "Jiub". The raising
    // goes by the code page: byte 0xE9 is "é" in Windows-1252 and "й" in Windows-1251, and each
    // becomes its own capital. The journal flag decides the caption, not the actor's name, so an
    // actor called "Journal Entry" keeps the "Actor:" in front.
    const Case cases[] = {
        {"fargoth", false, CodePage::Win1252, "Actor: Fargoth"},
        {"hlaalu guard_02", false, CodePage::Win1252, "Actor: Hlaalu Guard_02"},
        {"JIUB", false, CodePage::Win1252, "Actor: Jiub"},
        {"\xE9lise", false, CodePage::Win1252, "Actor: \xC3\x89lise"},  // an accented letter
        {"\xE9lise", false, CodePage::Win1251, "Actor: \xD0\x99lise"},  // the same byte in Cyrillic
        {"", true, CodePage::Win1252, "Journal Entry"},
        {"fargoth", true, CodePage::Win1252, "Journal Entry"},            // a journal entry has no speaker
        {"Journal Entry", false, CodePage::Win1252, "Actor: Journal Entry"},  // an actor of that name
    };
    for (const Case& c : cases) {
        whileModal([&] { editor.edit(shown(c.actor, "Greeting 1", c.journal, c.page), "x"); },
                   [&](QWidget* w) {
                       // Captions in the table are written as UTF-8, while the actor names are
                       // bytes of the case's code page.
                       QCOMPARE(labelText(w, "lblActor"), QString::fromUtf8(c.caption));
                       QCOMPARE(labelText(w, "lblTopic"), QStringLiteral("Topic: Greeting 1"));
                       click(w, "cmdCancel");
                   });
    }
}

void DialogueEditorsTest::responseEditorKeepsBytesAroundAnEdit() {
    ui::QtResponseEditor editor;
    const std::string bytes = allBytes();
    std::string got;
    whileModal([&] { got = editor.edit(shown("a", "t"), bytes); },
               [&](QWidget* w) {
                   // The label counts bytes as they will be saved, so the lone CR and LF count one
                   // each and CR LF two, even though the box shows them all as line breaks.
                   QCOMPARE(labelText(w, "lblLength"), QStringLiteral("Length: ") + QString::number(bytes.size()));
                   auto* box = child<QPlainTextEdit>(w, "txtINFO");
                   box->moveCursor(QTextCursor::Start);
                   // Typing at the start shifts the whole text by one place. What follows the "X"
                   // must still come back unchanged, so the original line ends have to move along
                   // with the text they belong to.
                   QTest::keyClicks(box, QStringLiteral("X"));
                   click(w, "cmdAccept");
               });
    QCOMPARE(got, "X" + bytes);
}

// The same edit is made under two code pages. "я" does not exist in Windows-1252, so OK must
// refuse it and leave the window open; in Windows-1251 it is the byte 0xFF and is taken.
void DialogueEditorsTest::responseEditorRefusesWhatTheCodePageCannotHold() {
    ui::QtResponseEditor editor;
    for (CodePage page : {CodePage::Win1252, CodePage::Win1251}) {
        std::string got;
        QString refusal;
        bool stillOpen = false;
        whileModal([&] { got = editor.edit(shown("a", "t", false, page), "abc"); },
                   [&](QWidget* w) {
                       auto* box = child<QPlainTextEdit>(w, "txtINFO");
                       box->moveCursor(QTextCursor::End);
                       box->insertPlainText(QString::fromUtf8("я"));  // typed or pasted
                       // The click may open a message box on top of the editor, and that one is
                       // modal too, so the click is made through modalOpenedBy, which gives the
                       // name of the window it brought up.
                       refusal = modalOpenedBy([&] { click(w, "cmdAccept"); });
                       stillOpen = w->isVisible();
                       // After a refusal the editor is still modal and edit() has not returned, so
                       // it has to be cancelled for the test to go on.
                       if (stillOpen) click(w, "cmdCancel");
                   });
        if (page == CodePage::Win1252) {
            QVERIFY(stillOpen);  // refused with a message; Cancel gives the text back
            QCOMPARE(refusal, QStringLiteral("msgBox"));
            QCOMPARE(got, std::string("abc"));
        } else {
            QVERIFY(!stillOpen);
            QCOMPARE(got, std::string("abc\xFF"));
        }
    }
}

void DialogueEditorsTest::longTopicsAndActorsElide() {
    // Long IDs end in "…" inside the label and show whole as its tool-tip; short ones need none.
    const std::string topic = "mer_cs_mushrooms_shipment_for_the_tower_of_tel_vos";
    const std::string actor = "dagoth_ur_heart_chamber_guardian_of_red_mountain";
    // One check serves both editors, which name these two labels alike.
    auto check = [&](QWidget* w) {
        const std::pair<const char*, QString> labels[] = {
            {"lblTopic", QStringLiteral("Topic: ") + QString::fromStdString(topic)},
            {"lblActor", QStringLiteral("Actor: Dagoth_ur_heart_chamber_guardian_of_red_mountain")},
        };
        for (const auto& [name, full] : labels) {
            auto* l = child<QLabel>(w, name);
            QVERIFY2(l->text().endsWith(QChar(0x2026)), name);
            // Without its last character, the "…", the shown text must be the beginning of the
            // full one: the end is cut, not the middle.
            QVERIFY(full.startsWith(l->text().chopped(1)));
            QCOMPARE(l->toolTip(), full);
            QVERIFY(ui::captionShowsWhole(l));
        }
    };
    ui::QtResponseEditor info;
    whileModal([&] { info.edit(shown(actor, topic), "x"); },
               [&](QWidget* w) {
                   check(w);
                   click(w, "cmdCancel");
               });
    // The same editor is used again with short names, so this also shows that the tool-tips of the
    // long ones have been cleared.
    whileModal([&] { info.edit(shown("fargoth", "Greeting 1"), "x"); },
               [&](QWidget* w) {
                   QVERIFY(child<QLabel>(w, "lblTopic")->toolTip().isEmpty());
                   click(w, "cmdCancel");
               });
    ui::QtChoiceEditor choice;
    // The choice editor has to be loaded before it is shown and unloaded afterwards, unlike the
    // response editor, whose window is made by edit() when needed.
    choice.load();
    platform::ChoiceFields fields{actor, topic, "Pick.", "", 1, "1", {}};
    whileModal([&] { choice.show(fields); },
               [&](QWidget* w) {
                   check(w);
                   click(w, "cmdSkip");
               });
    choice.unload();
}

// Follows one set of fields through four showings: Accept writes the texts and the outcome back,
// and the three showings after it change the outcome alone.
void DialogueEditorsTest::choiceEditorLayoutAndOutcomes() {
    ui::QtChoiceEditor editor;
    editor.load();
    ui::frmINFO2* w = editor.window();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Vornik"));
    QCOMPARE(w->size(), ui::twipsRect(w, 0, 0, 5775, 4110).size());
    const Row rows[] = {
        {"Label1", {2430, 420, 915, 255}, "Text", nullptr},
        {"txtINFO", {120, 660, 5535, 1695}, nullptr, nullptr},
        {"Label2", {2520, 2460, 915, 255}, "Result", nullptr},
        {"txtResult", {180, 2700, 5535, 795}, nullptr, nullptr},
        {"lblActor", {120, 60, 3015, 255}, nullptr, nullptr},
        {"lblTopic", {3180, 60, 2475, 255}, nullptr, nullptr},
        {"lblChoice", {180, 3660, 1575, 255}, nullptr, nullptr},
        {"cmdAccept", {1920, 3540, 1215, 495}, "&OK", "Accept changes."},
        {"cmdCancel", {3180, 3540, 1275, 495}, "&Cancel", "Cancel changes."},
        {"cmdSkip", {4500, 3540, 1215, 495}, "&Skip", nullptr},
    };
    checkLayout(w, rows, std::size(rows));

    platform::ChoiceFields fields{"hlaalu guard", "Work", "Pick.", "Choice \"A\" 2", 2, "1", {}};
    whileModal([&] { editor.show(fields); },
               [&](QWidget* m) {
                   // show() uses the window made by load(), so the layout checked above is that of
                   // the window the user sees.
                   QCOMPARE(m, static_cast<QWidget*>(w));
                   QCOMPARE(labelText(m, "lblActor"), QStringLiteral("Actor: Hlaalu Guard"));
                   QCOMPARE(labelText(m, "lblTopic"), QStringLiteral("Topic: Work"));
                   QCOMPARE(labelText(m, "lblChoice"), QStringLiteral("Choice: 2"));
                   QCOMPARE(child<QPlainTextEdit>(m, "txtINFO")->toPlainText(), QStringLiteral("Pick."));
                   QCOMPARE(child<QPlainTextEdit>(m, "txtResult")->toPlainText(), QStringLiteral("Choice \"A\" 2"));
                   child<QPlainTextEdit>(m, "txtINFO")->setPlainText(QStringLiteral("Edited."));
                   child<QPlainTextEdit>(m, "txtResult")->setPlainText(QStringLiteral("Choice \"A\" 1\nGoodbye"));
                   click(m, "cmdAccept");
               });
    QCOMPARE(fields.outcome, platform::ChoiceOutcome::Accept);
    QCOMPARE(fields.text, std::string("Edited."));
    // The line break typed as "\n" comes back as CR LF, the line end used in the records.
    QCOMPARE(fields.result, std::string("Choice \"A\" 1\r\nGoodbye"));

    // Cancel and Skip copy nothing; the close box counts as Cancel.
    struct Case {
        std::function<void(QWidget*)> close;
        platform::ChoiceOutcome outcome;
    };
    const Case cases[] = {
        {[](QWidget* m) { click(m, "cmdCancel"); }, platform::ChoiceOutcome::Cancel},
        {[](QWidget* m) { click(m, "cmdSkip"); }, platform::ChoiceOutcome::Skip},
        {[](QWidget* m) { m->close(); }, platform::ChoiceOutcome::Cancel},
    };
    // The fields still hold what Accept left in them. Each round types something else and leaves
    // another way, so "Edited." must survive all three.
    for (const Case& c : cases) {
        whileModal([&] { editor.show(fields); },
                   [&](QWidget* m) {
                       child<QPlainTextEdit>(m, "txtINFO")->setPlainText(QStringLiteral("not taken"));
                       c.close(m);
                   });
        QCOMPARE(fields.outcome, c.outcome);
        QCOMPARE(fields.text, std::string("Edited."));
    }
    editor.unload();
    // unload() destroys the window, and window() then gives null.
    QVERIFY(!editor.window());
}

void DialogueEditorsTest::choiceEditorKeepsBytesAroundAnEdit() {
    ui::QtChoiceEditor editor;
    editor.load();
    const std::string bytes = allBytes();
    // Both boxes get the difficult text but only the result is edited. The text must come back the
    // same byte for byte although OK copies both fields.
    platform::ChoiceFields fields{"a", "t", bytes, bytes, 1, "1", {}};
    whileModal([&] { editor.show(fields); },
               [&](QWidget* m) {
                   auto* box = child<QPlainTextEdit>(m, "txtResult");
                   box->moveCursor(QTextCursor::End);
                   QTest::keyClicks(box, QStringLiteral("Z"));
                   click(m, "cmdAccept");
               });
    QCOMPARE(fields.text, bytes);
    QCOMPARE(fields.result, bytes + "Z");
}

// The choice editor is reached through detectLoops here, which loads it, shows it and unloads it
// by itself; the test just supplies the user's edit.
void DialogueEditorsTest::loopCheckThroughTheWindow() {
    DialogueHarness h;
    QWidget owner;
    ui::QtChoiceEditor editor(&owner);
    h.session.platform().choiceEditor = &editor;
    // A single response that is reached by choice 1 and offers choice 1 again in its result, the
    // shortest loop there is.
    QVERIFY(h.load(makePlugin({makeTopic("Work", {{"1", "Hi.", "a", "Choice \"A\" 1", {choiceCondition(1)}}})})));
    CommandResult result{};
    whileModal([&] { result = detectLoops(h.session); },
               [&](QWidget* m) {
                   // The window must belong to the owner given to the editor, so that it is modal
                   // over the right one.
                   QCOMPARE(m->parentWidget(), &owner);
                   child<QPlainTextEdit>(m, "txtINFO")->setPlainText(QStringLiteral("Hello there."));
                   click(m, "cmdAccept");
               });
    QCOMPARE(result, CommandResult::Done);
    // The accepted text has gone from the box into the store's record, not just into the fields
    // passed to the window.
    QCOMPARE(h.responses()[0]->name.text, std::string("Hello there."));
    QCOMPARE(h.last(), std::string("-Loop check successful."));
    QVERIFY(!editor.window());  // unloaded at the end of the check
}

QTEST_MAIN(DialogueEditorsTest)
#include "test_dialogue_editors.moc"
