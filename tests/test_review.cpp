// The review after Morrowindize and Import over a session with a scripted review window: what it
// lists, keeping some changes, Undo All leaving the store as it was, the closing log lines; and
// the words marked as changed between two texts.

#include <gtest/gtest.h>

#include "app/cleanup_command.hpp"
#include "app/dialogue_commands.hpp"
#include "dialogue_fixture.hpp"
#include "tools/dialogue_export.hpp"
#include "tools/response_changes.hpp"

namespace vornik {
namespace {
using namespace test;

// Puts a scripted window in the session's platform and runs commands that end in a review of the
// changed responses. The script decides the answer beforehand: uncheck lists the items to turn
// down, and keep says whether the user keeps or undoes. The window records each list and heading
// it was shown, and the tests compare these with the responses left in the session and the last
// log line. The final test leaves the session aside and checks which words are marked as changed
// between two texts.
struct ReviewHarness : DialogueHarness {
    platform::ScriptedReviewWindow review;
    ReviewHarness() { session.platform().reviewWindow = &review; }
};

// Three of the four responses change; "Fine." does not. Items of the review and responses of the
// topic are therefore numbered differently: item 2 is response 3.
const Bytes kPlugin = makePlugin({makeTopic("Work",
                                            {{"1", "in morrowind", "a"},  // a change of case only
                                             {"2", "Hello..How are you ?", "fargoth"},
                                             {"3", "Fine.", "a"},
                                             {"4", "you & me", "", {}, {}, 4}})});

TEST(Review, ListsTheChangesOfMorrowindizeAndKeepsTheCheckedOnes) {
    ReviewHarness h;
    ASSERT_TRUE(h.load(kPlugin));
    // Counts items of the list shown, not responses. Item 1 is the one spoken by fargoth.
    h.review.uncheck = {1};
    std::vector<ResponseChange> kept;
    EXPECT_EQ(morrowindize(h.session, OverLongPolicy::Ask, &kept), CommandResult::Done);

    // Exactly one window; the indexing below relies on it.
    ASSERT_EQ(h.review.shown.size(), 1u);
    EXPECT_EQ(h.review.headings[0], "Morrowindize has changed 3 of the 4 responses in \"Plugin.esp\".");
    const std::vector<platform::ReviewItem>& items = h.review.shown[0];
    ASSERT_EQ(items.size(), 3u);
    struct Item {
        const char *speaker, *before, *after;
    };
    const Item expected[] = {{"a", "in morrowind", "in Morrowind"},
                             {"fargoth", "Hello..How are you ?", "Hello.. How are you?"},
                             {"Journal Entry", "you & me", "you and me"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].topic, "Work");
        EXPECT_EQ(items[i].speaker, expected[i].speaker);
        EXPECT_EQ(items[i].before, expected[i].before);
        EXPECT_EQ(items[i].after, expected[i].after);
        EXPECT_TRUE(items[i].keep);  // checked by default
    }
    // The unchecked response is back; the kept ones stay; the line counts the kept changes that
    // are more than a change of case.
    EXPECT_EQ(h.responses()[0]->name.text, "in Morrowind");
    EXPECT_EQ(h.responses()[1]->name.text, "Hello..How are you ?");
    EXPECT_EQ(h.responses()[3]->name.text, "you and me");
    // The leading "-" belongs to the log line and is no minus sign. Two changes are kept, but "in
    // Morrowind" differs only in case, so 1 is reported.
    EXPECT_EQ(h.last(), "-1 responses from \"Plugin.esp\" have been Morrowindized successfully.");
    // Unlike the count in the log line, this list includes the change of case.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].response, 0u);
    // Index 3, not 2, because the unchanged response 2 still takes up a number.
    EXPECT_EQ(kept[1].response, 3u);
}

TEST(Review, UndoAllLeavesTheStoreAsBefore) {
    ReviewHarness h;
    ASSERT_TRUE(h.load(kPlugin));
    // Saving first gives a file to compare with later. It also renames the session's file, which
    // is why the log line below says Before.esp.
    ASSERT_TRUE(h.session.saveAsPath(h.dir.at("Before.esp")));
    // A copy, since the command alters the responses in place.
    const std::vector<INFORecord> before = h.responses();
    h.review.keep = false;
    EXPECT_EQ(morrowindize(h.session), CommandResult::Done);
    EXPECT_EQ(h.review.shown.size(), 1u);
    EXPECT_TRUE(h.responses() == before);
    EXPECT_EQ(h.last(), "-All changes to the responses of \"Before.esp\" have been undone.");
    ASSERT_TRUE(h.session.saveAsPath(h.dir.at("After.esp")));
    // Comparing whole files also catches traces outside the responses, for example in the header
    // or in the order of records.
    EXPECT_EQ(readBytes(h.dir.at("After.esp")), readBytes(h.dir.at("Before.esp")));

    // Keep with every box unchecked is the same.
    h.review.keep = true;
    // All three items; the result must match Undo All down to the log line.
    h.review.uncheck = {0, 1, 2};
    EXPECT_EQ(morrowindize(h.session), CommandResult::Done);
    EXPECT_TRUE(h.responses() == before);
    EXPECT_EQ(h.last(), "-All changes to the responses of \"After.esp\" have been undone.");
}

TEST(Review, NotShownWhenNothingChanged) {
    ReviewHarness h;
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Work", {{"1", "Fine.", "a"}})})));
    EXPECT_EQ(morrowindize(h.session), CommandResult::Done);
    EXPECT_TRUE(h.review.shown.empty());
    EXPECT_EQ(h.last(), "-All dialogues in \"Plugin.esp\" are already Morrowindish.");
}

TEST(Review, ListsTheChangesOfTheImport) {
    ReviewHarness h;
    ASSERT_TRUE(
        h.load(makePlugin({makeTopic("Work", {{"1", "One.", "a"}, {"2", "Two.", "b"}, {"3", "Three.", "c"}})})));
    const std::vector<INFORecord> before = h.responses();
    // Each block holds four quoted lines (id, topic, speaker, text), and two empty lines separate
    // the blocks. Only the first and third texts differ from the plugin, the third just in its
    // capital letter.
    const std::string edited =
        h.dir.write("d.txt",
                    "\"1\"\r\n\"Work\"\r\n\"a\"\r\n\"One!\"\r\n\r\n\r\n\"2\"\r\n\"Work\"\r\n\"b\"\r\n\"Two.\"\r\n"
                    "\r\n\r\n\"3\"\r\n\"Work\"\r\n\"c\"\r\n\"three.\"\r\n");
    // The import is run twice from the same file, so that the second run meets the store as the
    // first one left it.
    auto import = [&] {
        return importDialogueFrom(h.session, ImportRequest{edited, YesNoPolicy::No, OverLongPolicy::Ask});
    };
    // Turns down "One!"; item 1, which is response 2, stays checked.
    h.review.uncheck = {0};
    EXPECT_EQ(import(), CommandResult::Done);
    ASSERT_EQ(h.review.shown.size(), 1u);
    EXPECT_EQ(h.review.headings[0], "The import has changed 2 of the 3 responses in \"Plugin.esp\".");
    ASSERT_EQ(h.review.shown[0].size(), 2u);
    EXPECT_EQ(h.review.shown[0][1].before, "Three.");
    EXPECT_EQ(h.review.shown[0][1].after, "three.");
    EXPECT_EQ(h.responses()[0]->name.text, "One.");
    EXPECT_EQ(h.responses()[2]->name.text, "three.");
    // Here a change of case counts as a change: the one kept is "three.".
    EXPECT_EQ(h.last(), "-Imported 3 responses to \"Plugin.esp\" successfully; 1 of 2 changes kept.");

    // Response 2 already reads "three." by now, so "One!" is the only difference left for this run
    // to offer and undo.
    h.review.keep = false;
    EXPECT_EQ(import(), CommandResult::Done);
    EXPECT_EQ(h.last(), "-All changes to the responses of \"Plugin.esp\" have been undone.");
    EXPECT_EQ(h.responses()[2]->name.text, "three.");  // as before this import
    // Undoing goes back to the state before the second import, not the first. The original is put
    // back by hand so that the text exported from "before" matches the store.
    h.responses()[2] = before[2];

    // An import that changes nothing shows nothing and logs its line as always.
    EXPECT_EQ(importDialogueFrom(
                  h.session,
                  ImportRequest{h.dir.write("same.txt", dialogueText(before)), YesNoPolicy::No, OverLongPolicy::Ask}),
              CommandResult::Done);
    // Still the two windows of the earlier imports.
    EXPECT_EQ(h.review.shown.size(), 2u);
    EXPECT_EQ(h.last(), "-Imported 3 responses to \"Plugin.esp\" successfully.");
    EXPECT_TRUE(h.responses() == before);
}

// The changed words of each text, as strings.
std::pair<std::vector<std::string>, std::vector<std::string>> marked(std::string_view a, std::string_view b) {
    const ChangedWords w = changedWords(a, b);
    std::pair<std::vector<std::string>, std::vector<std::string>> out;
    // The spans are half-open, from begin up to but not including end, and index into the text
    // they were found in: "before" into a, "after" into b.
    for (TextSpan s : w.before) out.first.emplace_back(a.substr(s.begin, s.end - s.begin));
    for (TextSpan s : w.after) out.second.emplace_back(b.substr(s.begin, s.end - s.begin));
    return out;
}

TEST(ChangedWords, MarksTheWordsNotCommonToBothTexts) {
    using Words = std::vector<std::string>;
    struct Case {
        std::string_view before, after;
        Words old, now;
    };
    // Words are split at spaces and compared exactly, and neighbouring changed words form one span
    // with the space between them. In the second row only "are" is common, so "you" and "?" are
    // marked together as "you ?" against "you?". In "a b a" both a's find a partner, which leaves
    // just the b.
    const Case cases[] = {
        {"in morrowind", "in Morrowind", {"morrowind"}, {"Morrowind"}},  // a change of case is a change
        {"Hello..How are you ?", "Hello.. How are you?", {"Hello..How", "you ?"}, {"Hello.. How", "you?"}},
        {"a  b\r\nc", "a b c", {}, {}},  // spacing alone
        {"", "new text", {}, {"new text"}},
        {"x y z", "x z", {"y"}, {}},
        {"a b a", "a a", {"b"}, {}},
        {"same", "same", {}, {}},
    };
    for (const Case& c : cases) {
        // Both directions come from one call, so a row checks removed and added words together.
        const auto [old, now] = marked(c.before, c.after);
        EXPECT_EQ(old, c.old) << c.before;
        EXPECT_EQ(now, c.now) << c.before;
    }
}

}  // namespace
}  // namespace vornik
