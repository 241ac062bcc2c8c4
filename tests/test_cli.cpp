// vornik-cli: its commands, outputs and exit statuses, run in-process.

#include <gtest/gtest.h>

#include <sstream>

#include "app/version.hpp"
#include "cli_runner.hpp"
#include "fixture.hpp"

namespace vornik {
namespace {
using namespace test;

// Besides the header there is one record of a known type, LAND, and one, ZZZZ, that lands in the
// unknown count. The header is built with 3 while the conversion test expects 2 after writing, so
// a header copied over unchanged would not pass.
const Bytes kPlugin = file({tes3(3), record("LAND", {sub("VHGT", "h")}), record("ZZZZ", {sub("DATA", "x")})});

TEST(Cli, InfoPrintsThePanelInOrder) {
    TempDir dir;
    CliResult r = runCli({"info", dir.write("p.esp", kPlugin)});
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);) got.push_back(l);
    // Rows 0 to 42 run from ACTI to WEAP, rows 43 to 54 from CNTC to STLN, and Unknown and Total
    // close the list: 43 + 12 + 2 = 57. A row added anywhere shifts the indexes checked below it.
    ASSERT_EQ(got.size(), 57u);
    EXPECT_EQ(got.front(), "ACTI: 0");
    EXPECT_EQ(got[20], "LAND: 1");
    EXPECT_EQ(got[41], "TES3: 1");
    EXPECT_EQ(got[42], "WEAP: 0");
    EXPECT_EQ(got[43], "CNTC: 0");
    EXPECT_EQ(got[54], "STLN: 0");
    EXPECT_EQ(got[55], "Unknown: 1");
    // The total takes in the header and the unknown record: TES3 1 + LAND 1 + Unknown 1 = 3.
    EXPECT_EQ(got[56], "Total: 3");
    // Log lines and message boxes go to stderr as the window would show them.
    EXPECT_NE(r.err.find("-Reading \"p.esp\"...\n"), std::string::npos);
    EXPECT_NE(r.err.find("Vornik: Unknown record encountered at address: "), std::string::npos);
    // The search stops before the elapsed time, which differs from run to run.
    EXPECT_NE(r.err.find("-Read 3 records from \"p.esp\" successfully in "), std::string::npos);
}

TEST(Cli, TailsListsWhatWasKeptUndecoded) {
    TempDir dir;
    // sWhole decodes completely and must give no line, yet it takes index 0 among the GMST
    // records, so sOdd is listed as 1. The 13 bytes of QQQQ are 4 of tag, 4 of size and 5 of data.
    const Bytes plugin = file({tes3(4),
                               record("GMST", {sub("NAME", z("sWhole")), sub("STRV", "text")}),
                               record("GMST", {sub("NAME", z("sOdd")), sub("STRV", "a"), sub("QQQQ", "12345")}),
                               record("SKIL", {sub("INDX", i32(7)), Bytes("ab")})});
    CliResult r = runCli({"tails", dir.write("p.esp", plugin)});
    EXPECT_EQ(r.status, 0);
    // The second GMST kept its QQQQ subrecord (13 bytes); the skill two bytes that frame no subrecord.
    EXPECT_EQ(r.out, "GMST\t1\tsOdd\t13\tQQQQ\nSKIL\t0\t7\t2\t\n");
}

TEST(Cli, ConvertWritesTheFileAndAnswersAsTold) {
    TempDir dir;
    std::string in = dir.write("p.esp", kPlugin);
    CliResult r = runCli({"convert", in, dir.at("out.esm")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(dir.at("out.esm")), file({tes3(2, {}, 1), record("LAND", {sub("VHGT", "h")}),
                                                  record("ZZZZ", {sub("DATA", "x")})}));
    // A savegame target needs --yes.
    EXPECT_EQ(runCli({"convert", in, dir.at("out.ess")}).status, 1);
    EXPECT_EQ(runCli({"convert", "--yes", in, dir.at("out.ess")}).status, 0);
    // --unknown stop answers No at the unknown record: nothing is read.
    CliResult stop = runCli({"info", "--unknown", "stop", in});
    EXPECT_EQ(stop.status, 1);
    EXPECT_NE(stop.err.find("-Failed reading \"p.esp\"."), std::string::npos);
}

TEST(Cli, ExitStatuses) {
    TempDir dir;
    EXPECT_EQ(runCli({"info", dir.at("missing.esp")}).status, 1);
    EXPECT_EQ(runCli({"info", dir.write("x.txt", "")}).status, 1);
    EXPECT_EQ(runCli({}).status, 2);
    EXPECT_EQ(runCli({"frobnicate"}).status, 2);
    EXPECT_EQ(runCli({"info"}).status, 2);
    // A bad option value gives 2 and not the 1 of a missing file, though x.esp was never created.
    EXPECT_EQ(runCli({"info", "--unknown", "maybe", "x.esp"}).status, 2);
    CliResult help = runCli({"convert", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--unknown"), std::string::npos);
}

TEST(Cli, VersionIsTheProgramsVersion) {
    CliResult r = runCli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("vornik-cli ") + kVersion + "\n");
    // The line above would pass with any version; this literal pins it, so a new version number
    // has to be entered here too.
    EXPECT_EQ(std::string(kVersion), "1.2.152");
}

}  // namespace
}  // namespace vornik
