// Outputs that are no file to replace: "-" is the standard output (and, for the text an import
// reads, the standard input), and a pipe, a terminal or another device is written into directly,
// also when it is reached through a link such as /dev/stdout.

#include <gtest/gtest.h>

#ifndef _WIN32

#include <filesystem>

#include "cli_process.hpp"
#include "dialogue_fixture.hpp"

namespace vornik {
namespace {
using namespace test;

TEST(Streams, StandardOutputsAndPipesGetWhatAFileWould) {
    TempDir dir;
    const Bytes npc = record("NPC_", {sub("NAME", z("n")), sub("FNAM", z("Nerevar"))});
    const Bytes cell = record("CELL", {sub("NAME", z("Town")), sub("DATA", cat({u32(1), i32(0), i32(0)})),
                                       sub("FRMR", u32(1)), sub("NAME", z("n"))});
    const std::string plugin =
        dir.write("P.esp", makePlugin({npc, cell, makeTopic("Greeting", {{"1", "Hello.", "n"}, {"2", "Bye.", "n"}})}));
    const std::string err = dir.at("err.log");
    // What each command writes into a file.
    const std::string text = dir.at("d.txt"), list = dir.at("l.txt"), data = dir.at("c.esp");
    ASSERT_EQ(runCliProcess({"export-dialogue", plugin, text}, err).status, 0);
    ASSERT_EQ(runCliProcess({"npc-list", plugin, list, "--cell", "Town"}, err).status, 0);
    ASSERT_EQ(runCliProcess({"convert", plugin, data}, err).status, 0);
    struct Case {
        std::vector<std::string> args;
        std::string out;  // what reaches the standard output
        std::string lastLine;
    };
    const Case cases[] = {
        {{"export-dialogue", plugin, "-"}, readBytes(text), "-Exported 2 responses from \"P.esp\" successfully.\n"},
        {{"export-dialogue", plugin, "/dev/stdout"}, readBytes(text), "-Exported 2 responses from \"P.esp\" successfully.\n"},
        {{"npc-list", plugin, "-", "--cell", "Town"}, readBytes(list), "-Listed 1 NPCs in \"-\" successfully.\n"},
        {{"convert", plugin, "-"}, readBytes(data), " records have been written.\n"},
        {{"convert", plugin, "/dev/stdout"}, readBytes(data), " records have been written.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        const ProcessRun r = runCliProcess(c.args, err);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == c.out) << r.out.size() << " bytes";
        EXPECT_TRUE(r.err.ends_with(c.lastLine)) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "-"));

    // The text an import reads, from the standard input.
    const std::string fromFile = dir.at("from-file.esp"), fromInput = dir.at("from-input.esp");
    ASSERT_EQ(runCliProcess({"import-dialogue", plugin, text, fromFile}, err).status, 0);
    const ProcessRun r = runCliProcess({"import-dialogue", plugin, "-", fromInput}, err, text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(fromInput), readBytes(fromFile));
}

}  // namespace
}  // namespace vornik

#endif
