// vornik-cli morrowindize: each flag reaches its option, the result is saved to OUT, an over-long
// result keeps its saved text.

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "dialogue_fixture.hpp"

namespace vornik {
namespace {
using namespace test;

// Runs the command once per case on a plugin holding a single response, then reads the saved
// plugin back and compares its text, so a flag is checked from the argument list through to the
// written file.
TEST(MorrowindizeCli, EachFlagSetsItsOption) {
    struct Case {
        std::vector<std::string> flags;
        const char* in;
        const char* out;
    };
    // The first two rows are the baseline without flags. The others pick a text that the flag
    // changes or protects: "a--b" would shrink to "a-b" without --single-dashes.
    // --capitalize-after-ellipsis appears only beside --capitalize-sentences, whose pass it
    // widens.
    const Case cases[] = {
        {{}, "Hello..How are you ?", "Hello.. How are you?"},
        {{}, "a\r\nb", "a\r\nb"},
        {{"--remove-line-breaks"}, "a\r\nb", "a b"},
        {{"--american-spelling"}, "a colour", "a Color"},  // the row "Colour" comes first
        {{"--capitalize-sentences"}, "well... maybe. yes", "Well... maybe. Yes"},
        {{"--capitalize-sentences", "--capitalize-after-ellipsis"}, "well... maybe. yes", "Well... Maybe. Yes"},
        {{"--fix-quote-spaces"}, "say\"hi\"now", "say \"hi\" now"},
        {{"--remove-slang"}, "a dollar", "a drake"},
        {{"--capitalize-temple"}, "the temple", "the Temple"},
        {{"--single-dashes"}, "a--b", "a--b"},
        {{"--spaced-dashes"}, "a -b", "a - b"},
        {{"--single-dashes", "--spaced-dashes"}, "a --b", "a -- b"},
        {{"--square-brackets"}, "(a) {b}", "[a] [b]"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Every case reuses both file names in the one directory, so the status check must come
        // before the output is read.
        std::string plugin = dir.write("p.esp", makePlugin({makeTopic("Work", {{"1", c.in, "a"}})}));
        std::vector<std::string> args = {"morrowindize", plugin, dir.at("out.esp")};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        CliResult r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readStore(readBytes(dir.at("out.esp"))).INFO.at(0)->name.text, c.out);
        EXPECT_NE(r.err.find("-Morrowindizing 1 responses from \"p.esp\"...\n"), std::string::npos) << r.err;
    }
}

TEST(MorrowindizeCli, OverLongResultsKeepTheirTexts) {
    TempDir dir;
    Bytes grows;
    // 240 bytes that grow to about 720, since each "&" becomes " and ".
    for (int i = 0; i < 120; ++i) grows += "x&";
    std::string plugin = dir.write(
        "p.esp", makePlugin({makeTopic("Work", {{"1", grows, "a"}, {"2", grows + "y", "a"}, {"3", "a & b", "a"}})}));
    CliResult r = runCli({"morrowindize", plugin, dir.at("out.esp")});
    ASSERT_EQ(r.status, 0) << r.err;
    RecordStore out = readStore(readBytes(dir.at("out.esp")));
    // The size must hold before the records are indexed below.
    ASSERT_EQ(out.INFO.size(), 3u);
    EXPECT_EQ(out.INFO[0]->name.text, grows);
    EXPECT_EQ(out.INFO[1]->name.text, grows + "y");
    EXPECT_EQ(out.INFO[2]->name.text, "a and b");
    // No at each question, not No to all: both are asked.
    std::size_t questions = 0;
    // Stepping one past each match keeps the search from finding the same question again.
    for (std::size_t at = 0; (at = r.err.find("Clean Up: One of the responses", at)) != std::string::npos; ++at)
        ++questions;
    EXPECT_EQ(questions, 2u);
    // The leading hyphen belongs to the message and is no minus sign: one of three responses was
    // changed.
    EXPECT_NE(r.err.find("-1 responses from \"p.esp\" have been Morrowindized successfully.\n"), std::string::npos);

    // An unreadable input gives status 1 and leaves no output behind; a missing OUT argument gives
    // 2.
    EXPECT_EQ(runCli({"morrowindize", dir.at("missing.esp"), dir.at("x.esp")}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.at("x.esp")));
    EXPECT_EQ(runCli({"morrowindize", plugin}).status, 2);
}

}  // namespace
}  // namespace vornik
