// The Morrowindize command and the options command over a session: the log lines, the change
// count, the sizes of changed responses, the "Clean Up" question and the response editor, the
// run-time failure, and the options window opened over the session's flags.

#include <gtest/gtest.h>

#include "app/cleanup_command.hpp"
#include "app/tools.hpp"
#include "dialogue_fixture.hpp"
#include "record_io.hpp"
#include "scripted_options_window.hpp"
#include "tools/cleanup.hpp"

namespace vornik {
namespace {
using namespace test;
using platform::Answer;

// A text of 240 characters that the clean-up makes 719 long: each "&" becomes " and ".
const Bytes kGrows = [] {
    Bytes t;
    for (int i = 0; i < 120; ++i) t += "x&";
    return t;
}();

struct Sizes {
    std::uint32_t data, name;
};
Sizes sizesOf(const INFORecord& r) { return {writtenSize(r), r->name.size}; }

TEST(Morrowindize, CleansEveryResponseCountsAndKeepsSizesTrue) {
    DialogueHarness h;
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Work", {{"1", "Hello..How are you ?", "a"},
                                                      {"2", "in morrowind", "a"},  // a change of case only
                                                      {"3", "Fine.", "a"},
                                                      {"4", "", "a"},              // no text
                                                      {"5", " @# ", "a"},          // cleaned to nothing
                                                      {"6", "you & me", "a", {}, {}, 4}})})));
    std::vector<Sizes> before;
    for (const INFORecord& r : h.responses()) before.push_back(sizesOf(r));

    EXPECT_EQ(morrowindize(h.session), CommandResult::Done);
    const std::vector<std::string> expected = {"-Morrowindizing 6 responses from \"Plugin.esp\"...",
                                               "-3 responses from \"Plugin.esp\" have been Morrowindized successfully."};
    EXPECT_EQ(std::vector<std::string>(h.lines.end() - 2, h.lines.end()), expected);
    const char* texts[] = {"Hello.. How are you?", "in Morrowind", "Fine.", "", "", "you and me"};
    // How each text's length moved; "cleaned to nothing" also loses NAME's 8-byte header.
    const int moved[] = {0, 0, 0, 0, -4 - 8, 2};
    for (std::size_t i = 0; i < 6; ++i) {
        const INFORecord& r = h.responses()[i];
        EXPECT_EQ(r->name.text, texts[i]) << i;
        EXPECT_EQ(r->name.size, r->name.text.size()) << i;
        EXPECT_EQ(static_cast<std::int64_t>(writtenSize(r)) - before[i].data, moved[i]) << i;
    }
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_EQ(h.responseEditor.loads, 1);
    EXPECT_EQ(h.responseEditor.unloads, 1);

    // The stored sizes are those the file gets: saved and read back, every response is whole.
    ASSERT_TRUE(h.session.saveAsPath(h.dir.at("Out.esp")));
    RecordStore back = readStore(readBytes(h.dir.at("Out.esp")));
    ASSERT_EQ(back.INFO.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(back.INFO[i]->name.text, texts[i]) << i;
        EXPECT_EQ(back.INFO[i].tail, Bytes()) << i;
    }

    // A second run finds nothing left to change (the file is now Out.esp).
    EXPECT_EQ(morrowindize(h.session), CommandResult::Done);
    EXPECT_EQ(h.last(), "-All dialogues in \"Out.esp\" are already Morrowindish.");
}

TEST(Morrowindize, ChangesOfCaseAloneAreStoredButNotCounted) {
    DialogueHarness h;
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Work", {{"1", "in morrowind", "a"}})})));
    EXPECT_EQ(morrowindize(h.session), CommandResult::Done);
    EXPECT_EQ(h.responses()[0]->name.text, "in Morrowind");
    EXPECT_EQ(h.last(), "-All dialogues in \"Plugin.esp\" are already Morrowindish.");
}

TEST(Morrowindize, QuoteExpectationRunsAcrossResponsesAndStartsAfreshEachRun) {
    DialogueHarness h;
    h.session.cleanup.FixQuoteSpaces = true;
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Work", {{"1", "a\"b", "a"}, {"2", "c\"d", "a"}})})));
    EXPECT_EQ(morrowindize(h.session), CommandResult::Done);
    EXPECT_EQ(h.responses()[0]->name.text, "a \"b");  // an opening quote
    EXPECT_EQ(h.responses()[1]->name.text, "c\" d");  // the closing one
    // The next run expects an opening quote again; opening quotes keep "a \"b" as it is.
    replaceResponseText(h.responses()[1], "e");
    EXPECT_EQ(morrowindize(h.session), CommandResult::Done);
    EXPECT_EQ(h.responses()[0]->name.text, "a \"b");
}

// The over-long rule: the answers to the "Clean Up" question and what the editor gives back,
// over two responses that both grow over 512 characters.
TEST(Morrowindize, OverLongTextsFollowTheAnswers) {
    CleanupRun run;
    const Bytes cleaned = cleanupResponse(kGrows, {}, run, CodePage::Win1252);
    ASSERT_EQ(cleaned.size(), 719u);
    const Bytes fits(512, 'f');
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::vector<std::optional<std::string>> edits;  // nullopt: the editor cancelled
        Bytes first, second;
        std::size_t questions, edited;
    };
    const Case cases[] = {
        {"No keeps the saved texts", {Answer::No, Answer::No}, {}, kGrows, kGrows, 2, 0},
        {"Cancel is No to all", {Answer::Cancel}, {}, kGrows, kGrows, 1, 0},
        {"Yes takes the edited text", {Answer::Yes, Answer::No}, {"Short now."}, "Short now.", kGrows, 2, 1},
        {"Yes with 512 characters", {Answer::Yes, Answer::Yes}, {fits, fits + "g"}, fits, kGrows, 2, 2},
        {"Yes, then the editor cancelled", {Answer::Yes, Answer::Cancel}, {std::nullopt}, kGrows, kGrows, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogueHarness h;
        ASSERT_TRUE(h.load(makePlugin({makeTopic("Work", {{"1", kGrows, "fargoth"}, {"2", "Hi", "a"}}),
                                       makeTopic("Quest", {{"3", kGrows, "jiub", {}, {}, 4}})})));
        const Sizes before = sizesOf(h.responses()[2]);
        h.messages.answers.assign(c.answers.begin(), c.answers.end());
        h.responseEditor.answers.assign(c.edits.begin(), c.edits.end());
        EXPECT_EQ(morrowindize(h.session), CommandResult::Done);
        EXPECT_EQ(h.responses()[0]->name.text, c.first);
        EXPECT_EQ(h.responses()[2]->name.text, c.second);
        EXPECT_EQ(writtenSize(h.responses()[2]), before.data);
        ASSERT_EQ(h.messages.shown.size(), c.questions);
        for (const auto& m : h.messages.shown) {
            EXPECT_EQ(m.text, messages::kCleanupOverLongQuestion);
            EXPECT_EQ(m.title, "Clean Up");
            EXPECT_EQ(m.buttons, platform::Buttons::YesNoCancel);
            EXPECT_EQ(m.icon, platform::Icon::Information);
        }
        ASSERT_EQ(h.responseEditor.shown.size(), c.edited);
        if (c.edited > 0) {
            EXPECT_EQ(h.responseEditor.shown[0].actor, "fargoth");
            EXPECT_FALSE(h.responseEditor.shown[0].journal);
            EXPECT_EQ(h.responseEditor.shown[0].topic, "Work");
            EXPECT_EQ(h.responseEditor.shown[0].text, cleaned);
        }
        if (c.edited > 1) {
            EXPECT_TRUE(h.responseEditor.shown[1].journal);
            EXPECT_EQ(h.responseEditor.shown[1].topic, "Quest");
        }
        EXPECT_EQ(h.last(), c.first == kGrows ? "-All dialogues in \"Plugin.esp\" are already Morrowindish."
                                              : "-1 responses from \"Plugin.esp\" have been Morrowindized successfully.");
    }
}

TEST(Morrowindize, ARunTimeErrorEndsTheRunWithTheCurrentResponseRestored) {
    DialogueHarness h;
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Work", {{"1", "a & b", "a"}, {"2", kGrows, "a"}, {"3", "c & d", "a"}})})));
    const Sizes before = sizesOf(h.responses()[1]);
    h.messages.answers = {Answer::Yes};
    h.responseEditor.throwOnEdit = true;
    EXPECT_EQ(morrowindize(h.session), CommandResult::Failed);
    EXPECT_EQ(h.responses()[0]->name.text, "a and b");  // done before the error
    EXPECT_EQ(h.responses()[1]->name.text, kGrows);
    EXPECT_EQ(sizesOf(h.responses()[1]).data, before.data);
    EXPECT_EQ(h.responses()[2]->name.text, "c & d");  // not reached
    ASSERT_EQ(h.messages.shown.size(), 2u);
    EXPECT_EQ(h.messages.shown[1].text, "Vornik has encountered an error number #51: the editor failed.");
    EXPECT_EQ(h.messages.shown[1].title, "Vornik");
    EXPECT_EQ(h.messages.shown[1].buttons, platform::Buttons::OK);
    EXPECT_EQ(h.last(), "-An error occured during dialogue clean-up.");
    EXPECT_EQ(h.responseEditor.unloads, 1);
}

TEST(CleanupOptionsCommand, OpensTheWindowOverTheSessionsFlags) {
    DialogueHarness h;
    platform::ScriptedOptionsWindow window;
    h.session.platform().optionsWindow = &window;
    const CleanupOptions chosen{.CapitalizeSentences = true, .CapitalizeAfterEllipsis = true};
    window.answers = {chosen, std::nullopt};
    runTool(ToolCommand::CleanupOptions, h.session);  // Ok: the flags take the boxes
    EXPECT_EQ(h.session.cleanup, chosen);
    runTool(ToolCommand::CleanupOptions, h.session);  // Cancel: they stay
    EXPECT_EQ(h.session.cleanup, chosen);
    ASSERT_EQ(window.shown.size(), 2u);
    EXPECT_EQ(window.shown[0], CleanupOptions{});  // all false at start
    EXPECT_EQ(window.shown[1], chosen);

    // The clean-up runs under them.
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Work", {{"1", "well... maybe. yes", "a"}})})));
    runTool(ToolCommand::Morrowindize, h.session);
    EXPECT_EQ(h.responses()[0]->name.text, "Well... Maybe. Yes");
}

}  // namespace
}  // namespace vornik
