// Which commands leave the store with changes not yet saved: those that changed a record, and no
// other; a save clears the mark, and so does opening a file.

#include <gtest/gtest.h>

#include <functional>

#include "app/cleanup_command.hpp"
#include "app/dialogue_commands.hpp"
#include "app/records_command.hpp"
#include "app/strings_commands.hpp"
#include "dialogue_fixture.hpp"

namespace vornik {
namespace {
using namespace test;
using platform::Answer;

// Runs each command on a freshly loaded plugin of one response and compares the session's mark
// with what the case expects. Commands reach the records through the session, while the harness
// supplies files in a temporary folder and queued answers in place of dialogs. The same harness
// then goes through a save, a mark set by hand and a second load, in that order.
TEST(UnsavedChanges, CommandsThatChangeRecordsMarkThem) {
    struct Case {
        const char* what;
        std::function<void(DialogueHarness&)> run;
        bool marks;
    };
    auto import = [](DialogueHarness& h, const Bytes& text) {
        const std::string path = h.dir.write("d.txt", text);
        // A failed ASSERT leaves just this lambda, which must return void for it; the checks after
        // c.run still go on.
        ASSERT_EQ(importDialogueFrom(h.session, ImportRequest{path, YesNoPolicy::No, OverLongPolicy::Leave}),
                  CommandResult::Done);
    };
    // One strings row for the response: translated, or as exported (its translation empty).
    auto importStringsRow = [](DialogueHarness& h, const std::string& translation) {
        // The translation goes in unquoted as the sixth and last column, so it must hold no comma,
        // quote or line break.
        const std::string csv = h.dir.write("s.csv", "type,id,field,context,original,translation\r\n"
                                                     "INFO,1,NAME,t / a,Hello.," + translation + "\r\n");
        ASSERT_EQ(importStringsFrom(h.session, StringsImportRequest{csv}).result, CommandResult::Done);
    };
    const Case cases[] = {
        {"an import of the texts as they are",
         [&](DialogueHarness& h) { import(h, "\"1\"\r\n\"t\"\r\n\"a\"\r\n\"Hello.\"\r\n"); }, false},
        {"an import of an edited text",
         [&](DialogueHarness& h) { import(h, "\"1\"\r\n\"t\"\r\n\"a\"\r\n\"Hello there.\"\r\n"); }, true},
        {"a clean-up that changes nothing",
         [](DialogueHarness& h) { ASSERT_EQ(morrowindize(h.session), CommandResult::Done); }, false},
        {"a clean-up that changes a text",
         [](DialogueHarness& h) {
             h.session.cleanup.RemoveLineBreaks = true;
             // Eight bytes: a, CR, LF, b, then c and d with a space before each. The loaded text
             // has no line break for the option to remove, so one is put in first.
             h.responses().front().edit().name = {8, Bytes("a\r\nb c d")};
             ASSERT_EQ(morrowindize(h.session), CommandResult::Done);
         },
         true},
        {"a loop skipped", [](DialogueHarness& h) { detectLoops(h.session); }, false},
        {"a loop edited",
         [](DialogueHarness& h) {
             // The loaded response offers choice 1 and is itself conditioned on choice 1, which
             // closes the loop; the answer makes it offer choice 2 instead. The skipped case above
             // queues no answer.
             h.choiceEditor.answers = {{platform::ChoiceOutcome::Accept, "Pick again.", "Choice \"B\" 2"}};
             detectLoops(h.session);
         },
         true},
        {"an export", [](DialogueHarness& h) { exportDialogueTo(h.session, h.dir.at("out.txt")); }, false},
        {"a response edited in the records window",
         [](DialogueHarness& h) {
             h.responseEditor.answers = {std::string("Hello again.")};
             ASSERT_TRUE(editStoredResponse(h.session, 0));
         },
         true},
        {"strings imported as exported", [&](DialogueHarness& h) { importStringsRow(h, ""); }, false},
        {"strings translated", [&](DialogueHarness& h) { importStringsRow(h, "Hallo."); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so that no mark, option or queued answer carries over to the next.
        DialogueHarness h;
        ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "Hello.", "a", "Choice \"A\" 1", {choiceCondition(1)}}})})));
        EXPECT_FALSE(h.session.unsavedChanges());
        c.run(h);
        EXPECT_EQ(h.session.unsavedChanges(), c.marks);
        ASSERT_TRUE(h.session.saveAsPath(h.dir.at("saved.esp")));
        EXPECT_FALSE(h.session.unsavedChanges());
        // The save has just cleared the mark, so it is set again to give the load something to
        // clear.
        h.session.markChanged();
        ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "x"}})}), "Other.esp"));
        EXPECT_FALSE(h.session.unsavedChanges());
    }
}

}  // namespace
}  // namespace vornik
