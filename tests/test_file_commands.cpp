// Start-up and the file commands around the shared dialog: the first folder, the settings each
// command sets and those it leaves.

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace vornik {
namespace {
using namespace test;

TEST(StartUp, FirstFolderOfTheDialogs) {
    Harness found;
    found.session.startUp("C:\\Games\\Morrowind\\Data Files", "/opt/vornik");
    EXPECT_EQ(found.session.dialog().initDir, "C:\\Games\\Morrowind\\Data Files");
    EXPECT_EQ(found.session.log.text(), "");

    Harness missing;
    missing.session.startUp("", "/opt/vornik");
    EXPECT_EQ(missing.session.log.text(), "-WARNING: Morrowind installation coould not be detected.\r\n");
    missing.session.open();  // cancelled
    EXPECT_EQ(missing.dialog.seen.at(0).initDir, "/opt/vornik");
    EXPECT_FALSE(missing.session.fileLoaded());
}

TEST(FileCommands, DialogSettingsCarryFromCommandToCommand) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "out");
    Harness h;
    Session& s = h.session;
    s.startUp("/games/Data Files", "/opt/vornik");

    h.dialog.answers = {dir.write("a.esp", file({tes3(0)}))};
    s.open();
    ASSERT_TRUE(s.fileLoaded());
    EXPECT_EQ(h.dialog.seen[0].initDir, "/games/Data Files");
    EXPECT_EQ(s.dialog().initDir, dir.path().string());
    EXPECT_TRUE(s.dialog().preselected.empty());

    // Save As suggests a plugin, whatever extension the export left.
    h.dialog.answers = {dir.at("out/b.esp")};
    s.saveAs();
    const auto& saveAs = h.dialog.seen[1];
    EXPECT_EQ(saveAs.initDir, dir.path().string());
    EXPECT_EQ(saveAs.defaultExt, ".esp");
    EXPECT_EQ(saveAs.filterIndex, 2);
    EXPECT_EQ(saveAs.flags, 2u);
    EXPECT_EQ(s.dialog().initDir, (dir.path() / "out").string());

    // Open shows another filter list than Save As: it starts at its first filter, not at Save
    // As' plugin filter (its second would be the master files); the name typed gets no extension.
    // Cancelling keeps the folder.
    h.dialog.answers = {""};
    s.open();
    const auto& reopen = h.dialog.seen[2];
    EXPECT_EQ(reopen.flags, 4100u);
    EXPECT_EQ(reopen.filterIndex, 1);
    EXPECT_EQ(reopen.defaultExt, "");
    EXPECT_EQ(reopen.initDir, (dir.path() / "out").string());
    EXPECT_EQ(s.dialog().initDir, (dir.path() / "out").string());
    EXPECT_EQ(s.CurrentFile, dir.at("out/b.esp"));
    // Between two Opens the filter the user chose is kept.
    h.dialog.chosenFilter = 3;
    h.dialog.answers = {""};
    s.open();
    h.dialog.chosenFilter.reset();
    h.dialog.answers = {""};
    s.open();
    EXPECT_EQ(h.dialog.seen[4].filterIndex, 3);

    // A file opened without the dialog (named on the command line) sets the folder the same way.
    std::filesystem::create_directory(dir.path() / "cli");
    ASSERT_TRUE(s.openPath(dir.write("cli/c.esp", file({tes3(0)}))));
    EXPECT_EQ(s.dialog().initDir, (dir.path() / "cli").string());
}

}  // namespace
}  // namespace vornik
