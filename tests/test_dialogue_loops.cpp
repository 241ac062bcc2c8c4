// The loop check: which conditions ask for a choice, how result-script lines are prepared and
// matched, and the command with its choice editor, log lines and outcomes.

#include <gtest/gtest.h>

#include "app/dialogue_commands.hpp"
#include "dialogue_fixture.hpp"
#include "record_io.hpp"
#include "store/file_writer.hpp"
#include "tools/loop_detector.hpp"

namespace vornik {
namespace {
using namespace test;
using platform::ChoiceOutcome;

// Builds a condition straight in memory, without reading a plugin. With intv false the INTV value
// keeps its default, which gives a condition that carries no number. The function text needs at
// least two characters, as both are read.
InfoCondition condition(char type, const char* function, char comparison, std::int32_t n, bool intv = true) {
    InfoCondition c;
    c.size = 5;
    c.head = {'0', type, {function[0], function[1]}, comparison};
    if (intv) c.intv = {4, n};
    return c;
}

// A condition asks for a choice when its type is '1', its function is "50", its comparison is not
// '1' and its size is not zero. Each false case breaks one of these and keeps the others, so a
// failure points at the rule that was lost.
TEST(LoopDetector, ChoiceConditions) {
    EXPECT_TRUE(isChoiceCondition(condition('1', "50", '0', 2)));
    EXPECT_TRUE(isChoiceCondition(condition('1', "50", '2', 2)));   // any comparison but not-equal
    EXPECT_FALSE(isChoiceCondition(condition('1', "50", '1', 2)));  // not-equal
    EXPECT_FALSE(isChoiceCondition(condition('2', "50", '0', 2)));  // a global variable, not a function
    EXPECT_FALSE(isChoiceCondition(condition('1', "51", '0', 2)));
    // The head still describes a choice here; the size of zero alone marks the condition as
    // absent.
    InfoCondition empty = condition('1', "50", '0', 2);
    empty.size = 0;
    EXPECT_FALSE(isChoiceCondition(empty));
    EXPECT_EQ(choiceNumber(condition('1', "50", '0', -3)), -3);
    // The 7 is not stored, because intv is false, so the number comes back as 0.
    EXPECT_EQ(choiceNumber(condition('1', "50", '0', 7, false)), 0);
}

TEST(LoopDetector, PreparedLines) {
    // Only CR LF separates lines, so the lone LF stays inside "e\nf" and the closing CR LF leaves
    // an empty last line. Commas are dropped, and each pair of spaces becomes one in a single
    // pass: the two after "a" shrink to one, the three after "b" to two.
    EXPECT_EQ(choiceScriptLines("a  b   c,d\r\ne\nf\r\n"), (std::vector<Bytes>{"a b  cd", "e\nf", ""}));
    // Cutting off a comment also trims what is left, while a line without a semicolon keeps its
    // outer spaces, as the next check shows.
    EXPECT_EQ(withoutComment("  Choice \"a\" 1 ; note"), "Choice \"a\" 1");
    EXPECT_EQ(withoutComment("  kept as it is  "), "  kept as it is  ");
    EXPECT_EQ(withoutComment(" ; all comment"), "");
    EXPECT_TRUE(matchesWildcard("abc", "a*", CodePage::Win1252));
    EXPECT_TRUE(matchesWildcard("ABC", "*b*", CodePage::Win1252));
    // 0xC9 and 0xE9 are the capital and small E with acute in Windows-1252, so folding their case
    // depends on the code page passed in.
    EXPECT_TRUE(matchesWildcard("\xC9t\xC9", "\xE9*", CodePage::Win1252));  // accented letters without regard to case
    EXPECT_FALSE(matchesWildcard("abc", "*d", CodePage::Win1252));
    EXPECT_FALSE(matchesWildcard("ab", "abc", CodePage::Win1252));
}

TEST(LoopDetector, LinesThatOfferAChoiceAgain) {
    struct Case {
        const char* script;
        std::int32_t n;
        bool loops;
    };
    // The number counts only as a word of its own after a space, ending the line or followed by
    // another space. In "Option 1" the digit is followed by a quote, and in 12 by another digit,
    // so neither offers choice 1.
    const Case cases[] = {
        {"Choice \"One\" 1 \"Two\" 2", 2, true},       // the last word
        {"Choice \"One\" 1 \"Two\" 2", 1, true},       // followed by a space and more
        {"choice \"One\" 1", 1, true},                 // the command in lower case
        {"Choice \"One\" 1 ; offers one", 1, true},    // a comment after it
        {"Choice \"Option 1\" 2", 1, false},           // only inside the quoted text
        {"Choice \"One\" 12", 1, false},               // a longer number
        {"Choice \"One\", 1, \"Two\", 2", 1, true},    // commas are removed
        {"Choice \"One\"  1", 1, true},                // two spaces become one
        {"Choice \"One\"   1", 1, false},              // three become two
        {"Choice \"Back\" -1", -1, true},
        {"Journal \"x\" 10\r\nChoice \"A\" 3 \"B\" 4", 4, true},
        {"; Choice \"A\" 3", 3, false},                 // the whole line a comment
        {"Goodbye", 1, false},
    };
    for (const Case& c : cases) {
        bool found = false;
        // The same three steps in the order they depend on: split and tidy the script, cut the
        // comment from each line, then look for the number. One matching line is enough, as in the
        // Journal case, where only the second line offers 4.
        for (const Bytes& line : choiceScriptLines(c.script)) found = found || offersChoice(withoutComment(line), c.n, CodePage::Win1252);
        EXPECT_EQ(found, c.loops) << c.script << " / " << c.n;
    }
}

struct LoopsTest : ::testing::Test {
    DialogueHarness h;
    Session& s = h.session;
    // Log lines from the given index on. Tests take that index after loading, so whatever the load
    // logged stays out of the comparison.
    std::vector<std::string> since(std::size_t from) const {
        return std::vector<std::string>(h.lines.begin() + static_cast<std::ptrdiff_t>(from), h.lines.end());
    }
};

TEST_F(LoopsTest, ShowsEachLoopingLineAndLogsTheCheck) {
    // Three showings are expected. Response 1 offers its own choice 2 again, and response 4 offers
    // 3 on two separate lines, while its condition on 5 matches nothing. Response 2 is excluded by
    // its not-equal condition, and response 3 has a script too short to hold a choice.
    ASSERT_TRUE(h.load(makePlugin({makeTopic(
        "Work", {{"1", "Pick one.", "fargoth", "Choice \"One\" 1 \"Two\" 2", {choiceCondition(2)}},
                 {"2", "Not equal.", "a", "Choice \"One\" 1 \"Two\" 2", {choiceCondition(2, '1')}},
                 {"3", "Short script.", "a", "ab", {choiceCondition(1)}},
                 {"4", "Twice.", "b", "Choice \"A\" 3\r\nif x\r\nChoice \"B\" 3 \"C\" 4\r\nendif",
                  {choiceCondition(5), choiceCondition(3, '0', '1')}}})})));
    std::size_t from = h.lines.size();
    int repaints = 0;
    s.log.onRepaint = [&] { ++repaints; };
    EXPECT_EQ(detectLoops(s), CommandResult::Done);
    ASSERT_EQ(h.choiceEditor.shown.size(), 3u);
    const auto& first = h.choiceEditor.shown[0];
    EXPECT_EQ(first.actor, "fargoth");
    EXPECT_EQ(first.topic, "Work");
    EXPECT_EQ(first.text, "Pick one.");
    EXPECT_EQ(first.result, "Choice \"One\" 1 \"Two\" 2");
    EXPECT_EQ(first.choice, 2);
    EXPECT_EQ(first.responseId, "1");
    EXPECT_EQ(h.choiceEditor.shown[1].responseId, "4");  // once per matching line
    EXPECT_EQ(h.choiceEditor.shown[2].responseId, "4");
    EXPECT_EQ(h.choiceEditor.shown[2].choice, 3);
    EXPECT_EQ(since(from), (std::vector<std::string>{"-Checking 4 responses from \"Plugin.esp\" for loops...",
                                                     "-Loop check successful."}));
    // One repaint for each of the two log lines.
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(h.choiceEditor.loads, 1);
    EXPECT_EQ(h.choiceEditor.unloads, 1);
}

TEST_F(LoopsTest, AcceptedEditsFollowTheSizeRuleAndShowInLaterShowings) {
    ASSERT_TRUE(h.load(makePlugin({makeTopic(
        "Work", {{"1", "Hi.", "a", "Choice \"A\" 1\r\nChoice \"B\" 1", {choiceCondition(1)}},
                 {"2", "", "a", "Choice \"A\" 2", {choiceCondition(2)}}})})));
    // Sizes are taken before the check runs, since the edits below change the same records in
    // place.
    std::uint32_t size0 = writtenSize(h.responses()[0]), size1 = writtenSize(h.responses()[1]);
    // Answers are used in the order of the showings: two for the lines of response 1, then one for
    // response 2. The Skip leaves the texts accepted just before it untouched.
    h.choiceEditor.answers = {{ChoiceOutcome::Accept, "Hello there.", "Choice \"A\" 2\r\nChoice \"B\" 1"},
                              {ChoiceOutcome::Skip},
                              {ChoiceOutcome::Accept, "Now I speak.", ""}};
    EXPECT_EQ(detectLoops(s), CommandResult::Done);
    // The lines were prepared before the edit: the second line is still shown, with the edited texts.
    ASSERT_EQ(h.choiceEditor.shown.size(), 3u);
    EXPECT_EQ(h.choiceEditor.shown[1].text, "Hello there.");
    EXPECT_EQ(h.choiceEditor.shown[1].result, "Choice \"A\" 2\r\nChoice \"B\" 1");
    const INFORecord& r0 = h.responses()[0];
    EXPECT_EQ(r0->name.size, 12u);
    EXPECT_EQ(r0->bnam.size, 26u);
    // The text grows from 3 to 12 characters, while the new script has the same 26 as the old one,
    // so the record grows by 9.
    EXPECT_EQ(writtenSize(r0), size0 + 9);
    const INFORecord& r1 = h.responses()[1];
    // The 8 is the tag and length in front of each subrecord's data; an empty text is written
    // without any subrecord.
    EXPECT_EQ(writtenSize(r1), size1 + (12 + 8) - (12 + 8));  // a text of 12 appears, a script of 12 goes
    // The saved file reads back with the new texts and true sizes.
    RecordStore back = readStore(buildImage(s.store, 4, 0));
    ASSERT_EQ(back.INFO.size(), 2u);
    EXPECT_EQ(back.INFO[0]->name.text, "Hello there.");
    EXPECT_EQ(writtenSize(back.INFO[0]), writtenSize(r0));
    EXPECT_EQ(writtenSize(back.INFO[1]), writtenSize(r1));
    EXPECT_EQ(back.INFO[1]->bnam.size, 0u);
}

TEST_F(LoopsTest, CancelEndsTheCheck) {
    // Both responses loop, so a second showing would appear if Cancel did not stop the check at
    // the first.
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Work", {{"1", "a", "a", "Choice \"A\" 1", {choiceCondition(1)}},
                                                      {"2", "b", "a", "Choice \"A\" 1", {choiceCondition(1)}}})})));
    std::size_t from = h.lines.size();
    h.choiceEditor.answers = {{ChoiceOutcome::Cancel}};
    EXPECT_EQ(detectLoops(s), CommandResult::Cancelled);
    EXPECT_EQ(h.choiceEditor.shown.size(), 1u);
    EXPECT_EQ(since(from), (std::vector<std::string>{"-Checking 2 responses from \"Plugin.esp\" for loops...",
                                                     "-Loop check cancelled."}));
    EXPECT_EQ(h.choiceEditor.unloads, 1);
}

TEST_F(LoopsTest, NoResponsesAndFailures) {
    ASSERT_TRUE(h.load(makePlugin({record("DIAL", {sub("NAME", z("t")), sub("DATA", Bytes(1, '\0'))})})));
    std::size_t from = h.lines.size();
    EXPECT_EQ(detectLoops(s), CommandResult::Done);
    EXPECT_EQ(since(from), std::vector<std::string>{"-\"Plugin.esp\" contains no dialogue responses."});
    EXPECT_TRUE(h.messages.shown.empty());
    // The editor is unloaded even when there was nothing to show.
    EXPECT_EQ(h.choiceEditor.unloads, 1);

    ASSERT_TRUE(h.load(makePlugin({makeTopic("Work", {{"1", "a", "a", "Choice \"A\" 1", {choiceCondition(1)}}})})));
    h.choiceEditor.throwOnShow = true;
    EXPECT_EQ(detectLoops(s), CommandResult::Failed);
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text, "Vornik has encountered an error number #51: the editor failed.");
    EXPECT_EQ(h.messages.shown[0].title, "Vornik");
    EXPECT_EQ(h.last(), "-An error occured during loop detection.");
    // The count runs over both checks in this test: one unload from the empty plugin and one after
    // the exception.
    EXPECT_EQ(h.choiceEditor.unloads, 2);
}

}  // namespace
}  // namespace vornik
