// vornik-cli export-dialogue, import-dialogue and loops: outputs and exit statuses.

#include <gtest/gtest.h>

#include <sstream>

#include "cli_runner.hpp"
#include "dialogue_fixture.hpp"

namespace vornik {
namespace {
using namespace test;

// Response 2 is shown after choice 2 and its result offers choice 2 in both of its Choice lines,
// so it leads back to itself twice. Response 3 needs the same choice but offers only 1, so it
// closes no loop. The line break in response 1 makes the exported text span two lines.
const Bytes kPlugin = makePlugin({makeTopic(
    "Work", {{"1", "Two\r\nlines", "fargoth"},
             {"2", "Pick.", "a", "Choice \"One\" 1 \"Two\" 2\r\nChoice \"Again\" 2", {choiceCondition(2)}},
             {"3", "Fine.", "a", "Choice \"One\" 1", {choiceCondition(2)}}})});

TEST(DialogueCli, ExportThenImportRoundTrips) {
    TempDir dir;
    std::string plugin = dir.write("p.esp", kPlugin);
    CliResult e = runCli({"export-dialogue", plugin, dir.at("d.txt")});
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_NE(e.err.find("-Exported 3 responses from \"p.esp\" successfully.\n"), std::string::npos);
    CliResult i = runCli({"import-dialogue", plugin, dir.at("d.txt"), dir.at("out.esp")});
    EXPECT_EQ(i.status, 0) << i.err;
    EXPECT_NE(i.err.find("-Imported 3 responses to \"p.esp\" successfully.\n"), std::string::npos);
    EXPECT_EQ(readBytes(dir.at("out.esp")), readBytes(plugin));

    // A file without responses exports nothing and fails.
    std::string empty = dir.write("e.esp", makePlugin({record("DIAL", {sub("NAME", z("t")), sub("DATA", Bytes(1, '\0'))})}));
    EXPECT_EQ(runCli({"export-dialogue", empty, dir.at("e.txt")}).status, 1);
}

// Paths are UTF-8 on every system: names in any script open, save, export and import (on Windows
// through the wide-character file functions).
TEST(DialogueCli, AnyFileNameWorks) {
    TempDir dir;
    // The literal is split after \x9C because a hex escape takes in every hex digit that follows:
    // the "be" of "ber" would otherwise become part of the number.
    const std::string name = "\xC3\x9C" "ber \xE2\x98\x83 \xE4\xB8\x96\xE7\x95\x8C.esp";
    const std::string plugin = dir.write(name, kPlugin);
    const std::string copy = dir.at("Kopie \xC3\xA9\xE2\x82\xAC.omwaddon");
    const std::string text = dir.at("\xD0\x94\xD0\xB8\xD0\xB0\xD0\xBB\xD0\xBE\xD0\xB3.txt");
    CliResult r = runCli({"convert", plugin, copy});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("-Reading \"" + name + "\"..."), std::string::npos);
    EXPECT_EQ(runCli({"export-dialogue", copy, text}).status, 0);
    // The plugin read and the file written are the same path here, so the import must have the
    // plugin in memory before it writes.
    EXPECT_EQ(runCli({"import-dialogue", copy, text, copy}).status, 0);
    EXPECT_EQ(readBytes(copy), readBytes(plugin));
}

TEST(DialogueCli, ImportAnswersAsTold) {
    TempDir dir;
    std::string plugin = dir.write("p.esp", kPlugin);
    // The topic and actor lines are left empty although the plugin has both, and the import still
    // succeeds. Two texts are over the limit of 512, one by 88 characters and one by a single
    // character, so the second one checks the exact boundary.
    Bytes text = "\"1\"\r\n\"\"\r\n\"\"\r\n\"Two\r\nlines\"\r\n\r\n\r\n\"2\"\r\n\"\"\r\n\"\"\r\n\"" + Bytes(600, 'x') +
                 "\"\r\n\r\n\r\n\"3\"\r\n\"\"\r\n\"\"\r\n\"" + Bytes(513, 'y') + "\"\r\n";
    std::string in = dir.write("d.txt", text);
    CliResult r = runCli({"import-dialogue", plugin, in, dir.at("out.esp"), "--remove-line-breaks"});
    EXPECT_EQ(r.status, 0) << r.err;
    RecordStore out = readStore(readBytes(dir.at("out.esp")));
    ASSERT_EQ(out.INFO.size(), 3u);
    // The carriage return and line feed together become one space, not two.
    EXPECT_EQ(out.INFO[0]->name.text, "Two lines");
    EXPECT_EQ(out.INFO[1]->name.text, Bytes(512, 'x'));  // trimmed, as after Cancel at the first question
    EXPECT_EQ(out.INFO[2]->name.text, Bytes(512, 'y'));
    EXPECT_EQ(r.err.find("The response \"3\""), std::string::npos);  // no question after No to all

    // A failed import saves nothing.
    CliResult bad = runCli({"import-dialogue", plugin, dir.write("bad.txt", "\"9\"\r\n"), dir.at("bad.esp")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Required ID: 1. Found ID: 9"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.at("bad.esp")));
    EXPECT_EQ(runCli({"import-dialogue", plugin, dir.at("missing.txt"), dir.at("bad.esp")}).status, 1);
}

TEST(DialogueCli, LoopsListsEachShowing) {
    TempDir dir;
    std::string plugin = dir.write("p.esp", kPlugin);
    CliResult r = runCli({"loops", plugin});
    EXPECT_EQ(r.status, 0) << r.err;
    // One line for each way back, here one per Choice line of response 2. The response's ID and
    // the choice are both 2, so this output cannot show two swapped columns.
    EXPECT_EQ(r.out, "Work\t2\t2\nWork\t2\t2\n");
    EXPECT_NE(r.err.find("-Loop check successful."), std::string::npos);
    // Loops found have a status of their own, apart from 1 for failures and 2 for wrong usage, and
    // only when the flag asks for it: the same file gave 0 above.
    EXPECT_EQ(runCli({"loops", plugin, "--fail-on-loops"}).status, 3);
    std::string clean = dir.write("c.esp", makePlugin({makeTopic("Work", {{"3", "Fine.", "a", "Choice \"One\" 1",
                                                                           {choiceCondition(2)}}})}));
    CliResult c = runCli({"loops", clean, "--fail-on-loops"});
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "");
}

}  // namespace
}  // namespace vornik
