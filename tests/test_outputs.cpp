// The replacing writer every output goes through: a failure at any point leaves the old file byte
// for byte and no temporary behind; links are written through and kept; read-only targets are
// refused whoever runs the program; concurrent saves and killed processes never leave a mix.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <thread>

#include "cli_runner.hpp"
#include "dialogue_fixture.hpp"
#include "fixture.hpp"
#include "platform/files.hpp"
#include "store/file_reader.hpp"
#include "app/file_writing.hpp"

namespace vornik {
namespace {
using namespace test;
namespace fs = std::filesystem;

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The real writer, failing once n bytes have gone through (the first n reach the temporary).
class FailingSink : public platform::FileSink {
public:
    explicit FailingSink(std::size_t n) : left_(n) {}
    bool open(const std::string& path) override { return real_.open(path); }
    bool write(std::string_view piece) override {
        const std::size_t n = std::min(left_, piece.size());
        left_ -= n;
        return real_.write(piece.substr(0, n)) && n == piece.size();
    }
    bool commit() override { return real_.commit(); }
    void abort() override { real_.abort(); }

private:
    platform::ReplacingFileSink real_;
    std::size_t left_;
};

TEST(Outputs, AFailureAtAnyByteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    Loaded l = load(file({tes3(1), record("GMST", {sub("NAME", z("sX")), sub("STRV", "text")})}));
    ASSERT_TRUE(l.ok);
    const std::string path = dir.write("keep.esp", "the old file");
    for (std::size_t n : {std::size_t{0}, std::size_t{5}, std::size_t{300}}) {
        FailingSink failing(n);
        EXPECT_EQ(writeFile(path, l.store, l.records, &failing).status, WriteResult::Status::FileFailed) << n;
        EXPECT_EQ(readBytes(path), "the old file");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"keep.esp"});
    }
}

// Links, forks and mounts are POSIX matters; the Windows writer has none of them.
#ifndef _WIN32
TEST(Outputs, LinksAreWrittenThroughAndKept) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const std::string real = dir.write("real/plugin.esp", "old");
    fs::create_symlink("real/plugin.esp", dir.path() / "link.esp");
    fs::create_symlink("link.esp", dir.path() / "link2.esp");  // a link to a link
    ASSERT_FALSE(platform::replaceFile(dir.at("link2.esp"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.esp"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link2.esp"));
    EXPECT_EQ(readBytes(real), "new");

    // A dangling link: its destination is created, the link stays.
    fs::create_symlink("real/new.esp", dir.path() / "dangling.esp");
    ASSERT_FALSE(platform::replaceFile(dir.at("dangling.esp"), "made"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.esp"));
    EXPECT_EQ(readBytes(dir.at("real/new.esp")), "made");
    EXPECT_EQ(namesIn(dir.path() / "real"), (std::vector<std::string>{"new.esp", "plugin.esp"}));
}

#endif

TEST(Outputs, RefusedTargetsStayAsTheyWere) {
    TempDir dir;
    // Read-only, refused also for the superuser, whom the system would let through.
    const std::string readOnly = dir.write("read-only.esp", "keep");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    platform::FileError e = platform::replaceFile(readOnly, "lost");
    EXPECT_EQ(e.number, EACCES);
    EXPECT_EQ(e.path, readOnly);
    EXPECT_EQ(readBytes(readOnly), "keep");

    fs::create_directory(dir.path() / "folder.esp");
    EXPECT_EQ(platform::replaceFile(dir.at("folder.esp"), "x").number, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.esp"));

#ifndef _WIN32
    // A read-only folder, refused the same way, also for the superuser.
    fs::create_directory(dir.path() / "read-only");
    fs::permissions(dir.path() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    e = platform::replaceFile(dir.at("read-only/x.esp"), "x");
    EXPECT_EQ(e.number, EACCES);
    EXPECT_EQ(e.reason, "The folder is read-only");
    EXPECT_TRUE(fs::is_empty(dir.path() / "read-only"));
    fs::permissions(dir.path() / "read-only", fs::perms::owner_all);
    fs::remove(dir.path() / "read-only");
#endif

    e = platform::replaceFile(dir.at("no such folder/x.esp"), "x");
    EXPECT_EQ(e.number, ENOENT);
    EXPECT_EQ(e.reason, "No such file or directory");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder.esp", "read-only.esp"}));
}

#ifndef _WIN32
TEST(Outputs, TheTemporaryIsOurOwn) {
    TempDir dir;
    // A name as long as the system allows saves like any other.
    const std::string longName = std::string(251, 'n') + ".esp";
    ASSERT_FALSE(platform::replaceFile(dir.at(longName), "long"));
    EXPECT_EQ(readBytes(dir.at(longName)), "long");

    // Files and links of the names an older writer used are neither consumed nor followed.
    const std::string victim = dir.write("victim.txt", "victim");
    dir.write("x.esp.vornik-partial", "a user's own file");
    fs::create_symlink("victim.txt", dir.path() / "y.esp.vornik-partial");
    ASSERT_FALSE(platform::replaceFile(dir.at("x.esp"), "x"));
    ASSERT_FALSE(platform::replaceFile(dir.at("y.esp"), "y"));
    EXPECT_EQ(readBytes(dir.at("x.esp.vornik-partial")), "a user's own file");
    EXPECT_EQ(readBytes(victim), "victim");

    // The replaced file keeps its permission bits.
    const std::string shared = dir.write("shared.esp", "old");
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(platform::replaceFile(shared, "new"));
    EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

#endif

TEST(Outputs, ConcurrentSavesOntoOneTargetLeaveOneWholeFile) {
    TempDir dir;
    const std::string target = dir.at("race.esp");
    const Bytes a(300000, 'a'), b(200000, 'b');
    for (int round = 0; round < 20; ++round) {
        platform::FileError ea, eb;
        std::thread ta([&] { ea = platform::replaceFile(target, a); });
        std::thread tb([&] { eb = platform::replaceFile(target, b); });
        ta.join();
        tb.join();
        ASSERT_FALSE(ea) << ea.describe();
        ASSERT_FALSE(eb) << eb.describe();
        const Bytes now = readBytes(target);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        ASSERT_EQ(namesIn(dir.path()), std::vector<std::string>{"race.esp"});
    }
}

#ifndef _WIN32
TEST(Outputs, AKilledWriterLeavesNothingBehind) {
    TempDir dir;
    const std::string target = dir.write("killed.esp", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::ReplacingFileSink sink;
        if (sink.open(target)) sink.write(Bytes(1 << 20, 'x'));
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"killed.esp"});
}

// A save into a folder removes the named temporaries of saves whose processes no longer run
// (killed on a file system without unnamed temporaries), and nothing else: not one of a running
// process, not one whose lock another process holds, not files of other names.
TEST(Outputs, ASaveRemovesTheTemporariesOfProcessesGone) {
    TempDir dir;
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    // A process that holds a temporary named for the process gone, locked, until told to end.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const std::string locked = platform::temporaryName(static_cast<std::uint64_t>(gone));
    const std::string stale = platform::temporaryName(static_cast<std::uint64_t>(gone));
    const std::string running = platform::temporaryName(static_cast<std::uint64_t>(::getppid()));
    for (const std::string& name : {stale, running, std::string(".vornik-abcdefgh"), std::string(".vornik-notes")})
        dir.write(name, "left");
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        const int fd = ::open(dir.at(locked).c_str(), O_CREAT | O_WRONLY, 0600);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        char b = 0;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0 || ::write(ready[1], &b, 1) != 1) ::_exit(1);
        (void)!::read(done[0], &b, 1);
        ::_exit(0);
    }
    // Each end stays with one side only, so that neither waits on the other once it is gone.
    ::close(ready[1]);
    ::close(done[0]);
    char b = 0;
    ASSERT_EQ(::read(ready[0], &b, 1), 1);
    ASSERT_FALSE(platform::replaceFile(dir.at("saved.esp"), "saved"));
    std::vector<std::string> left{".vornik-abcdefgh", ".vornik-notes", locked, running, "saved.esp"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(namesIn(dir.path()), left);
    ::close(done[1]);
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    ::close(ready[0]);
    // Its lock let go, the next save takes it away too.
    ASSERT_FALSE(platform::replaceFile(dir.at("saved.esp"), "again"));
    left.erase(std::find(left.begin(), left.end(), locked));
    EXPECT_EQ(namesIn(dir.path()), left);
}

// A plugin of one topic with one response, and a cell with one NPC in it.
Bytes smallPlugin() {
    const Bytes topic = record("DIAL", {sub("NAME", z("Topic")), sub("DATA", Bytes(1, '\0'))});
    const Bytes info = record("INFO", {sub("INAM", z("1")), sub("NAME", "Hello.")});
    const Bytes npc = record("NPC_", {sub("NAME", z("n")), sub("FNAM", z("Name"))});
    const Bytes cell = record("CELL", {sub("NAME", z("Town")), sub("DATA", cat({u32(1), i32(0), i32(0)})),
                                       sub("FRMR", u32(1)), sub("NAME", z("n"))});
    return file({tes3(4), npc, cell, topic, info});
}

TEST(Outputs, AnInputWithoutRecordsReplacesNothing) {
    TempDir dir;
    const std::string empty = dir.write("Empty.esp", ""), text = dir.write("in.txt", "\"1\"\r\n");
    const std::string out = dir.write("Out.esp", "months of work");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"convert", empty, out}, {"morrowindize", empty, out}, {"import-dialogue", empty, text, out}}) {
        CliResult r = runCli(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("-" + empty + ": The file is empty: it holds no records."), std::string::npos) << r.err;
        EXPECT_EQ(readBytes(out), "months of work") << args[0];
    }
}

TEST(Outputs, TextsNeverReplaceTheDataFileBeingWorkedOn) {
    TempDir dir;
    const Bytes plugin = smallPlugin();
    const std::string p = dir.write("P.esp", plugin);
    fs::create_symlink("P.esp", dir.path() / "link.txt");
    fs::create_hard_link(p, dir.path() / "hard.txt");
    const std::string refused =
        "The file chosen is the data file being worked on (\"P.esp\"). Nothing has been written: choose another file.";
    for (const std::string& target : {p, dir.at("link.txt"), dir.at("hard.txt"), dir.at("./P.esp")}) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"export-dialogue", p, target}, {"npc-list", p, target, "--cell", "Town"}}) {
            CliResult r = runCli(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << target;
            EXPECT_NE(r.err.find(refused), std::string::npos) << r.err;
            EXPECT_EQ(readBytes(p), plugin) << args[0] << " " << target;
        }
    }
    // Saving a data file onto itself stays allowed.
    EXPECT_EQ(runCli({"convert", p, p}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
}

// A standard output that cannot be written (a full disk, > /dev/full) fails the command.
TEST(Outputs, AStandardOutputThatFailsFailsTheCommand) {
    struct Full : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } full;
    std::ostream out(&full);
    TempDir dir;
    const std::string p = dir.write("P.esp", smallPlugin());
    // A response that answers choice 1 and offers it again: a loop to print.
    const std::string loop = dir.write("Loop.esp", makePlugin({makeTopic("t", {{"1", "x", "a", "Choice \"A\" 1",
                                                                               {choiceCondition(1)}}})}));
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"info", p}, {"loops", loop}}) {
        args.insert(args.begin(), "vornik-cli");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        std::ostringstream err;
        out.clear();
        EXPECT_EQ(cli::run(static_cast<int>(argv.size()), argv.data(), out, err), 1) << args[1];
        EXPECT_NE(err.str().find("The standard output could not be written"), std::string::npos) << err.str();
    }
}

// A file system of 64 KB: every output that does not fit fails with the system's reason and
// leaves the old file as it was.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        mount_ = dir_.path() / "small";
        fs::create_directory(mount_);
        if (::mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "no small file system can be mounted here";
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
    }
    TempDir dir_;
    fs::path mount_;
    bool mounted_ = false;
};

TEST_F(FullDisk, EveryOutputFailsWholeAndSaysWhy) {
    // A plugin of about 100 KB of responses: its export and its NPC list do not fit either.
    Bytes dialogue = record("DIAL", {sub("NAME", z("Topic")), sub("DATA", Bytes(1, '\0'))});
    for (int i = 0; i < 200; ++i)
        dialogue += record("INFO", {sub("INAM", z("id" + std::to_string(i))), sub("NAME", Bytes(500, 'w'))});
    Bytes refs;
    for (int i = 0; i < 400; ++i) refs += cat({sub("FRMR", u32(static_cast<std::uint32_t>(i))), sub("NAME", z("n"))});
    const Bytes npc = record("NPC_", {sub("NAME", z("n")), sub("FNAM", z(Bytes(300, 'N')))});
    const Bytes cell = record("CELL", {sub("NAME", z("Crafted")), sub("DATA", cat({u32(1), i32(0), i32(0)})), refs});
    const std::string plugin = dir_.write("big.esp", file({tes3(203), npc, cell, dialogue}));

    const Bytes old(20000, 'o');
    const std::string out = (mount_ / "out.esp").string(), text = (mount_ / "out.txt").string();
    std::ofstream(out, std::ios::binary) << old;
    std::ofstream(text, std::ios::binary) << old;
    struct Case {
        std::vector<std::string> args;
        std::string target;
    };
    for (const Case& c : std::vector<Case>{{{"convert", plugin, out}, out},
                                           {{"export-dialogue", plugin, text}, text},
                                           {{"npc-list", plugin, text, "--cell", "Crafted"}, text}}) {
        CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_NE(r.err.find("-Could not write \"" + c.target + "\": No space left on device."), std::string::npos)
            << c.args[0] << ": " << r.err;
        EXPECT_EQ(readBytes(c.target), old) << c.args[0];
        EXPECT_EQ(namesIn(mount_), (std::vector<std::string>{"out.esp", "out.txt"})) << c.args[0];
    }
}

#endif

}  // namespace
}  // namespace vornik
