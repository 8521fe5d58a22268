// One table of save cases through the running program: a file opened, edited and saved with
// Ctrl+S where the file is more than its bytes (a symbolic link, a second hard link, modes,
// owners, folders that take no new file, a nearly full disk, a lock held by another process).
// For each: the bytes, mode, owner, inode and links afterwards, what is left in the folder, and
// what the user was told. The cases of an unprivileged user run in a child process of this
// suite that gives up the superuser's rights first (the table is then skipped when the suite
// does not run as the superuser).
#include "editing/ProgramWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vardel::test::ListFolder;
using vardel::test::Program;
using vardel::test::ReadBytes;
using vardel::test::TempDir;
using vardel::test::WriteBytes;
using vardel::testing::MessageBoxSeen;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

constexpr uid_t kUser = 65534; // the unprivileged user the child process becomes
constexpr uid_t kStranger = 1234;

enum class Outcome {
    InPlace,  // the new bytes in the same file (inode kept)
    Replaced, // the new bytes in a new file in the old one's place
    Refused,  // the old bytes, and a message
};

struct SaveCase {
    std::string what;
    std::string open;    // the path the user opens
    std::string file;    // the file that holds the bytes (the target of a link)
    std::string newText; // the document as saved
    Outcome outcome;
    std::string told;                     // the message box's text, "" for none
    std::function<void()> afterLoad = {}; // what another process does meanwhile
};

std::string OnDisk(const std::string& document) {
    std::string bytes;
    for (const char c : document)
        bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return bytes;
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// The names in a folder, "" when there is no such folder.
std::string NamesIn(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 ? ListFolder(folder) : std::string();
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

// Opens each case's file in the running program, replaces its text, saves with Ctrl+S and checks
// what happened to the file and what the user saw.
void SaveEach(const std::vector<SaveCase>& cases) {
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        for (const SaveCase& c : cases) {
            SCOPED_TRACE(c.what);
            const struct stat before = StatOf(c.file);
            const std::string oldBytes = ReadBytes(c.file);
            const std::string folderBefore = ListFolder(FolderOf(c.file));
            p.Drop(c.open);
            ASSERT_TRUE(d.OpenMessageBoxes().empty()) << "the load was refused";
            p.Edit(c.newText);
            if (c.afterLoad)
                c.afterLoad();
            p.Key('S', Modifiers::Control);
            d.Settle();
            std::string told;
            const auto boxes = d.OpenMessageBoxes();
            if (!boxes.empty()) {
                told = boxes.back().text;
                d.AnswerMessageBox(IDOK);
            }
            EXPECT_EQ(told, c.told);
            const struct stat after = StatOf(c.file);
            const bool newBytes = ReadBytes(c.file) == OnDisk(c.newText);
            const bool oldKept = ReadBytes(c.file) == oldBytes;
            EXPECT_TRUE(c.outcome == Outcome::Refused ? oldKept : newBytes) << "the bytes";
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_nlink, before.st_nlink);
            if (c.outcome == Outcome::Replaced)
                EXPECT_NE(after.st_ino, before.st_ino);
            else
                EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(ListFolder(FolderOf(c.file)), folderBefore) << "nothing left beside it";
            EXPECT_EQ(p.Modified(), c.outcome == Outcome::Refused);
            if (c.outcome == Outcome::Refused)
                p.Send(SCI_SETSAVEPOINT); // the next file opens without the question
            if (c.open.size() > 3 && c.open.compare(c.open.size() - 3, 3, ".nc") == 0 &&
                c.open.find("/../") == std::string::npos && c.open != c.file) {
                struct stat link {};
                ASSERT_EQ(::lstat(c.open.c_str(), &link), 0);
                EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the symbolic link is kept";
            }
        }
        d.CloseAll();
    });
}

// A process that holds an exclusive lock on the file until it is ended.
class LockingProcess {
public:
    explicit LockingProcess(const std::string& path) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            ::flock(fd, LOCK_EX);
            (void)!::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        char c;
        ::close(ready[1]);
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
    }
    ~LockingProcess() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid = -1;
};

std::string Program600KiB() {
    std::string text;
    for (int i = 0; text.size() < 600 * 1024; ++i)
        text += "N" + std::to_string(i) + " G01 X1.5 Y2\n";
    return text;
}

// The unprivileged user's cases in a folder made by the superuser: a file of another owner, a
// writable file in a folder the user cannot write, a superuser's file in a sticky folder.
std::vector<SaveCase> UserCases(const std::string& base) {
    return {
        {"another user's file, writable by all", base + "/open/other.nc", base + "/open/other.nc",
         "N1 X1\n", Outcome::InPlace, ""},
        {"a writable file in a folder the user cannot write", base + "/closed/w.nc",
         base + "/closed/w.nc", "N2 X2\n", Outcome::InPlace, ""},
        {"the superuser's file in a sticky folder", base + "/sticky/root.nc",
         base + "/sticky/root.nc", "N3 X3\n", Outcome::InPlace, ""},
        {"the user's own file", base + "/open/mine.nc", base + "/open/mine.nc", "N4 X4\n",
         Outcome::Replaced, ""},
    };
}

void MakeUserCases(const std::string& base) {
    for (const char* folder : {"/open", "/closed", "/sticky", "/home"})
        ASSERT_EQ(::mkdir((base + folder).c_str(), 0755), 0);
    WriteBytes(base + "/open/other.nc", "OTHER\r\n");
    ASSERT_EQ(::chown((base + "/open/other.nc").c_str(), kStranger, kStranger), 0);
    ASSERT_EQ(::chmod((base + "/open/other.nc").c_str(), 0666), 0);
    WriteBytes(base + "/open/mine.nc", "MINE\r\n");
    ASSERT_EQ(::chown((base + "/open/mine.nc").c_str(), kUser, kUser), 0);
    ASSERT_EQ(::chmod((base + "/open").c_str(), 0777), 0);
    WriteBytes(base + "/closed/w.nc", "W\r\n");
    ASSERT_EQ(::chmod((base + "/closed/w.nc").c_str(), 0666), 0);
    ASSERT_EQ(::chmod((base + "/closed").c_str(), 0555), 0);
    WriteBytes(base + "/sticky/root.nc", "ROOT\r\n");
    ASSERT_EQ(::chmod((base + "/sticky/root.nc").c_str(), 0666), 0);
    ASSERT_EQ(::chmod((base + "/sticky").c_str(), 01777), 0);
    ASSERT_EQ(::chown((base + "/home").c_str(), kUser, kUser), 0);
    ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
}

const char* const kUserTableEnv = "VARDEL_SAVE_TABLE_AS_USER";

} // namespace

TEST(SaveTable, TheSuperusersCases) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "owners, locks and a small file system need the superuser";
    TempDir dir;
    std::vector<SaveCase> cases;

    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
    WriteBytes(dir / "real/target.nc", "LINKED\r\n");
    ASSERT_EQ(::symlink("real/target.nc", (dir / "link.nc").c_str()), 0);
    cases.push_back({"a symbolic link", dir / "link.nc", dir / "real/target.nc", "N1 X1\n",
                     Outcome::Replaced, ""});

    // A folder reached through a symbolic link and left again with "..": the system's way, the
    // folder the link leads to, is the one that holds the file.
    ASSERT_EQ(::mkdir((dir / "real/sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real/sub", (dir / "sublink").c_str()), 0);
    WriteBytes(dir / "real/beside.nc", "BESIDE\r\n");
    cases.push_back({"a path through a symbolic link and ..", dir / "sublink/../beside.nc",
                     dir / "real/beside.nc", "N6 X6\n", Outcome::Replaced, ""});

    WriteBytes(dir / "a.nc", "TWO NAMES\r\n");
    ASSERT_EQ(::link((dir / "a.nc").c_str(), (dir / "b.nc").c_str()), 0);
    cases.push_back(
        {"a second hard link", dir / "a.nc", dir / "a.nc", "N2 X2\n", Outcome::InPlace, ""});

    for (const auto& [mode, name] : {std::pair{0600, "0600"}, std::pair{0755, "0755"}}) {
        const std::string path = dir / (std::string("m") + name + ".nc");
        WriteBytes(path, "MODE\r\n");
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        cases.push_back(
            {std::string("mode ") + name, path, path, "N3 X3\n", Outcome::Replaced, ""});
    }

    WriteBytes(dir / "foreign.nc", "FOREIGN\r\n");
    ASSERT_EQ(::chown((dir / "foreign.nc").c_str(), kStranger, kStranger + 1), 0);
    cases.push_back({"another user's file", dir / "foreign.nc", dir / "foreign.nc", "N4 X4\n",
                     Outcome::Replaced, ""});

    WriteBytes(dir / "locked.nc", "LOCKED\r\n");
    std::optional<LockingProcess> lock;
    cases.push_back({"a file locked by another process", dir / "locked.nc", dir / "locked.nc",
                     "N5 X5\n", Outcome::Refused,
                     "A sharing violation occurred while accessing " + dir / "locked.nc" + ".",
                     [&] { lock.emplace(dir / "locked.nc"); }});

    // A 1 MiB file system holding a 600 KiB program: no room for a second copy.
    const std::string small = dir / "small";
    ASSERT_EQ(::mkdir(small.c_str(), 0755), 0);
    const bool mounted = ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") == 0;
    struct Unmount {
        std::string at;
        bool mounted;
        ~Unmount() {
            if (mounted)
                ::umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{small, mounted};
    if (mounted) {
        const std::string program = Program600KiB();
        WriteBytes(small + "/full.nc", OnDisk(program));
        std::string edited = program;
        edited[1] = '9';
        cases.push_back({"a nearly full file system", small + "/full.nc", small + "/full.nc",
                         edited, Outcome::InPlace, ""});
        WriteBytes(small + "/grown.nc", "SMALL\r\n");
        cases.push_back({"a file system without room for the new text", small + "/grown.nc",
                         small + "/grown.nc", program + program, Outcome::Refused,
                         "Disk full while accessing " + small + "/grown.nc."});
    }
    // A backup that finds no room beside its file goes to the cache: the test's own.
    TempDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    SaveEach(cases);
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(NamesIn(cache.path() + "/vardel"), "") << "no backup is left";
    if (!mounted)
        GTEST_SKIP() << "no tmpfs could be mounted: the full file system's cases did not run";
}

// The unprivileged user's cases, run by the superuser's suite in a child that gives up its
// rights: the bytes, owners and inodes are checked again here, as the superuser.
TEST(SaveTable, AnUnprivilegedUsersCases) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making files of other owners needs the superuser";
    if (::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "setpriv is not installed";
    TempDir dir;
    MakeUserCases(dir.path());
    std::vector<struct stat> before;
    for (const SaveCase& c : UserCases(dir.path()))
        before.push_back(StatOf(c.file));
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const std::string command =
        std::string(kUserTableEnv) + "='" + dir.path() + "' HOME='" + dir.path() +
        "/home' XDG_CACHE_HOME= setpriv --reuid=" + std::to_string(kUser) +
        " --regid=" + std::to_string(kUser) + " --clear-groups '" + self +
        "' --gtest_also_run_disabled_tests --gtest_filter=SaveTable.DISABLED_AsTheUser";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const auto cases = UserCases(dir.path());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const struct stat after = StatOf(cases[i].file);
        EXPECT_TRUE(ReadBytes(cases[i].file) == OnDisk(cases[i].newText));
        EXPECT_EQ(after.st_uid, before[i].st_uid);
        EXPECT_EQ(after.st_gid, before[i].st_gid);
        EXPECT_EQ(after.st_mode, before[i].st_mode);
    }
    EXPECT_EQ(NamesIn(dir / "home/.cache/vardel"), "") << "no backup left in the user's cache";
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0755), 0); // so that the folder can go
}

// Run only as the child of the test above.
TEST(SaveTable, DISABLED_AsTheUser) {
    const char* base = std::getenv(kUserTableEnv);
    ASSERT_TRUE(base) << "run by SaveTable.AnUnprivilegedUsersCases";
    ASSERT_EQ(::geteuid(), kUser);
    SaveEach(UserCases(base));
}
