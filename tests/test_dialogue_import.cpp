// The dialogue import: matching blocks to responses, joining lines, the 512-character rule with
// its question and the response editor, the size rule, and the failure messages.

#include <gtest/gtest.h>

#include "app/dialogue_commands.hpp"
#include "dialogue_fixture.hpp"
#include "record_io.hpp"
#include "store/file_writer.hpp"
#include "tools/dialogue_export.hpp"
#include "tools/dialogue_import.hpp"

namespace vornik {
namespace {
using namespace test;
using platform::Answer;

Bytes block(std::string_view id, std::string_view text) {
    Bytes b;
    appendResponseBlock(b, id, "topic", "actor", text);
    return b;
}
Bytes blocks(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b += (b.empty() ? "" : "\r\n\r\n") + p;
    return b;
}

TEST(DialogueImportText, ReadingLinesAndTexts) {
    TextLines in("a\r\nb\nc\rd\r\n\r\nlast");
    EXPECT_EQ(in.next(), "a");
    EXPECT_EQ(in.position(), 4u);
    EXPECT_EQ(in.next(), "b\nc\rd");  // a lone LF or CR does not end a line
    EXPECT_EQ(in.next(), "");
    EXPECT_FALSE(in.atEnd());
    EXPECT_EQ(in.next(), "last");
    EXPECT_TRUE(in.atEnd());
    EXPECT_THROW(in.next(), TextFileError);

    struct Case {
        Bytes lines;
        bool removeLineBreaks;
        Bytes text;
    };
    const Case cases[] = {
        {"\"plain\"", false, "plain"},
        {"\"\"", false, ""},
        {"\"two\r\nlines\"", false, "two\r\nlines"},
        {"\"two\r\nlines\"", true, "two lines"},
        {"\"ends in a break\r\n\"", false, "ends in a break\r\n"},
        {"\"a\r\n\r\nb\"", true, "a  b"},  // an empty line is joined like any other
        {"\"say \"\"yes\"\"\"", false, "say \"yes\""},
        {"\"\"\"\"\"\"", false, "\"\""},  // four quotes inside: two pairs
        {"'x'\"", false, "x'"},           // the first and last characters go, whatever they are
    };
    for (const Case& c : cases) {
        TextLines lines(c.lines);
        EXPECT_EQ(readResponseText(lines, c.removeLineBreaks), c.text) << c.lines;
    }
    EXPECT_EQ(undoubleQuotes("a\"\"\"b"), "a\"\"b");
    EXPECT_THROW(withoutEnclosingQuotes("\""), TextFileError);
}

struct ImportTest : ::testing::Test {
    DialogueHarness h;
    Session& s = h.session;
    // Loads the plugin, then imports the text with the answer to the line-break question and
    // any further answers.
    CommandResult import(const Bytes& text, std::initializer_list<Answer> answers = {Answer::No}) {
        h.dialog.answers = {h.dir.write("dialogue.txt", text)};
        h.messages.answers = answers;
        return importDialogue(s);
    }
    const INFORecord& at(std::size_t i) { return h.responses().at(i); }
    // Every response's data size is what the writer emits for it.
    void expectSizesTrue() {
        RecordStore back = readStore(buildImage(s.store, 1 + static_cast<std::uint32_t>(s.store.INFO.size() +
                                                                                      s.store.DIAL.size()),
                                                0));
        ASSERT_EQ(back.INFO.size(), s.store.INFO.size());
        for (std::size_t i = 0; i < back.INFO.size(); ++i) {
            EXPECT_EQ(writtenSize(back.INFO[i]), writtenSize(s.store.INFO[i])) << i;
            EXPECT_EQ(back.INFO[i]->name, s.store.INFO[i]->name) << i;
        }
    }
};

TEST_F(ImportTest, AnUnchangedExportImportsCleanly) {
    Bytes all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "Line one\r\nline two", "a"}, {"2", ""}, {"3", all},
                                                    {"4", "Say \"yes\"", "", "", {}, 4}, {"5", "lone\nLF and \rCR"}})})));
    std::vector<INFORecord> before = h.responses();
    h.dialog.answers = {h.dir.at("d.txt")};
    ASSERT_EQ(exportDialogue(s), CommandResult::Done);
    h.dialog.answers = {h.dir.at("d.txt")};
    h.messages.answers = {Answer::No};
    h.lines.clear();
    EXPECT_EQ(importDialogue(s), CommandResult::Done);
    EXPECT_TRUE(h.responses() == before);
    EXPECT_EQ(h.lines, std::vector<std::string>{"-Imported 5 responses to \"Plugin.esp\" successfully."});
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text, "Do you want to remove line breaks?");
    EXPECT_EQ(h.messages.shown[0].title, "Vornik");
    EXPECT_EQ(h.messages.shown[0].buttons, platform::Buttons::YesNo);
    const auto& seen = h.dialog.seen.back();
    EXPECT_FALSE(seen.save);
    EXPECT_EQ(seen.flags, 4100u);
    EXPECT_EQ(seen.filter, "Text files (*.txt)|*.txt| All Files (*.*)| *.*");
}

TEST_F(ImportTest, TextsFollowTheSizeRule) {
    ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "ten chars!"}, {"2", "ten chars!"}, {"3"}, {"4", "x"}})})));
    std::vector<std::uint32_t> sizes;
    for (const INFORecord& r : h.responses()) sizes.push_back(writtenSize(r));
    // IDs match without regard to case; the line-break answer Yes joins with a space.
    EXPECT_EQ(import(blocks({block("1", "twelve chars"), block("2", ""), block("3", "new\r\ntext"), block("4", "x")}),
                     {Answer::Yes}),
              CommandResult::Done);
    EXPECT_EQ(at(0)->name.text, "twelve chars");
    EXPECT_EQ(at(0)->name.size, 12u);
    EXPECT_EQ(writtenSize(at(0)), sizes[0] + 2);
    EXPECT_EQ(at(1)->name.size, 0u);
    EXPECT_EQ(writtenSize(at(1)), sizes[1] - 18);
    EXPECT_EQ(at(2)->name.text, "new text");
    EXPECT_EQ(writtenSize(at(2)), sizes[2] + 8 + 8);
    EXPECT_EQ(writtenSize(at(3)), sizes[3]);
    expectSizesTrue();
}

TEST_F(ImportTest, OverLongTexts) {
    const Bytes t512(512, 'a'), t513(513, 'b'), t600(600, 'c');
    ASSERT_TRUE(h.load(makePlugin({makeTopic("Topic", {{"1"}, {"2", "", "Fargoth"}, {"3", "", "x", "", {}, 4},
                                                        {"4"}, {"5"}, {"6"}})})));
    h.responseEditor.answers = {Bytes(500, 'e'), std::nullopt};
    EXPECT_EQ(import(blocks({block("1", t512), block("2", t513), block("3", t600), block("4", t513),
                             block("5", t600), block("6", t513)}),
                     {Answer::No, Answer::Yes, Answer::Yes, Answer::No, Answer::Cancel}),
              CommandResult::Done);
    EXPECT_EQ(at(0)->name.text, t512);              // 512 characters: no question
    EXPECT_EQ(at(1)->name.text, Bytes(500, 'e'));   // Yes, edited to fit
    EXPECT_EQ(at(2)->name.text, t600.substr(0, 512));  // Yes, the editor cancelled: trimmed
    EXPECT_EQ(at(3)->name.text, t513.substr(0, 512));  // No
    EXPECT_EQ(at(4)->name.text, t600.substr(0, 512));  // Cancel: No to all ...
    EXPECT_EQ(at(5)->name.text, t513.substr(0, 512));  // ... and no more questions
    ASSERT_EQ(h.messages.shown.size(), 5u);
    const auto& warning = h.messages.shown[1];
    EXPECT_EQ(warning.text, "The response \"2\" is bigger than 512 characters. Do you want to edit it by hand? "
                            "Otherwise it will be trimmed to fit.\r\n\r\nCancel is \"No to all\"");
    EXPECT_EQ(warning.title, "Vornik Warning");
    EXPECT_EQ(warning.buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(warning.icon, platform::Icon::Information);
    ASSERT_EQ(h.responseEditor.shown.size(), 2u);
    EXPECT_EQ(h.responseEditor.shown[0].actor, "Fargoth");
    EXPECT_FALSE(h.responseEditor.shown[0].journal);
    EXPECT_EQ(h.responseEditor.shown[0].topic, "Topic");
    EXPECT_EQ(h.responseEditor.shown[0].text, t513);
    EXPECT_TRUE(h.responseEditor.shown[1].journal);
    // An editor that gives back too long a text is cut too.
    h.responseEditor.answers = {t600};
    EXPECT_EQ(import(blocks({block("1", t513), block("2", ""), block("3", ""), block("4", ""), block("5", ""),
                             block("6", "")}),
                     {Answer::No, Answer::Yes}),
              CommandResult::Done);
    EXPECT_EQ(at(0)->name.text, t600.substr(0, 512));
    expectSizesTrue();
}

// What a failed import says after its own text: the line and what was expected there, and the
// known limit when the failure came right after a response text.
const std::string kLimit =
    "\r\n\r\nIf a line inside the response text before ends in a double quote, the text ended there: the text "
    "file cannot tell such a line from a text's last line. Move that quote, or join the line with the next one.";
std::string expectedAt(std::size_t line, std::string_view expected) {
    return "\r\n\r\nLine " + std::to_string(line) + ": expected " + std::string(expected) + ".";
}

TEST_F(ImportTest, AMismatchStopsTheImportAndChangesNothing) {
    ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "old"}, {"2", "old"}, {"3", "old"}})})));
    // The text of block 1 holds a line that ends in a quote: joining stops there, the lines after
    // it are taken for the empty lines and the next ID.
    Bytes text = blocks({block("1", "new \"quoted\"\r\nrest\r\nmore\r\nend"), block("2", "x"), block("3", "x")});
    h.lines.clear();
    EXPECT_EQ(import(text), CommandResult::Failed);
    EXPECT_EQ(at(0)->name.text, "old");
    EXPECT_EQ(at(1)->name.text, "old");
    ASSERT_EQ(h.messages.shown.size(), 2u);
    // The read position is the byte after the line read as block 2's ID ("end\"").
    std::size_t after = text.find("end\"\r\n") + 6 + 1;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%zX", after);
    EXPECT_EQ(h.messages.shown[1].text, "The file has been edited incorrectly. Current offset: 0x" + std::string(hex) +
                                            ". Required ID: 2. Found ID: nd" +
                                            expectedAt(7, "the ID of response 2, \"2\", between double quotes") +
                                            kLimit);
    EXPECT_EQ(h.messages.shown[1].title, "Vornik");
    EXPECT_EQ(h.lines, std::vector<std::string>{"-An error occured during dialogue importing."});  // said once

    // An ID quoted in the message is cut to 80 characters.
    const Bytes longId(200000, 'L');
    EXPECT_EQ(import(blocks({block("1", "a"), block(longId, "b")})), CommandResult::Failed);
    const std::string& message = h.messages.shown.back().text;
    EXPECT_NE(message.find(". Required ID: 2. Found ID: " + longId.substr(0, 80) + "...\r\n"), std::string::npos);
    EXPECT_LT(message.size(), 1000u);
}

TEST_F(ImportTest, RunTimeFailures) {
    ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "old"}, {"2", "old"}})})));
    auto at = [](std::size_t position, const char* error) {
        char b[16];
        std::snprintf(b, sizeof b, "%zX", position);
        return "An error occured  at Offset 0x" + std::string(b) + " while importing the dialogue.\r\n\r\n" + error;
    };
    const Bytes first = block("1", "a") + "\r\n\r\n";
    struct Case {
        const char* what;
        Bytes text;
        std::string message;
    };
    const Case cases[] = {
        {"fewer blocks than responses", first,
         at(first.size() + 1, "62: Input past end of file") +
             expectedAt(7, "the ID of response 2, \"2\", between double quotes") + kLimit},
        {"an ID line shorter than its quotes", "\"\r\n",
         at(4, "5: Invalid procedure call or argument") +
             expectedAt(1, "the ID of response 1, \"1\", between double quotes")},
        {"a text that never ends", blocks({block("1", "a"), "\"2\"\r\n\"t\"\r\n\"a\"\r\n\"open\r\n"}),
         at(first.size() + 23, "62: Input past end of file") + expectedAt(11, "the text of response 2 between double quotes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.lines.clear();
        h.messages.shown.clear();
        EXPECT_EQ(import(c.text), CommandResult::Failed);
        ASSERT_EQ(h.messages.shown.size(), 2u);
        EXPECT_EQ(h.messages.shown[1].text, c.message);
        EXPECT_EQ(h.messages.shown[1].buttons, platform::Buttons::OK);
        EXPECT_EQ(h.lines, std::vector<std::string>{});  // no line logged, no success first
        EXPECT_EQ(this->at(0)->name.text, "old");
    }
}

// Files as people's editors leave them: empty lines at the end, a byte-order mark, LF line ends.
TEST_F(ImportTest, TextFilesAsEditorsLeaveThem) {
    ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "old"}, {"2", "old"}})})));
    const Bytes whole = blocks({block("1", "a"), block("2", "two\r\nlines")});
    Bytes lf = whole;
    for (std::size_t p; (p = lf.find("\r\n")) != Bytes::npos;) lf.replace(p, 2, "\n");
    struct Case {
        const char* what;
        Bytes text;
    };
    const Case cases[] = {
        {"one empty line at the end", whole + "\r\n"},
        {"the empty lines between blocks at the end", whole + "\r\n\r\n\r\n"},
        {"a byte-order mark", "\xEF\xBB\xBF" + whole},
        {"LF line ends", lf},
        {"LF line ends and empty lines at the end", lf + "\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.lines.clear();
        EXPECT_EQ(import(c.text), CommandResult::Done);
        EXPECT_EQ(h.lines, std::vector<std::string>{"-Imported 2 responses to \"Plugin.esp\" successfully."});
        EXPECT_EQ(at(0)->name.text, "a");
        EXPECT_EQ(at(1)->name.text, "two\r\nlines");  // an LF file's line breaks come back as the game's
        replaceResponseText(h.session.store.INFO[0], "old");
    }
    // A lone LF in a file that holds CR LF stays part of its line.
    EXPECT_EQ(import(blocks({block("1", "a\nb"), block("2", "c")})), CommandResult::Done);
    EXPECT_EQ(at(0)->name.text, "a\nb");
}

TEST_F(ImportTest, ARepeatedFileIsMatchedAgainFromTheFirstResponse) {
    ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "old"}})})));
    h.lines.clear();
    EXPECT_EQ(import(block("1", "first") + block("1", "second")), CommandResult::Done);
    EXPECT_EQ(at(0)->name.text, "second");
    EXPECT_EQ(h.lines, std::vector<std::string>(2, "-Imported 1 responses to \"Plugin.esp\" successfully."));
}

TEST_F(ImportTest, CancelAndAStoreWithoutResponses) {
    ASSERT_TRUE(h.load(makePlugin({makeTopic("t", {{"1", "old"}})})));
    std::size_t lines = h.lines.size();
    h.dialog.answers = {"   "};
    EXPECT_EQ(importDialogue(s), CommandResult::Cancelled);
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_EQ(h.lines.size(), lines);
    // Without responses the blocks of a file cannot be matched: a failure, not an endless pass.
    ASSERT_TRUE(h.load(makePlugin({record("DIAL", {sub("NAME", z("t")), sub("DATA", Bytes(1, '\0'))})})));
    EXPECT_EQ(import(block("1", "x")), CommandResult::Failed);
    EXPECT_NE(h.messages.shown.back().text.find("\r\n\r\n9: "), std::string::npos);
    EXPECT_EQ(import("\r\n"), CommandResult::Done);  // empty lines alone: nothing to import
}

}  // namespace
}  // namespace vornik
