// The file commands of the main window, run on scripted services: their log lines, states and
// the shared dialog's settings.

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <filesystem>

#include "app/messages.hpp"
#include "fixture.hpp"

namespace vornik {
namespace {
using namespace test;
using platform::Answer;

// Drives a Session through a Harness whose message box, file dialog and clock are scripted: a test
// queues the answers, runs a command, then compares the log lines, the boxes shown, the store and
// the bytes on disk. GoogleTest builds the fixture anew for each test, so folder, log and answers
// start fresh. Answers have to be queued before the command that asks for them. The tests near the
// end leave the fixture aside and check the log's length, the seconds format and the count panel's
// labels directly.
struct SessionTest : ::testing::Test {
    TempDir dir;
    Harness h;
    // Refers into h, so h has to be declared first: members are initialised in the order of their
    // declaration.
    Session& s = h.session;
    // Gives an empty text when nothing is logged, so that a comparison fails plainly where back()
    // on an empty vector would be undefined.
    std::string last() const { return h.lines.empty() ? "" : h.lines.back(); }
};

const Bytes kUnknown = record("ZZZZ", {sub("DATA", "x")});

TEST_F(SessionTest, OpenLogsTheRecordsReadAndTheHeadersCount) {
    struct Case {
        std::uint32_t headerSays;
        std::string tail;
    };
    // The header's count leaves out the TES3 record, the log's includes it: a header that says 2
    // agrees with the 3 records read, and 200 brings the added sentence.
    for (Case c : {Case{2, " seconds."}, Case{200, " seconds. File should contain 200 record(s)."}}) {
        std::string path = dir.write("Plugin.esp", file({tes3(c.headerSays), kUnknown, kUnknown}));
        // Cancel means Yes To All here, so one queued answer covers both unknown records.
        h.messages.answers = {Answer::Cancel};
        h.dialog.answers = {path};
        s.open();
        ASSERT_GE(h.lines.size(), 2u);
        // Counted from the end, because both passes of the loop log into the same h.lines.
        EXPECT_EQ(h.lines[h.lines.size() - 2], "-Reading \"Plugin.esp\"...");
        EXPECT_EQ(last(), "-Read 3 records from \"Plugin.esp\" successfully in 0.000" + c.tail);
    }
    EXPECT_TRUE(s.fileLoaded());
    EXPECT_EQ(s.CurrentFile, dir.at("Plugin.esp"));
    EXPECT_EQ(s.counts()[kTotalLabel], 3u);
    EXPECT_EQ(s.counts()[kUnknownLabel], 2u);
    EXPECT_EQ(s.counts()[41], 1u);  // TES3
    // The dialog was set for opening data files, then its file name and filter emptied.
    const auto& seen = h.dialog.seen.back();
    EXPECT_EQ(seen.flags, 4100u);
    // The literal is 24 characters long; what follows it in the filter is left open.
    EXPECT_EQ(seen.filter.substr(0, 24), "Elder Scrolls Data File ");
    EXPECT_EQ(seen.title, "Open");
    EXPECT_FALSE(seen.save);
    EXPECT_TRUE(s.dialog().preselected.empty());
    EXPECT_EQ(s.dialog().initDir, dir.path().string());
}

// A read that fails, whatever the reason, leaves the file loaded before as it was, with its
// changes; with nothing loaded, nothing is. The message names the reason as the log does.
TEST_F(SessionTest, AFailedOpenKeepsWhatWasLoaded) {
    // A folder without a plugin's extension and one with it. "Data Files" has to give the folder
    // message and not kInvalidName, as notes.txt does, so the folder check must win over the check
    // of the name.
    std::filesystem::create_directory(dir.path() / "Data Files");
    std::filesystem::create_directory(dir.path() / "Folder.esp");
    struct Case {
        std::string path;
        std::vector<Answer> answers;  // to the unknown-record question
        // Empty where no OK box is expected: stopping at the unknown-record question is the user's
        // own choice and needs no explanation.
        std::string message;          // the message box
        std::vector<std::string> lines;  // the log after "-Reading ..."
    };
    const std::string text = dir.write("Text.esp", "hello, this is a text file\r\n");
    const Case cases[] = {
        {dir.write("notes.txt", "x"), {}, messages::kInvalidName, {"-Failed reading \"notes.txt\"."}},
        {dir.write("b.esp", file({tes3(1), kUnknown})), {Answer::No}, "", {"-Failed reading \"b.esp\"."}},
        {dir.write("Empty.esp", ""), {}, "The file is empty: it holds no records.",
         {"-Failed reading \"Empty.esp\".", "-" + dir.at("Empty.esp") + ": The file is empty: it holds no records."}},
        {text, {}, "The file could not be read: This is not a Morrowind data file: it does not begin with a TES3 record.",
         {"-Failed reading \"Text.esp\".",
          "-" + text + ": This is not a Morrowind data file: it does not begin with a TES3 record."}},
        {dir.at("Gone.esp"), {}, "The file could not be opened: No such file or directory.",
         {"-Failed reading \"Gone.esp\".", "-" + dir.at("Gone.esp") + ": No such file or directory."}},
        {dir.at("Data Files"), {}, "The selected file is a folder.",
         {"-Failed reading \"Data Files\".", "-" + dir.at("Data Files") + ": Is a directory."}},
        {dir.at("Folder.esp"), {}, "The selected file is a folder.",
         {"-Failed reading \"Folder.esp\".", "-" + dir.at("Folder.esp") + ": Is a directory."}},
    };
    const std::string good = dir.write("a.esp", file({tes3(1), kUnknown}));
    for (bool loaded : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path + (loaded ? ", with a file loaded" : ""));
            // A new harness for each case, so that neither the log nor a loaded file carries over
            // from the case before.
            Harness fresh;
            Session& t = fresh.session;
            if (loaded) {
                fresh.messages.answers = {Answer::Cancel};
                ASSERT_TRUE(t.openPath(good));
                // Changes the store behind the session's back. Were the failed open to read a.esp
                // again from disk, this text would be lost and the comparison with before would
                // fail.
                t.store.Unknown.front().data = SharedBytes(std::string_view("an unsaved change"));
            }
            const RecordStore before = t.store;
            const auto counts = t.counts();
            // Drops the lines and the question that loading a.esp left, so that what follows
            // belongs to the failed open alone.
            fresh.lines.clear();
            fresh.messages.shown.clear();
            fresh.messages.answers.assign(c.answers.begin(), c.answers.end());
            EXPECT_FALSE(t.openPath(c.path));
            ASSERT_FALSE(fresh.lines.empty());
            // Skips the "-Reading" line. The assertion above is needed first, as begin() + 1 is
            // undefined on an empty vector.
            EXPECT_EQ(std::vector<std::string>(fresh.lines.begin() + 1, fresh.lines.end()), c.lines);
            std::vector<std::string> shown;
            // The harness records questions too; for b.esp the unknown-record question is among
            // them, and its Yes, No and Cancel buttons keep it out of this list.
            for (const auto& m : fresh.messages.shown)
                if (m.buttons == platform::Buttons::OK) shown.push_back(m.text);
            EXPECT_EQ(shown, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
            EXPECT_EQ(t.fileLoaded(), loaded);
            EXPECT_EQ(t.CurrentFile, loaded ? good : "");
            EXPECT_TRUE(t.store == before);
            EXPECT_EQ(t.counts(), counts);
        }
    }
}

TEST_F(SessionTest, QuestionsAnsweredByPolicyAreShownButNotAsked) {
    // No answer is queued: a question asked through the message box would fail the test.
    const std::string plugin = dir.write("a.esp", file({tes3(2), kUnknown, kUnknown}));
    struct OpenCase {
        UnknownRecordAnswer policy;
        bool read;
    };
    // Both policies show one box for the two unknown records: KeepAll settles the second with the
    // first, and Stop never reaches the second.
    for (const OpenCase& c : {OpenCase{UnknownRecordAnswer::KeepAll, true}, OpenCase{UnknownRecordAnswer::Stop, false}}) {
        h.messages.shown.clear();
        EXPECT_EQ(s.openPath(OpenRequest{plugin, everyArray(), c.policy}), c.read);
        ASSERT_EQ(h.messages.shown.size(), 1u);  // Yes To All, or stopped, at the first
        EXPECT_EQ(h.messages.shown[0].buttons, platform::Buttons::OK);
        EXPECT_TRUE(h.messages.shown[0].text.starts_with("Unknown record encountered"));
    }
    // The saves need a loaded file, and the last case above was a read that failed.
    ASSERT_TRUE(s.openPath(OpenRequest{plugin, everyArray(), UnknownRecordAnswer::KeepAll}));
    struct SaveCase {
        YesNoPolicy policy;
        bool written;
    };
    for (const SaveCase& c : {SaveCase{YesNoPolicy::Yes, true}, SaveCase{YesNoPolicy::No, false}}) {
        h.messages.shown.clear();
        // Each case has its own target, so that the file written under Yes cannot be mistaken for
        // one written under No.
        const std::string target = dir.path().string() + (c.written ? "/yes.ess" : "/no.ess");
        EXPECT_EQ(s.saveAsPath(SaveRequest{target, c.policy}), c.written);
        EXPECT_EQ(std::filesystem::exists(target), c.written);
        ASSERT_EQ(h.messages.shown.size(), 1u);
        EXPECT_TRUE(h.messages.shown[0].text.starts_with("Writing ESS files"));
    }
}

TEST_F(SessionTest, OpenAsksAboutUnknownRecordsAndShowsWhyAReadFailed) {
    // A 1,000-byte TES3 record (16-byte header and 984 bytes of data) puts the next record at 1000.
    Bytes padded = record("TES3", {hedr(2), sub("ZPAD", Bytes(984 - 308 - 8, 'p'))});
    // The clock does not advance by itself; the message box is given the clock and a delay of 5000
    // a box, so two questions would show as ten seconds if they were counted.
    h.ticks.step = 0;
    h.messages.clock = &h.ticks.time;
    h.messages.delay = 5000;
    // Yes goes on past one record only, so two unknown records take two answers.
    h.messages.answers = {Answer::Yes, Answer::Yes};
    ASSERT_TRUE(s.openPath(dir.write("a.esp", file({padded, kUnknown, kUnknown}))));
    ASSERT_EQ(h.messages.shown.size(), 2u);
    EXPECT_EQ(h.messages.shown[0].text,
              "Unknown record encountered at address: 1000.\r\nContinue reading? Cancel is Yes To All.\r\nRecord "
              "Name: \"ZZZZ\"");
    EXPECT_EQ(h.messages.shown[0].title, "Vornik");
    EXPECT_EQ(h.messages.shown[0].buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(h.messages.shown[0].icon, platform::Icon::None);
    // The time of the prompts is not counted.
    EXPECT_EQ(last(), "-Read 3 records from \"a.esp\" successfully in 0.000 seconds.");

    struct Case {
        std::string name;
        Bytes image;
        std::string message;
    };
    // In cut.esp the TES3 record takes 16 + 308 = 324 bytes, which is the offset reported. Three
    // bytes of the next header follow, and the message shows the tag filled up to four with a zero
    // byte.
    Case cases[] = {
        {"notes.txt", "x", messages::kInvalidName},
        {"cut.esp", file({tes3(0)}) + Bytes("CEL"),
         "The file \"cut.esp\" could not be read: the file ends inside a record header (at byte offset 324 in the "
         "record \"CEL" +
             Bytes(1, '\0') + "\")."},
    };
    for (const Case& c : cases) {
        h.messages.shown.clear();
        EXPECT_FALSE(s.openPath(dir.write(c.name, c.image)));
        ASSERT_EQ(h.messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(h.messages.shown[0].text, c.message);
        EXPECT_EQ(h.messages.shown[0].title, "Vornik");
        EXPECT_EQ(h.messages.shown[0].buttons, platform::Buttons::OK);
    }
}

TEST_F(SessionTest, CancelledDialogsDoNothing) {
    // A name of nothing but spaces counts as a cancelled dialog, just as the empty one below does.
    h.dialog.answers = {"  "};
    s.open();
    h.dialog.answers = {""};
    s.saveAs();
    EXPECT_TRUE(h.lines.empty());
    EXPECT_TRUE(s.dialog().initDir.empty());
}

TEST_F(SessionTest, SaveAndSaveAsLogWhatTheyWrote) {
    h.messages.answers = {Answer::Cancel};
    ASSERT_TRUE(s.openPath(dir.write("a.esp", file({tes3(1), kUnknown}))));
    h.messages.answers.clear();
    h.dialog.answers = {dir.at("b.esm")};
    s.saveAs();
    EXPECT_EQ(h.dialog.seen.back().filterIndex, 2);
    EXPECT_EQ(h.dialog.seen.back().flags, 2u);
    EXPECT_EQ(h.dialog.seen.back().title, "Save As");
    EXPECT_TRUE(h.dialog.seen.back().save);
    EXPECT_EQ(h.lines[h.lines.size() - 2], "-Writing \"b.esm\"...");
    // The log counts the TES3 record as well, hence 2 here against the 1 in the header of the file
    // written.
    EXPECT_EQ(last(), "-Finished writing \"b.esm\" in 0.000 seconds. 2 records have been written.");
    // The third argument is the header's file type: saved as .esm, the file carries 1, though the
    // plugin read did not ask for it.
    EXPECT_EQ(readBytes(dir.at("b.esm")), file({tes3(1, {}, 1), kUnknown}));
    // Save writes to the file chosen in Save As.
    ASSERT_TRUE(s.save());
    EXPECT_EQ(last(), "-Finished writing \"b.esm\" in 0.000 seconds. 2 records have been written.");
    s.close();
    EXPECT_EQ(last(), "-Closed \"b.esm\" successfully.");
    EXPECT_FALSE(s.fileLoaded());
    EXPECT_TRUE(s.CurrentFile.empty());
}

TEST_F(SessionTest, OpenMWContentFilesOpenAndSave) {
    const std::string entry = "|OpenMW Content Files (*.omwaddon;*.omwgame)|*.omwaddon;*.omwgame";
    auto endsWithEntry = [&](const std::string& filter) {
        // The size is compared first because the unsigned subtraction would wrap on a shorter
        // filter; the strict comparison also demands that other entries come before this one.
        return filter.size() > entry.size() && filter.compare(filter.size() - entry.size(), entry.size(), entry) == 0;
    };
    h.dialog.answers = {dir.write("Mod.omwaddon", file({tes3(0)}))};
    s.open();
    ASSERT_TRUE(s.fileLoaded());
    EXPECT_TRUE(endsWithEntry(h.dialog.seen.back().filter));
    // The extension in capitals is accepted, and the header gets the file type 1 that an .esm
    // gets.
    h.dialog.answers = {dir.at("Game.OMWGAME")};
    s.saveAs();
    EXPECT_TRUE(endsWithEntry(h.dialog.seen.back().filter));
    EXPECT_EQ(h.dialog.seen.back().filterIndex, 2);
    EXPECT_EQ(readBytes(dir.at("Game.OMWGAME")), file({tes3(0, {}, 1)}));
}

// A Save As that writes nothing leaves nothing behind and keeps the current file, so that the
// next Save goes where the last good one went.
TEST_F(SessionTest, AFailedSaveAsKeepsTheCurrentFile) {
    const std::string a = dir.write("a.esp", file({tes3(0)}));
    ASSERT_TRUE(s.openPath(a));
    h.messages.answers = {Answer::No};
    EXPECT_FALSE(s.saveAsPath(dir.at("new.ess")));  // declined at the savegame warning
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text,
              "Writing ESS files is not fully supported right now. Doing so is very likely to produce an unusable "
              "file. Are you sure you want to continue?");
    EXPECT_EQ(h.messages.shown[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(last(), "-Nothing has been written.");
    EXPECT_EQ(h.lines[h.lines.size() - 2], "-Writing \"new.ess\"...");
    EXPECT_FALSE(std::filesystem::exists(dir.at("new.ess")));
    // The second way to fail: the folder does not exist. CurrentFile is compared after both
    // failures, and the save below must still reach a.esp.
    EXPECT_FALSE(s.saveAsPath(dir.at("no such folder/b.esp")));
    EXPECT_EQ(s.CurrentFile, a);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(last(), "-Finished writing \"a.esp\" in 0.000 seconds. 1 records have been written.");
}

TEST_F(SessionTest, ExitEmptiesEveryArray) {
    ASSERT_TRUE(s.openPath(dir.write("a.esp", file({tes3(0)}))));
    s.exit();
    EXPECT_TRUE(s.store.TES3.empty());
    EXPECT_FALSE(s.store.hasSpareSlots());
}

TEST(Log, KeepsTheSixNewestLines) {
    Log log;
    // Seven lines go in and the first falls out; in the text each line, the last included, ends in
    // CR LF.
    for (int i = 1; i <= 7; ++i) log.append("-line " + std::to_string(i));
    EXPECT_EQ(log.text(), "-line 2\r\n-line 3\r\n-line 4\r\n-line 5\r\n-line 6\r\n-line 7\r\n");
}

TEST_F(SessionTest, AnErrorThatEscapesACommandEndsOnlyTheCommand) {
    // The text of a standard exception is passed on in the message, while running out of memory
    // has a numbered message of its own.
    runCommand(s, [] { throw std::runtime_error("no such response"); });
    runCommand(s, [] { throw std::bad_alloc(); });
    bool ran = false;
    runCommand(s, [&] { ran = true; });
    EXPECT_TRUE(ran);
    // Two boxes for three commands: the one that succeeded shows none.
    ASSERT_EQ(h.messages.shown.size(), 2u);
    EXPECT_EQ(h.messages.shown[0].text, "The command could not be completed: no such response");
    EXPECT_EQ(h.messages.shown[1].text, "Vornik has encountered an error number #7: Out of memory.");
    for (const auto& m : h.messages.shown) {
        EXPECT_EQ(m.title, "Vornik");
        EXPECT_EQ(m.icon, platform::Icon::Critical);
    }
}

TEST(Session, SecondsHaveThreeDecimals) {
    // Pins the decimal separator to a point, which another locale could turn into a comma.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(Session::formatSeconds(0), "0.000");
    EXPECT_EQ(Session::formatSeconds(1234), "1.234");
    EXPECT_EQ(Session::formatSeconds(50), "0.050");
    EXPECT_EQ(Session::formatSeconds(61005), "61.005");
}

TEST(CountPanel, LabelsFollowThePanel) {
    EXPECT_EQ(countLabelCaption(0), "ACTI:");
    EXPECT_EQ(countLabelCaption(13), "DOOR:");
    EXPECT_EQ(countLabelCaption(28), "NPC_:");
    EXPECT_EQ(countLabelCaption(41), "TES3:");
    EXPECT_EQ(countLabelCaption(42), "WEAP:");
    EXPECT_EQ(countLabelCaption(43), "Unknown:");
    EXPECT_EQ(countLabelCaption(44), "Total:");
    EXPECT_EQ(countLabelCaption(45), "CNTC:");
    EXPECT_EQ(countLabelCaption(56), "STLN:");
    // Every array but the unknown one has exactly one label.
    std::set<ArrayId> shown;
    for (std::size_t i = 0; i < kCountLabels; ++i)
        if (i != kUnknownLabel && i != kTotalLabel) {
            // insert() reports false for an array already seen. With no repeats, the size checked
            // after the loop shows that no array is missing either.
            EXPECT_TRUE(shown.insert(countLabelArray(i)).second) << i;
        }
    EXPECT_EQ(shown.size(), kArrayCount - 1);
}

}  // namespace
}  // namespace vornik
