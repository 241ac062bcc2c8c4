// Inputs that are not what they claim: folders and pipes named like data or text files are
// refused at once with the reason, never waited on.

#include <gtest/gtest.h>

// Pipes and a forked vornik-cli: POSIX systems only.
#ifndef _WIN32

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli_process.hpp"
#include "cli_runner.hpp"
#include "fixture.hpp"

namespace vornik {
namespace {
using namespace test;

// Every failed read says why, naming the file, in the message and after the lines it always
// wrote; the counts are not printed.
TEST(BadInputs, AFailedReadSaysWhy) {
    // Four ways for a read to fail: a path that was never created, bytes that do not begin with a
    // TES3 record, a file of zero bytes and a folder. The zero-byte file has a reason of its own
    // and is not reported as a missing TES3 record.
    TempDir dir;
    const std::string text = dir.write("Notes.esp", "hello, this is a text file\r\n");
    const std::string empty = dir.write("Empty.esp", "");
    std::filesystem::create_directory(dir.path() / "Data Files");
    const std::string folder = dir.at("Data Files");
    struct Case {
        std::string path;
        std::string err;
    };
    const Case cases[] = {
        {dir.at("Missing.esp"), "-Reading \"Missing.esp\"...\nVornik: The file could not be opened: No such file or "
                                "directory.\n-Failed reading \"Missing.esp\".\n-" + dir.at("Missing.esp") +
                                    ": No such file or directory.\n"},
        {text, "-Reading \"Notes.esp\"...\nVornik: The file could not be read: This is not a Morrowind data file: it "
               "does not begin with a TES3 record.\n-Failed reading \"Notes.esp\".\n-" + text +
                   ": This is not a Morrowind data file: it does not begin with a TES3 record.\n"},
        {empty, "-Reading \"Empty.esp\"...\nVornik: The file is empty: it holds no records.\n-Failed reading "
                "\"Empty.esp\".\n-" + empty + ": The file is empty: it holds no records.\n"},
        {folder, "-Reading \"Data Files\"...\nVornik: The selected file is a folder.\n-Failed reading \"Data Files\".\n-" +
                     folder + ": Is a directory.\n"},
    };
    // The error text is compared whole, so an extra, missing or reordered line fails the test, and
    // the output must stay empty.
    for (const Case& c : cases) {
        CliResult r = runCli({"info", c.path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

TEST(BadInputs, FoldersAndPipesAreRefusedAtOnce) {
    TempDir dir;
    // A valid data file, so that in the import cases only the dialogue text argument can be the
    // reason for the refusal.
    const std::string plugin = dir.write("Plugin.esp", file({tes3(0)}));
    std::filesystem::create_directory(dir.path() / "Folder.esp");
    // Opening a pipe for reading normally blocks until some process opens it for writing. None
    // does here, so a command that simply opened the path would hang.
    ASSERT_EQ(::mkfifo(dir.at("Pipe.esp").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.at("pipe.txt").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // Each reason is searched for within the error text. In the info cases the leading line break
    // and dash tie it to the start of a log line.
    const Case cases[] = {
        {{"info", dir.at("Folder.esp")}, "\n-" + dir.at("Folder.esp") + ": Is a directory.\n"},
        {{"info", dir.at("Pipe.esp")}, "\n-" + dir.at("Pipe.esp") + ": Not a regular file.\n"},
        {{"import-dialogue", plugin, dir.path().string(), dir.at("out.esp")}, dir.path().string() + ": Is a directory"},
        {{"import-dialogue", plugin, dir.at("pipe.txt"), dir.at("out.esp")}, dir.at("pipe.txt") + ": Not a regular file"},
    };
    for (const Case& c : cases) {
        // Picks the argument under test for the trace: with two arguments the index is 1, the data
        // file; with four it is 2, the dialogue text.
        SCOPED_TRACE(c.args[0] + " " + c.args[1 + (c.args.size() > 2)]);
        ProcessRun r = runCliProcess(c.args, dir.at("err.log"));
        // This has to stop the test, since the status and error text checked next mean something
        // only for a run that ended.
        ASSERT_TRUE(r.finished) << "vornik-cli waited on its input";
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.at("out.esp")));
    }
}

}  // namespace
}  // namespace vornik

#endif
