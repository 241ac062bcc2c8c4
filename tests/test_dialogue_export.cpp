// The dialogue export: the text file byte for byte, the shared dialog's settings, the log line
// and the failures.

#include <gtest/gtest.h>

#include "app/dialogue_commands.hpp"
#include "app/tools.hpp"
#include "dialogue_fixture.hpp"
#include "tools/dialogue_export.hpp"

namespace vornik {
namespace {
using namespace test;

// Builds a response without a plugin file. The sizes of INAM and ONAM count a terminating zero,
// hence the + 1, while NAME is stored without one and its size is the bare text length.
INFORecord response(std::string id, std::string topic, std::string actor, std::string text) {
    INFORecord r;
    r.edit().inam = {static_cast<std::uint32_t>(id.size() + 1), id};
    r.topic = topic;
    r.edit().onam = {static_cast<std::uint32_t>(actor.size() + 1), actor};
    r.edit().name = {static_cast<std::uint32_t>(text.size()), text};
    return r;
}

// Each line ends in a carriage return and line feed, and two empty lines stand between blocks but
// not after the last one. Quotes inside a text are not escaped, so a closing quote cannot be told
// from one in the text by the character alone.
TEST(DialogueText, BlocksAreFourQuotedLinesWithNothingEscaped) {
    struct Case {
        const char* what;
        std::vector<INFORecord> responses;
        Bytes expected;
    };
    const Case cases[] = {
        {"one response: four lines, no empty line", {response("1", "Greeting 1", "fargoth", "Hello.")},
         "\"1\"\r\n\"Greeting 1\"\r\n\"fargoth\"\r\n\"Hello.\"\r\n"},
        {"two responses, the second over two lines",
         {response("1", "t", "a", "First."), response("2", "t", "a", "Line one\r\nline two")},
         "\"1\"\r\n\"t\"\r\n\"a\"\r\n\"First.\"\r\n\r\n\r\n\"2\"\r\n\"t\"\r\n\"a\"\r\n\"Line one\r\nline two\"\r\n"},
        {"quotes unchanged; a quoted word at the end gives two quotes",
         {response("1", "t", "a", "Say \"yes\"")}, "\"1\"\r\n\"t\"\r\n\"a\"\r\n\"Say \"yes\"\"\r\n"},
        {"a text ending in a line break: a line of the closing quote alone",
         {response("1", "t", "a", "Bye.\r\n")}, "\"1\"\r\n\"t\"\r\n\"a\"\r\n\"Bye.\r\n\"\r\n"},
        {"empty fields are two quotes", {response("1", "", "", "")}, "\"1\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"},
        {"bytes as stored", {response("\xE9", "t", "", "\x93\xFF\x81\n")},
         "\"\xE9\"\r\n\"t\"\r\n\"\"\r\n\"\x93\xFF\x81\n\"\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(dialogueText(c.responses), c.expected) << c.what;
}

// The reference s is bound to the session inside h, so h has to stay declared before it.
// GoogleTest builds a new fixture for each test, so no log lines or scripted answers carry over.
struct ExportTest : ::testing::Test {
    DialogueHarness h;
    Session& s = h.session;
};

TEST_F(ExportTest, WritesEveryResponseAndLogsTheCount) {
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Greeting 1", {{"11", "Hi.", "fargoth"}, {"12", "Yes?"}}),
                                   makeTopic("journal", {{"13", "Quest begun.", "", "", {}, 4}})})));
    s.dialog().preselected = "kept";
    std::string out = h.dir.at("dialogue.txt");
    h.dialog.answers = {out};
    EXPECT_EQ(exportDialogue(s), CommandResult::Done);
    // Responses come in plugin order across topics, and the blocks of the second topic follow with
    // the same two empty lines. A response without an actor still writes its third line, as two
    // quotes, which keeps every block at four fields.
    EXPECT_EQ(readBytes(out), "\"11\"\r\n\"Greeting 1\"\r\n\"fargoth\"\r\n\"Hi.\"\r\n\r\n\r\n"
                              "\"12\"\r\n\"Greeting 1\"\r\n\"\"\r\n\"Yes?\"\r\n\r\n\r\n"
                              "\"13\"\r\n\"journal\"\r\n\"\"\r\n\"Quest begun.\"\r\n");
    EXPECT_EQ(h.last(), "-Exported 3 responses from \"Plugin.esp\" successfully.");
    const auto& seen = h.dialog.seen.back();
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.flags, 2u);
    EXPECT_EQ(seen.filter, "Text files (*.txt)|*.txt| All Files (*.*)| *.*");
    EXPECT_EQ(seen.defaultExt, ".txt");
    EXPECT_EQ(seen.preselected, "kept");  // the last choice stays preselected
    // The folder of the chosen file becomes the starting folder for the next dialog.
    EXPECT_EQ(s.dialog().initDir, h.dir.path().string());
    EXPECT_TRUE(h.messages.shown.empty());
}

TEST_F(ExportTest, CancelDoesNothing) {
    ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "x"}})})));
    std::string folder = s.dialog().initDir;
    // Loading has already written to the log, so the count is taken after it and compared, instead
    // of expecting an empty log.
    std::size_t lines = h.lines.size();
    // An empty path is how the scripted dialog reports Cancel.
    h.dialog.answers = {""};
    EXPECT_EQ(exportDialogue(s), CommandResult::Cancelled);
    EXPECT_EQ(h.lines.size(), lines);
    EXPECT_EQ(s.dialog().initDir, folder);
    EXPECT_TRUE(h.messages.shown.empty());
}

TEST_F(ExportTest, FailuresAreReportedAndNotLoggedAsSuccess) {
    struct Case {
        const char* what;
        Bytes plugin;
        std::string target;
        std::string reason;  // the line after the failure line; empty when there is none
    };
    DialogueHarness probe;
    // A file of that name stays as it was: nothing is written.
    const std::string kept = h.dir.write("kept.txt", "kept");
    // The first case aims at an existing file, so opening the target before checking for responses
    // would empty it and show up at the end. /dev/full can be opened but refuses the data with "No
    // space left on device", which tests a failure while writing rather than opening. In the last
    // case the reason names the missing folder, not the file.
    const Case cases[] = {
        {"no responses", makePlugin({record("DIAL", {sub("NAME", z("t")), sub("DATA", Bytes(1, '\0'))})}), kept, ""},
#ifndef _WIN32
        {"a file that cannot be written", makePlugin({makeTopic("t", {{"1", "x"}})}), "/dev/full",
         "-Could not write \"/dev/full\": No space left on device."},
#endif
        {"a folder that does not exist", makePlugin({makeTopic("t", {{"1", "x"}})}), h.dir.at("none/d.txt"),
         "-Could not write \"" + h.dir.at("none") + "\": No such file or directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(h.load(c.plugin));
        // The harness is shared by the cases, so earlier message boxes are dropped to let the
        // count of one below stand for this export alone.
        h.messages.shown.clear();
        h.dialog.answers = {c.target};
        EXPECT_EQ(exportDialogue(s), CommandResult::Failed);
        ASSERT_EQ(h.messages.shown.size(), 1u);
        EXPECT_EQ(h.messages.shown[0].text, "The operation encountered an error.");
        EXPECT_EQ(h.messages.shown[0].title, "Vornik");
        EXPECT_EQ(h.messages.shown[0].buttons, platform::Buttons::OK);
        if (c.reason.empty()) {
            EXPECT_EQ(h.last(), "-An error occured during dialogue exporting.");
        } else {
            // Must stop the test when it fails: the size is unsigned, and with fewer than two
            // lines the index below would wrap around.
            ASSERT_GE(h.lines.size(), 2u);
            EXPECT_EQ(h.lines[h.lines.size() - 2], "-An error occured during dialogue exporting.");
            EXPECT_EQ(h.last(), c.reason);
        }
    }
    EXPECT_EQ(readBytes(kept), "kept");
}

TEST_F(ExportTest, TheWindowsToolCommandsRunTheDialogueCommands) {
    // The response is shown after choice 1 and offers choice 1 again, so the loop check at the end
    // has exactly one loop to show.
    ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "x", "a", "Choice \"A\" 1", {choiceCondition(1)}}})})));
    std::string text = h.dir.at("d.txt");
    // One answer for the export's dialog and one for the import's. The export has to run first,
    // since the import reads the file it wrote.
    h.dialog.answers = {text, text};
    runTool(ToolCommand::ExportDialogue, s);
    EXPECT_EQ(h.last(), "-Exported 1 responses from \"Plugin.esp\" successfully.");
    h.messages.answers = {platform::Answer::No};
    runTool(ToolCommand::ImportDialogue, s);
    EXPECT_EQ(h.last(), "-Imported 1 responses to \"Plugin.esp\" successfully.");
    runTool(ToolCommand::DetectLoops, s);
    EXPECT_EQ(h.choiceEditor.shown.size(), 1u);
    // The line says that the check ran to its end, not that the plugin has no loops: one was just
    // shown.
    EXPECT_EQ(h.last(), "-Loop check successful.");
}

}  // namespace
}  // namespace vornik
