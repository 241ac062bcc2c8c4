// A data file that another program changes while Vornik holds it mapped: nothing ends the
// program. A command whose input changed fails and writes nothing, saying so; a change the read
// lease holds back (the bytes are copied first) leaves the command's result as it would have been.

#include <gtest/gtest.h>

// Leases, forks and SIGBUS: Linux only.
#if defined(__linux__)

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "app/cleanup_command.hpp"
#include "app/dialogue_commands.hpp"
#include "app/messages.hpp"
#include "app/npc_list_command.hpp"
#include "dialogue_fixture.hpp"
#include "platform/file_image.hpp"
#include "app/header_command.hpp"
#include "tools/dump.hpp"
#include "tools/tails.hpp"

namespace vornik {
namespace {
using namespace test;

// What another program does to the file.
enum class Change {
    OpenedWithTrunc,  // open(O_RDONLY | O_TRUNC): cut to nothing, and no lease is broken
    Rewritten,        // opened for writing, cut and written anew with other bytes
    Cut,              // truncate(2) to half its size
    AppendedTo,       // opened for appending, and more written
};

const char* nameOf(Change c) {
    switch (c) {
        case Change::OpenedWithTrunc: return "opened for reading with O_TRUNC";
        case Change::Rewritten: return "rewritten";
        case Change::Cut: return "cut";
        case Change::AppendedTo: return "appended to";
    }
    return "";
}

// Does the change from a process of its own, as another program would, and waits for it.
void change(const std::string& path, Change c) {
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = false;
        const std::string other(size, 'x');
        switch (c) {
            case Change::OpenedWithTrunc: ok = ::open(path.c_str(), O_RDONLY | O_TRUNC) >= 0; break;
            case Change::Rewritten: {
                const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
                ok = fd >= 0 && ::write(fd, other.data(), other.size()) == static_cast<ssize_t>(other.size());
                break;
            }
            case Change::Cut: ok = ::truncate(path.c_str(), static_cast<off_t>(size / 2)) == 0; break;
            case Change::AppendedTo: {
                const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
                ok = fd >= 0 && ::write(fd, "more", 4) == 4;
                break;
            }
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << nameOf(c);
}

// A plugin of about 4.5 MB, mapped when it is opened: a topic of 8,000 responses (one of them a
// loop), an NPC placed in a cell, a setting with a part Vornik does not decode, and in the
// middle a record of an unknown type.
Bytes largePlugin() {
    Bytes body = record("NPC_", {sub("NAME", z("n")), sub("FNAM", z("Nerevar"))});
    body += record("CELL", {sub("NAME", z("Town")), sub("DATA", cat({u32(1), i32(0), i32(0)})), sub("FRMR", u32(1)),
                            sub("NAME", z("n"))});
    body += record("GMST", {sub("NAME", z("sX")), sub("STRV", "text"), sub("ZZZZ", "kept as it is")});
    body += record("DIAL", {sub("NAME", z("Greeting")), sub("DATA", Bytes(1, '\0'))});
    body += infoRecord({"loop", "Pick one.", "n", "Choice \"A\" 1", {choiceCondition(1)}});
    std::uint32_t records = 5;
    for (int i = 0; i < 8000; ++i, ++records) {
        if (i == 4000) {
            body += record("ZZZZ", {sub("DATA", "unknown")});
            ++records;
        }
        body += infoRecord({"r" + std::to_string(i), "a response ,  with  room for the clean-up " + Bytes(500, 'w'), "n"});
    }
    return tes3(records) + body;
}

// A command, run on a session that has opened the file: what it wrote or printed, or nothing
// when it failed.
struct Command {
    const char* name;
    std::function<std::optional<Bytes>(DialogueHarness& h, const std::string& out, const std::string& text)> run;
};

std::optional<Bytes> written(bool ok, const std::string& out) {
    return ok ? std::optional<Bytes>(readBytes(out)) : std::nullopt;
}

const Command kCommands[] = {
    {"convert", [](DialogueHarness& h, const std::string& out, const std::string&) {
         return written(h.session.saveAsPath(out), out);
     }},
    {"export-dialogue", [](DialogueHarness& h, const std::string& out, const std::string&) {
         return written(exportDialogueTo(h.session, out) == CommandResult::Done, out);
     }},
    {"import-dialogue", [](DialogueHarness& h, const std::string& out, const std::string& text) {
         const CommandResult r =
             importDialogueFrom(h.session, ImportRequest{text, YesNoPolicy::No, OverLongPolicy::Leave});
         return written(r == CommandResult::Done && h.session.saveAsPath(out), out);
     }},
    {"morrowindize", [](DialogueHarness& h, const std::string& out, const std::string&) {
         h.session.cleanup.FixQuoteSpaces = true;
         h.session.cleanup.CapitalizeSentences = true;
         return written(morrowindize(h.session, OverLongPolicy::Leave) == CommandResult::Done &&
                            h.session.saveAsPath(out),
                        out);
     }},
    {"npc-list", [](DialogueHarness& h, const std::string& out, const std::string&) {
         return written(listNpcs(h.session, NpcListControls{}, NpcListRequest{out, "Town"}) == CommandResult::Done, out);
     }},
    // The command line prints what these find, once the data file has been checked.
    {"loops", [](DialogueHarness& h, const std::string&, const std::string&) -> std::optional<Bytes> {
         if (detectLoops(h.session) != CommandResult::Done || h.session.inputChanged()) return std::nullopt;
         Bytes printed;
         for (const auto& f : h.choiceEditor.shown) printed += f.topic + "\t" + f.responseId + "\t" + f.text + "\n";
         return printed;
     }},
    {"tails", [](DialogueHarness& h, const std::string&, const std::string&) -> std::optional<Bytes> {
         const auto tails = undecodedTails(h.session.store);
         if (h.session.inputChanged()) return std::nullopt;
         Bytes printed;
         for (const auto& t : tails) printed += t.id + "\t" + std::to_string(t.bytes) + "\t" + t.firstTag + "\n";
         return printed;
     }},
    {"dump", [](DialogueHarness& h, const std::string&, const std::string&) -> std::optional<Bytes> {
         Bytes printed;
         dumpRecords(h.session.store, DumpOptions{}, [&](std::string_view piece) {
             printed += piece;
             return true;
         });
         if (h.session.inputChanged()) return std::nullopt;
         return printed;
     }},
};

class ChangedInput : public ::testing::Test {
protected:
    void SetUp() override {
        input_ = dir_.write("Input.esp", largePlugin());
        platform::FileImage probe;
        ASSERT_EQ(platform::loadFileImage(input_, probe), platform::ImageStatus::Loaded);
        if (!probe.mapped) GTEST_SKIP() << "no read lease can be taken on files here, so nothing is mapped";
        // The dialogue text file the import reads: the export of the file as it is.
        DialogueHarness h;
        ASSERT_TRUE(h.session.openPath(openRequest()));
        text_ = dir_.at("dialogue.txt");
        ASSERT_EQ(exportDialogueTo(h.session, text_), CommandResult::Done);
    }
    OpenRequest openRequest() const { return {input_, everyArray(), UnknownRecordAnswer::KeepAll}; }
    // Writes the plugin afresh, as it was before any change.
    void restore() { dir_.write("Input.esp", largePlugin()); }

    TempDir dir_;
    std::string input_, text_;
};

std::string changedLine(const std::string& path) {
    return "-" + path + ": The file was changed by another program while being read.";
}

TEST_F(ChangedInput, EveryCommandFailsCleanlyOrGivesWhatTheFileHeld) {
    int run = 0;
    for (const Command& command : kCommands) {
        // What the command gives on the file left alone.
        std::optional<Bytes> expected;
        {
            restore();
            DialogueHarness h;
            ASSERT_TRUE(h.session.openPath(openRequest()));
            expected = command.run(h, dir_.at("reference.out"), text_);
            ASSERT_TRUE(expected) << command.name;
        }
        for (Change c : {Change::OpenedWithTrunc, Change::Rewritten, Change::Cut, Change::AppendedTo}) {
            SCOPED_TRACE(std::string(command.name) + ", the file " + nameOf(c));
            restore();
            DialogueHarness h;
            ASSERT_TRUE(h.session.openPath(openRequest()));
            change(input_, c);
            const std::string out = dir_.at("out" + std::to_string(++run));
            const std::optional<Bytes> got = command.run(h, out, text_);
            if (c == Change::OpenedWithTrunc) {
                // Nothing held the other program back: the pages it took read as zeros.
                EXPECT_FALSE(got);
                EXPECT_FALSE(std::filesystem::exists(out));
                // vornik-cli itself says it after the commands that print what they find.
                if (!std::set<std::string>{"loops", "tails", "dump"}.contains(command.name)) {
                    ASSERT_FALSE(h.messages.shown.empty());
                    EXPECT_EQ(h.messages.shown.back().text, messages::changedWhileReadMessage("Input.esp"));
                    EXPECT_EQ(h.last(), changedLine(input_));
                }
            } else {
                // The lease held it back until the bytes were copied.
                ASSERT_TRUE(got);
                EXPECT_TRUE(*got == *expected);
            }
        }
    }
}

// The header command writes every byte after the header from the file's image: a change the
// lease does not hold back refuses the patch, one it holds back leaves the patch as it would be.
TEST_F(ChangedInput, AHeaderPatchWritesNothingOfAChangedFile) {
    HeaderEdit edit;
    edit.author = "Someone else";
    std::optional<Bytes> expected;
    for (std::optional<Change> c : {std::optional<Change>(), std::optional(Change::OpenedWithTrunc),
                                    std::optional(Change::Rewritten), std::optional(Change::AppendedTo)}) {
        SCOPED_TRACE(c ? nameOf(*c) : "unchanged");
        restore();
        DialogueHarness h;
        const std::optional<HeaderFile> file = readHeaderFile(h.session, input_);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->image.mapped);
        if (c) change(input_, *c);
        const std::string out = dir_.at(c ? std::string("patched-") + nameOf(*c) + ".esp" : "patched.esp");
        PluginHeader written;
        const bool patched = writePatchedHeader(h.session, *file, edit, out, written);
        if (!c) {
            ASSERT_TRUE(patched);
            expected = readBytes(out);
        } else if (*c == Change::OpenedWithTrunc) {
            EXPECT_FALSE(patched);
            EXPECT_FALSE(std::filesystem::exists(out));
            EXPECT_EQ(h.messages.shown.back().text,
                      messages::changedWhileReadMessage("Input.esp") + " Nothing has been written.");
        } else {
            ASSERT_TRUE(patched);
            EXPECT_TRUE(readBytes(out) == *expected);
        }
    }
}

// The file changes while it is read: at the question about the unknown record in its middle.
TEST_F(ChangedInput, AChangeDuringTheReadFailsTheOpenOrIsHeldBack) {
    struct Changing : platform::ScriptedMessageBox {
        std::function<void()> atQuestion;
        platform::Answer show(std::string_view text, std::string_view title, platform::Buttons buttons,
                              platform::Icon icon) override {
            if (buttons == platform::Buttons::YesNoCancel && atQuestion) {
                atQuestion();
                atQuestion = nullptr;
            }
            return ScriptedMessageBox::show(text, title, buttons, icon);
        }
    };
    RecordStore expected;
    {
        DialogueHarness h;
        ASSERT_TRUE(h.session.openPath(openRequest()));
        expected = h.session.store;
    }
    for (Change c : {Change::OpenedWithTrunc, Change::Rewritten, Change::Cut, Change::AppendedTo}) {
        SCOPED_TRACE(nameOf(c));
        restore();
        Changing box;
        platform::ScriptedInputBox input;
        platform::ScriptedFileDialog dialog;
        platform::ScriptedTicks ticks;
        Session s(Platform{box, input, dialog, ticks});
        std::vector<std::string> lines;
        s.log.onAppend = [&](std::string_view l) { lines.emplace_back(l); };
        box.atQuestion = [&] { change(input_, c); };
        box.answers = {platform::Answer::Cancel};  // Yes To All
        const bool read = s.openPath(OpenRequest{input_, everyArray(), UnknownRecordAnswer::Ask});
        if (c == Change::OpenedWithTrunc) {
            EXPECT_FALSE(read);
            EXPECT_FALSE(s.fileLoaded());
            EXPECT_EQ(box.shown.back().text, messages::changedWhileReadMessage("Input.esp"));
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[1], "-Failed reading \"Input.esp\".");
            EXPECT_EQ(lines[2], changedLine(input_));
        } else {
            EXPECT_TRUE(read);
            EXPECT_TRUE(s.store == expected);
        }
    }
}

// The window keeps its own copy of a file's bytes: it holds no lease, so another program may
// open the file for writing without waiting, and nothing it does reaches the records.
TEST_F(ChangedInput, TheWindowHoldsNoLease) {
    for (bool mapFiles : {true, false}) {
        SCOPED_TRACE(mapFiles ? "mapped" : "read");
        restore();
        DialogueHarness h;
        h.session.platform().mapFiles = mapFiles;
        ASSERT_TRUE(h.session.openPath(openRequest()));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(::open(input_.c_str(), O_WRONLY | O_NONBLOCK) >= 0 ? 0 : errno == EWOULDBLOCK ? 2 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(WEXITSTATUS(status), mapFiles ? 2 : 0);
        if (mapFiles) continue;
        change(input_, Change::OpenedWithTrunc);
        EXPECT_FALSE(h.session.inputChanged());
        EXPECT_TRUE(h.session.saveAsPath(dir_.at("saved.esp")));
    }
}

// Sets /proc/sys/fs/lease-break-time for the test and puts the old value back.
class ShortLeaseBreak {
public:
    ShortLeaseBreak() {
        std::ifstream in(kPath);
        if (!(in >> old_)) return;
        std::ofstream out(kPath);
        set_ = static_cast<bool>(out << 1 << '\n') && (out.close(), !out.fail());
    }
    ~ShortLeaseBreak() {
        if (set_) std::ofstream(kPath) << old_ << '\n';
    }
    bool set() const { return set_; }

private:
    static constexpr const char* kPath = "/proc/sys/fs/lease-break-time";
    int old_ = 45;
    bool set_ = false;
};

// Stopped while it holds the file (Ctrl+Z, a debugger): the system breaks the lease after its
// time and lets another program cut the file; once continued, the program copies what is left
// and the save fails cleanly.
TEST_F(ChangedInput, AProgramStoppedWhileTheFileIsCutGoesOnAndSavesNothing) {
    ShortLeaseBreak shortBreak;
    if (!shortBreak.set()) GTEST_SKIP() << "the lease-break time cannot be set here (it needs root)";
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const std::string out = dir_.at("saved.esp");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        DialogueHarness h;
        if (!h.session.openPath(openRequest())) ::_exit(3);
        char b = 0;
        if (::write(ready[1], &b, 1) != 1) ::_exit(4);
        // The lease's break signal arrives once the child goes on, and may cut the wait short.
        ssize_t n = 0;
        do n = ::read(go[0], &b, 1);
        while (n < 0 && errno == EINTR);
        if (n != 1) ::_exit(4);
        const bool saved = h.session.saveAsPath(out);
        ::_exit(!saved && h.last() == changedLine(input_) ? 1 : saved ? 0 : 5);
    }
    // Each end stays with one side only; a child left behind by a failed check is ended.
    ::close(ready[1]);
    ::close(go[0]);
    struct Reaper {
        pid_t pid;
        bool reaped = false;
        ~Reaper() {
            if (!reaped) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{child};
    char b = 0;
    ASSERT_EQ(::read(ready[0], &b, 1), 1);
    ASSERT_EQ(::kill(child, SIGSTOP), 0);
    // Waits for the lease-break time, then goes through.
    const int fd = ::open(input_.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::kill(child, SIGCONT), 0);
    // A child that ended early is seen in its status below, not as this process's SIGPIPE.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    const ssize_t sent = ::write(go[1], &b, 1);
    ::sigaction(SIGPIPE, &before, nullptr);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    reaper.reaped = true;
    ::close(ready[0]);
    ::close(go[1]);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace vornik

#endif
