// The NPC list command run on scripted services over small plugins: the three formats byte for
// byte, the clone filter, faction texts, the checks, cancellations, log lines and failures.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/npc_list_command.hpp"
#include "cli_runner.hpp"
#include "fixture.hpp"

namespace vornik {
namespace {
using namespace test;

// An NPC_ record; rank goes into the short statistics, or into byte 46 of the full ones.
Bytes npc(std::string_view id, std::string_view name, std::string_view race, std::string_view cls,
          std::string_view faction, std::uint8_t rank, std::uint32_t flags, bool shortStats = true) {
    // The short form is 12 bytes: 2 for the u16, one each for 50 and 0, then the rank at offset 4
    // and 7 zero bytes. The full form is 52 bytes, zero until the next line puts the rank in. The
    // two layouts keep the rank at different offsets, so a plugin holding both tests both ways of
    // reading it.
    Bytes stats = shortStats ? cat({u16(1), u8(50), u8(0), u8(rank), Bytes(7, '\0')}) : Bytes(52, '\0');
    if (!shortStats) stats[46] = static_cast<char>(rank);
    return record("NPC_", {sub("NAME", z(id)), sub("FNAM", z(name)), sub("RNAM", z(race)), sub("CNAM", z(cls)),
                           sub("ANAM", z(faction)), sub("NPDT", stats), sub("FLAG", u32(flags))});
}
// The ID doubles as the display name. Each title takes a fixed 32-byte RNAM, and its position is
// the rank it belongs to: with Associate, Apprentice, Journeyman, rank 2 gives Journeyman. Ranks
// past the last title given here have no text.
Bytes faction(std::string_view id, std::initializer_list<std::string_view> ranks) {
    Bytes d = sub("NAME", z(id)) + sub("FNAM", z(id));
    for (std::string_view r : ranks) d += sub("RNAM", fixed(r, 32));
    return record("FACT", {d, sub("FADT", Bytes(240, '\0'))});
}
// The bytes come without a record header, because they are meant to be appended inside a CELL
// record. The index goes into FRMR, which opens the reference; the ID may differ in case from the
// NPC_ record's, as "AJIRA" does for "ajira".
Bytes ref(std::uint32_t index, std::string_view id) {
    return cat({sub("FRMR", u32(index)), sub("NAME", z(id)), sub("DATA", Bytes(24, '\0'))});
}
// A cell; an exterior (region given) shows its grid in the heading.
Bytes cell(std::string_view name, std::string_view region, std::int32_t x, std::int32_t y, std::initializer_list<Bytes> refs) {
    // An empty region makes the cell interior (first DATA field 1, no RGNN); a region makes it
    // exterior (2, with RGNN). The grid is written in both cases, so interiors pass 0, 0.
    Bytes d = sub("NAME", z(name)) + sub("DATA", cat({u32(region.empty() ? 1 : 2), i32(x), i32(y)}));
    if (!region.empty()) d += sub("RGNN", z(region));
    // The pieces are joined in the order given and need not be references: the first cell of
    // kPlugin slips a NAM0 between its fourth and fifth reference, and the NPC placed after it
    // must still be listed.
    for (const Bytes& r : refs) d += r;
    return record("CELL", {d});
}

// Two matching cells (one interior, one exterior at 3, -7); a clone; a female NPC; a faction with
// ranks matched without regard to case; a faction without a record; a rank beyond the ten slots; an
// NPC placed twice; cells that must not match or list nothing. The last cell is not in its written
// form (a reference's XSCL after its DATA, where the writer puts it before), so it is decoded whole.
const Bytes kPlugin = file({
    tes3(10),
    faction("Fighters Guild", {"Associate", "Apprentice", "Journeyman"}),
    npc("ajira", "Ajira", "Khajiit", "Alchemist", "fighters guild", 2, 0x01, false),
    npc("caius", "Caius Cosades", "Imperial", "Spy", "Blades", 2, 0x10),
    npc("guard1", "Imperial Guard", "Imperial", "Guard", "", 0, 0x00),
    npc("hrisskar", "Hrisskar Flat-Foot", "Nord", "Warrior", "Fighters Guild", 10, 0x00),
    cell("Balmora, Guild of Fighters", "", 0, 0,
         {ref(1, "AJIRA"), ref(2, "guard1"), ref(3, "hrisskar"), ref(4, "misc_item"), sub("NAM0", u32(1)),
          ref(5, "caius")}),
    cell("", "Ascadian Isles Region", 0, 0, {ref(1, "caius")}),
    cell("balmora, lowercase", "", 0, 0, {ref(1, "caius")}),
    cell("Balmora Hut", "", 0, 0, {ref(1, "misc_item"), ref(2, "nobody_in_this_file")}),
    cell("Balmora", "West Gash Region", 3, -7, {ref(1, "caius"), ref(2, "Caius") + sub("XSCL", u32(0x3F800000))}),
});

// The list for "Balmora" without clones. The first cell gives three NPCs in reference order,
// leaving out guard1 as a clone and misc_item as no NPC; the exterior cell gives the same NPC
// twice, hence 3 + 2 = 5. Balmora Hut matches but lists nobody, so it gets no heading. A faction
// keeps the NPC's own spelling, and its ", " stays when no title is found, as for rank 10 or the
// missing Blades record.
const std::string kText =
    "Balmora, Guild of Fighters:\r\n\r\n"
    "Ajira\r\nF\r\nKhajiit\r\nAlchemist\r\nfighters guild, Journeyman\r\n***Description***\r\n***To be asigned***\r\n\r\n"
    "Hrisskar Flat-Foot\r\nM\r\nNord\r\nWarrior\r\nFighters Guild, \r\n***Description***\r\n***To be asigned***\r\n\r\n"
    "Caius Cosades\r\nM\r\nImperial\r\nSpy\r\nBlades, \r\n***Description***\r\n***To be asigned***\r\n\r\n"
    "\r\n\r\n\r\n"
    "Balmora (3, -7):\r\n\r\n"
    "Caius Cosades\r\nM\r\nImperial\r\nSpy\r\nBlades, \r\n***Description***\r\n***To be asigned***\r\n\r\n"
    "Caius Cosades\r\nM\r\nImperial\r\nSpy\r\nBlades, \r\n***Description***\r\n***To be asigned***\r\n\r\n"
    "\r\n\r\n\r\n"
    "Total NPCs: 5";

// One entry used three times in kPhpBB. It has to be defined above it: constants of one source
// file that are built at run time are initialised in the order they are written.
const std::string kPhpBBCaius =
    "[*][color=white]Caius Cosades[/color]\r\n[color=red]M[/color]\r\n[color=orange]Imperial[/color]\r\n"
    "[color=yellow]Spy[/color]\r\n[color=green]Blades, [/color]\r\n[color=blue]***Description***[/color]\r\n"
    "[color=purple]***To be asigned***[/color]\r\n\r\n";
// The same five entries as kText, with a colour legend in front and a [list] block for each cell.
// NoNpcListedWritesTheHeadingAndTotal cuts the legend out of this text at the first "Balmora,", so
// that text must not appear earlier.
const std::string kPhpBB =
    "COLOR CODE:\r\n"
    "[color=white]White - Name[/color]\r\n[color=red]Red - Gender[/color]\r\n[color=orange]Orange - Race[/color]\r\n"
    "[color=yellow]Yellow - Class[/color]\r\n[color=green]Green - Faction[/color]\r\n"
    "[color=blue]Blue - Description[/color]\r\n[color=purple]Purple - Writer[/color]\r\n"
    "[color=gray]Gray - DONE[/color]\r\n\r\n\r\n"
    "Balmora, Guild of Fighters:\r\n\r\n[list]\r\n"
    "[*][color=white]Ajira[/color]\r\n[color=red]F[/color]\r\n[color=orange]Khajiit[/color]\r\n"
    "[color=yellow]Alchemist[/color]\r\n[color=green]fighters guild, Journeyman[/color]\r\n"
    "[color=blue]***Description***[/color]\r\n[color=purple]***To be asigned***[/color]\r\n\r\n"
    "[*][color=white]Hrisskar Flat-Foot[/color]\r\n[color=red]M[/color]\r\n[color=orange]Nord[/color]\r\n"
    "[color=yellow]Warrior[/color]\r\n[color=green]Fighters Guild, [/color]\r\n"
    "[color=blue]***Description***[/color]\r\n[color=purple]***To be asigned***[/color]\r\n\r\n" +
    kPhpBBCaius +
    "[/list]\r\n\r\n\r\n"
    "Balmora (3, -7):\r\n\r\n[list]\r\n" +
    kPhpBBCaius + kPhpBBCaius +
    "[/list]\r\n\r\n\r\n"
    "Total NPCs: 5";

// Stops just before the title, the first place where the typed cell text enters the page.
const std::string kHtmlHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
    "\"http://www.w3.org/TR/html4/loose.dtd\"><html>\r\n\r\n<head>"
    "<meta http-equiv=\"Content-Language\" content=\"en-us\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n";
// Ends in <br> with no line break after it, so whatever follows, a cell heading or the total,
// stands on the same line. Other tests search for "<br>Inn" and "<br>Total NPCs: 0" on that
// account.
const std::string kHtmlLegend =
    "Color code:<br>\r\n<br>\r\n"
    "<font color=\"#FFFFFF\">White - Name</font><br>\r\n<font color=\"#FF0000\">Red - Gender</font><br>\r\n"
    "<font color=\"#FF9933\">Orange - Race</font><br>\r\n<font color=\"#FFFF00\">Yellow - Class</font><br>\r\n"
    "<font color=\"#00FF00\">Green - Faction</font><br>\r\n<font color=\"#0066FF\">Blue - Description</font><br>\r\n"
    "<font color=\"#800080\">Purple - Writer</font><br>\r\n<font color=\"#808080\">Gray - DONE</font><br>\r\n"
    "<br>\r\n<br>\r\n<br>";
// Builds the expected list item for one NPC. Nothing is escaped here: a caller expecting special
// characters passes them already escaped. The faction is the finished text, with its ", " and any
// title.
std::string htmlNpc(std::string_view name, std::string_view gender, std::string_view race, std::string_view cls,
                    std::string_view fac) {
    // The views are turned into strings first because std::string has no + taking a string_view in
    // the C++ standards up to C++23.
    return "<li><font color=\"#FFFFFF\">" + std::string(name) + "</font><br>\r\n<font color=\"#FF0000\">" +
           std::string(gender) + "</font><br>\r\n<font color=\"#FF9933\">" + std::string(race) +
           "</font><br>\r\n<font color=\"#FFFF00\">" + std::string(cls) + "</font><br>\r\n<font color=\"#00FF00\">" +
           std::string(fac) +
           "</font><br>\r\n<font color=\"#0066FF\">***Description***</font><br>\r\n"
           "<font color=\"#800080\">***To be asigned***</font><br>\r\n<br>\r\n</li>\r\n";
}
const std::string kHtmlCaius = htmlNpc("Caius Cosades", "M", "Imperial", "Spy", "Blades, ");
// The typed text appears twice before the legend, in the title and in the centred line. The link's
// address is the one EachFormatByteForByte passes in its settings.
const std::string kHtml =
    kHtmlHead +
    "<title>NPCs List for Balmora by Vornik</title>\r\n</head>\r\n\r\n"
    "<body bgcolor=\"#000000\" text=\"#00FFFF\">\r\n\r\n"
    "<p align=\"center\">NPCs List for Balmora by <a href=\"https://example.org/get\">Vornik</a></p>\r\n<br>\r\n" +
    kHtmlLegend +
    "Balmora, Guild of Fighters:\r\n<br>\r\n<br>\r\n<ul>\r\n" +
    htmlNpc("Ajira", "F", "Khajiit", "Alchemist", "fighters guild, Journeyman") +
    htmlNpc("Hrisskar Flat-Foot", "M", "Nord", "Warrior", "Fighters Guild, ") + kHtmlCaius +
    "</ul>\r\n\r\n\r\n"
    "Balmora (3, -7):\r\n<br>\r\n<br>\r\n<ul>\r\n" + kHtmlCaius + kHtmlCaius +
    "</ul>\r\n\r\n\r\n"
    "Total NPCs: 5\r\n</body>\r\n</html>";

// Googletest makes a new fixture for each test, so the session, log lines and scripted answers
// start afresh. The order of the members matters: s refers into h and must follow it, and dir,
// declared first, is destroyed last.
struct NpcListTest : ::testing::Test {
    TempDir dir;
    Harness h;
    Session& s = h.session;

    // A failed ASSERT leaves just this function, not the test that called it. The fixed file name
    // is the one the expected log lines quote; loading again in the same test writes over the
    // earlier plugin.
    void load(const Bytes& plugin) { ASSERT_TRUE(s.openPath(dir.write("Plugin.esp", plugin))); }
    // Runs the command with the output file and the cell text answered.
    CommandResult run(const std::string& out, const std::string& text, NpcListControls c = {},
                       NpcListSettings settings = {}) {
        // Assigning replaces answers left from an earlier run, so one test can run the command
        // several times. An empty path stands for a cancelled file dialog, in which case the cell
        // text is not asked for.
        h.dialog.answers = {out};
        h.input.answers = {text};
        return listNpcs(s, c, settings);
    }
};

TEST_F(NpcListTest, EachFormatByteForByte) {
    load(kPlugin);
    // All three formats get the address, though the HTML alone shows it; the text and phpBB
    // comparisons thus also prove that it stays out of them.
    NpcListSettings page{"https://example.org/get"};
    // The expected text is held by reference, which is sound because the cases bind it to
    // constants that outlive the loop.
    struct Case {
        const char* name;
        NpcListControls controls;
        const std::string& expected;
    };
    // The controls are, in order, text, HTML, phpBB and clones, so the phpBB case sets the third
    // flag and the HTML case the second.
    for (const Case& c : {Case{"text", {true, false, false, false}, kText},
                          Case{"phpbb", {false, false, true, false}, kPhpBB},
                          Case{"html", {false, true, false, false}, kHtml}}) {
        SCOPED_TRACE(c.name);
        // The case name serves as the extension, giving list.text, list.phpbb and list.html. The
        // first two are not extensions the file dialog offers by default, so the format has to
        // come from the controls.
        std::string out = dir.at(std::string("list.") + c.name);
        EXPECT_EQ(run(out, "Balmora", c.controls, page), CommandResult::Done);
        EXPECT_EQ(readBytes(out), c.expected);
        EXPECT_EQ(h.lines.back(), "-Listed 5 NPCs in \"list." + std::string(c.name) + "\" successfully.");
        // The line before the last was logged before the list was made; it shows the typed text
        // between asterisks, since it may match anywhere in a cell's name.
        EXPECT_EQ(h.lines[h.lines.size() - 2], "-Generating NPC List for cell \"*Balmora*\" from \"Plugin.esp\"...");
    }
}

TEST_F(NpcListTest, ClonesAreListedOnlyWhenAsked) {
    load(kPlugin);
    std::string out = dir.at("list.txt");
    // "Guild of" stands in the middle of one cell name, so the exterior Balmora cell drops out.
    // With clones the count is Ajira, the guard, Hrisskar and Caius: 4.
    run(out, "Guild of", {true, false, false, true});
    std::string got = readBytes(out);
    // The guard must come straight after Ajira, in the place its reference has in the cell. Its
    // empty faction gives "None" with no comma, unlike a named faction without a title.
    EXPECT_NE(got.find("Ajira\r\nF\r\nKhajiit\r\nAlchemist\r\nfighters guild, Journeyman\r\n***Description***\r\n"
                       "***To be asigned***\r\n\r\nImperial Guard\r\nM\r\nImperial\r\nGuard\r\nNone\r\n"),
              std::string::npos);
    EXPECT_TRUE(got.ends_with("Total NPCs: 4"));
    EXPECT_EQ(h.lines.back(), "-Listed 4 NPCs in \"list.txt\" successfully.");
}

TEST_F(NpcListTest, FactionTexts) {
    // The two faction records differ in the case of their ID, so both belong to "Redoran". For
    // rank 2 they give "Oathman" and "Second Title", joined with nothing between them.
    load(file({tes3(6), faction("Redoran", {"Hireling", "Retainer", "Oathman"}),
               faction("REDORAN", {"a", "b", "Second Title"}),
               npc("a", "A", "r", "c", "Redoran", 2, 0), npc("b", "B", "r", "c", "R", 2, 0),
               npc("c", "C", "r", "c", "Redoran", 9, 0),
               cell("Ald-ruhn", "", 0, 0, {ref(1, "a"), ref(2, "b"), ref(3, "c")})}));
    std::string out = dir.at("f.txt");
    run(out, "ruhn");
    std::string got = readBytes(out);
    // Every faction record of the ID gives its title, in store order; a one-character faction is
    // "None"; rank 9 is the last slot, empty in both records.
    EXPECT_NE(got.find("\r\nRedoran, OathmanSecond Title\r\n"), std::string::npos) << got;
    EXPECT_NE(got.find("\r\nNone\r\n"), std::string::npos);
    EXPECT_NE(got.find("\r\nRedoran, \r\n"), std::string::npos);
}

TEST_F(NpcListTest, HtmlEscapesTextsFromRecordsAndTheTypedText) {
    load(file({tes3(3), npc("x", "<b>\"Bad\" & Co</b>", "R<", "C>", "F&G", 0, 0),
               cell("Inn <One> & \"Two\"", "", 0, 0, {ref(1, "x")})}));
    std::string out = dir.at("x.html");
    // The typed text is matched against the name as stored: "<One> &" is part of the raw cell
    // name, while its escaped form is not. Escaping belongs to the output alone.
    run(out, "<One> &", {false, true, false, false});
    std::string got = readBytes(out);
    EXPECT_NE(got.find("<title>NPCs List for &lt;One&gt; &amp; by Vornik</title>"), std::string::npos);
    EXPECT_NE(got.find("NPCs List for &lt;One&gt; &amp; by <a href="), std::string::npos);
    EXPECT_NE(got.find("<br>Inn &lt;One&gt; &amp; &quot;Two&quot;:\r\n<br>"), std::string::npos);
    EXPECT_NE(got.find(htmlNpc("&lt;b&gt;&quot;Bad&quot; &amp; Co&lt;/b&gt;", "M", "R&lt;", "C&gt;", "F&amp;G, ")),
              std::string::npos);
    // Plain text keeps the bytes as stored.
    run(dir.at("x.txt"), "<One> &");
    EXPECT_TRUE(readBytes(dir.at("x.txt")).starts_with("Inn <One> & \"Two\":\r\n\r\n<b>\"Bad\" & Co</b>\r\n"));
}

TEST_F(NpcListTest, TheFileMustHoldCellsAndNpcs) {
    struct Case {
        Bytes plugin;
        const char* message;
    };
    // Each plugin has one half of what a list needs: an NPC but no cell, then a cell with a
    // reference but no NPC_ record.
    for (const Case& c : {Case{file({tes3(1), npc("a", "A", "r", "c", "", 0, 0)}), "No cells found in current file."},
                          Case{file({tes3(1), cell("c", "", 0, 0, {ref(1, "a")})}), "No NPCs found in current file."}}) {
        load(c.plugin);
        h.messages.shown.clear();
        h.dialog.seen.clear();
        // Counted after loading, so that lines logged while opening the plugin do not enter the
        // comparison below.
        std::size_t lines = h.lines.size();
        // Called directly, with no answers scripted, since the command must stop at its check
        // before it opens the file dialog.
        EXPECT_EQ(listNpcs(s, {}), CommandResult::Cancelled);
        ASSERT_EQ(h.messages.shown.size(), 1u);
        EXPECT_EQ(h.messages.shown[0].text, c.message);
        EXPECT_EQ(h.messages.shown[0].title, "Vornik");
        EXPECT_EQ(h.messages.shown[0].buttons, platform::Buttons::OK);
        EXPECT_TRUE(h.dialog.seen.empty());
        EXPECT_EQ(h.lines.size(), lines);
    }
}

TEST_F(NpcListTest, DialogSettingsAndCancelling) {
    load(kPlugin);
    // These two stand for what an earlier dialog left in the session. The command must clear the
    // name and, as its filter list is a different one, go back to the first filter.
    s.dialog().preselected = "left over";
    s.dialog().filterIndex = 2;
    std::string existing = dir.write("old.txt", "keep me");
    std::size_t lines = h.lines.size();

    // Cancelling the dialog: nothing written, nothing logged, the folder kept.
    s.dialog().initDir = "/start";
    EXPECT_EQ(run("", "Balmora"), CommandResult::Cancelled);
    EXPECT_EQ(s.dialog().initDir, "/start");
    // The file is asked for first and the cell text second, so a cancelled dialog means no prompt.
    EXPECT_TRUE(h.input.prompts.empty());
    // An empty cell text: the chosen file is left as it was.
    EXPECT_EQ(run(existing, "", {false, true, false, false}), CommandResult::Cancelled);
    // The old content survives because the output is not opened for writing until a cell text has
    // been given.
    EXPECT_EQ(readBytes(existing), "keep me");
    EXPECT_EQ(h.lines.size(), lines);
    // The folder is remembered once a file has been chosen, even though the command was then
    // cancelled at the prompt.
    EXPECT_EQ(s.dialog().initDir, dir.path().string());
    ASSERT_EQ(h.input.prompts.size(), 1u);
    EXPECT_EQ(h.input.prompts[0], "Enter any part of cell name:\r\n\r\nNOTE: Case sensitive");

    ASSERT_EQ(h.dialog.seen.size(), 2u);
    EXPECT_TRUE(h.dialog.seen[0].save);
    EXPECT_EQ(h.dialog.seen[0].flags, 6u);
    EXPECT_EQ(h.dialog.seen[0].preselected, "");
    EXPECT_EQ(h.dialog.seen[0].filter, "Text Files (*.txt)|*.txt|All Files (*.*)| *.*");
    EXPECT_EQ(h.dialog.seen[0].defaultExt, ".txt");
    EXPECT_EQ(h.dialog.seen[0].filterIndex, 1);  // another list than the last dialog's
    EXPECT_EQ(h.dialog.seen[1].filter, "HTML files (*.htm, *.html)|*.htm;*.html|All Files (*.*)| *.*");
    EXPECT_EQ(h.dialog.seen[1].defaultExt, ".html");
    EXPECT_EQ(h.dialog.seen[1].filterIndex, 1);
}

TEST_F(NpcListTest, NoNpcListedWritesTheHeadingAndTotal) {
    load(kPlugin);
    struct Case {
        NpcListControls controls;
        std::string expected;
    };
    // Plain text has no legend, so the total is the whole file. For phpBB the expected start is
    // kPhpBB up to its first cell heading, which is exactly the legend.
    for (const Case& c : {Case{{true, false, false, false}, "Total NPCs: 0"},
                          Case{{false, false, true, false}, kPhpBB.substr(0, kPhpBB.find("Balmora,")) + "Total NPCs: 0"}}) {
        // Balmora Hut matches but places no NPC of this file.
        EXPECT_EQ(run(dir.at("none.txt"), "Hut", c.controls), CommandResult::NothingFound);
        // The file is written although the result is NothingFound; that result does not mean the
        // output was left alone.
        EXPECT_EQ(readBytes(dir.at("none.txt")), c.expected);
        EXPECT_EQ(h.lines.back(), "-No NPCs found in given cell in \"Plugin.esp\"");
    }
    run(dir.at("none.htm"), "Hut", {false, true, false, false});
    EXPECT_TRUE(readBytes(dir.at("none.htm")).ends_with("<br>\r\n<br>\r\n<br>Total NPCs: 0\r\n</body>\r\n</html>"));
}

TEST_F(NpcListTest, FailuresAreReported) {
    load(kPlugin);
    struct Case {
        std::string path;
        const char* message;
    };
    // Two points of failure: a missing folder makes opening the file fail, whereas /dev/full, a
    // Linux device, opens normally and refuses the data with "no space left". The second case is
    // added where the device exists.
    std::vector<Case> cases = {{dir.at("no such folder/list.txt"), "#2: No such file or directory."}};
    if (std::filesystem::exists("/dev/full")) cases.push_back({"/dev/full", "#28: No space left on device."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        h.messages.shown.clear();
        EXPECT_EQ(run(c.path, "Balmora"), CommandResult::Failed);
        ASSERT_EQ(h.messages.shown.size(), 1u);
        EXPECT_EQ(h.messages.shown[0].text, std::string("Vornik has encountered an error number ") + c.message);
        EXPECT_EQ(h.messages.shown[0].title, "Vornik");
        // Guards the index size() - 2 below, which would wrap round with fewer than two lines.
        ASSERT_GE(h.lines.size(), 2u);
        EXPECT_EQ(h.lines[h.lines.size() - 2], "-An error occured during NPC listing. The list may be incomplete.");
        // rfind from position 0 can match at the very start alone, so this checks the beginning of
        // the line and leaves the path and the rest open.
        EXPECT_EQ(h.lines.back().rfind("-Could not write \"", 0), 0u) << h.lines.back();
    }
}

TEST(NpcListCli, WritesTheListAndChecksItsArguments) {
    TempDir dir;
    std::string in = dir.write("Plugin.esp", kPlugin);
    // Keeps the exit status and drops the rest of the result; what was written is checked by
    // reading the files back.
    auto run = [](std::vector<std::string> args) { return runCli(std::move(args)).status; };
    // No --format is given, so this also fixes plain text as the default.
    EXPECT_EQ(run({"npc-list", in, dir.at("a.txt"), "--cell", "Balmora"}), 0);
    EXPECT_EQ(readBytes(dir.at("a.txt")), kText);
    EXPECT_EQ(run({"npc-list", in, dir.at("b.txt"), "--cell", "Balmora", "--format", "phpbb"}), 0);
    EXPECT_EQ(readBytes(dir.at("b.txt")), kPhpBB);
    EXPECT_EQ(run({"npc-list", in, dir.at("c.htm"), "--cell", "Guild", "--format", "html", "--clones"}), 0);
    EXPECT_NE(readBytes(dir.at("c.htm")).find("Imperial Guard"), std::string::npos);
    // Balmora Hut lists nobody, which the command itself reports as NothingFound, yet the exit
    // status is 0, as for a full list.
    EXPECT_EQ(run({"npc-list", in, dir.at("d.txt"), "--cell", "Hut"}), 0);  // no NPC: still a list
    // An empty cell text is a well-formed command line that yields no list, status 1. An unknown
    // format or a missing --cell is a usage error, status 2.
    EXPECT_EQ(run({"npc-list", in, dir.at("e.txt"), "--cell", ""}), 1);
    EXPECT_EQ(run({"npc-list", in, dir.at("e.txt"), "--cell", "x", "--format", "pdf"}), 2);
    EXPECT_EQ(run({"npc-list", in, dir.at("e.txt")}), 2);
}

}  // namespace
}  // namespace vornik
