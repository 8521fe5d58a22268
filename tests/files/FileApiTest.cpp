// The system file API on the real file system: full path names, error codes from real failures,
// and no sharing against other processes in both lock families.
#include "files/LockHolder.h"
#include "support/TempDir.h"
#include "winapi/FileApi.h"
#include "winapi/ShellApi.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vardel::test::FlockCommandHolder;
using vardel::test::LockHolder;
using vardel::test::PythonLockfHolder;
using vardel::test::ReadBytes;
using vardel::test::RunCommand;
using vardel::test::TempDir;
using vardel::test::WriteBytes;

namespace {

// Runs in a child folder of a fresh temporary folder and goes back afterwards.
class InFolder : public ::testing::Test {
protected:
    // The tests enter d1/d2, two levels below the temporary folder, so that a name such as
    // "../x.nc" still resolves inside it.
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
        m_saved = cwd;
        ASSERT_EQ(::mkdir((dir / "d1").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((dir / "d1/d2").c_str(), 0755), 0);
        ASSERT_EQ(::chdir((dir / "d1/d2").c_str()), 0);
    }
    // The current folder belongs to the whole process, so without this step later tests would
    // start in d2. It runs before dir is destroyed, so the process has left the folder by then.
    void TearDown() override { ASSERT_EQ(::chdir(m_saved.c_str()), 0); }

    // Takes the text by the returned length. On success that is the count without the terminating
    // zero, so it must lie above 0 (failure) and below the buffer size (a result at or above it
    // means too small); otherwise the test is marked failed and an empty string comes back.
    std::string Full(const char* name) {
        char buf[PATH_MAX];
        const DWORD n = GetFullPathNameA(name, sizeof buf, buf, nullptr);
        EXPECT_GT(n, 0u) << name;
        EXPECT_LT(n, sizeof buf) << name;
        return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
    }

    TempDir dir;
    std::string m_saved;
};

// Share mode 0 lets no other handle be open on the file beside this one. Failure shows as
// INVALID_HANDLE_VALUE with the reason in GetLastError; a handle that did open is the caller's to
// close.
HANDLE OpenExclusive(const std::string& path, DWORD access, DWORD disposition = OPEN_EXISTING) {
    return CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

} // namespace

// None of the relative names exist in the fresh folder, so the results come from the text alone.
// Empty and "." parts vanish, ".." removes the part before it and stops at the root, and a closing
// slash is kept. "/../../etc//./passwd" thus loses both ".." at the root, then the empty part and
// the dot, which leaves "/etc/passwd".
TEST_F(InFolder, FullPathNamesAreAbsoluteAndNormalised) {
    const std::string here = dir.path() + "/d1/d2";
    const struct {
        const char* given;
        std::string full;
    } cases[] = {
        {"prog.nc", here + "/prog.nc"},
        {"./prog.nc", here + "/prog.nc"},
        {"a//b///c.nc", here + "/a/b/c.nc"},
        {"../x.nc", dir.path() + "/d1/x.nc"},
        {"a/./../b.nc", here + "/b.nc"},
        {"sub/", here + "/sub/"},
        {".", here},
        {"/", "/"},
        {"/..", "/"},
        {"/../../etc//./passwd", "/etc/passwd"},
        {"//abs/../path.nc", "/path.nc"},
        {"name with spaces and \xe4\xb8\xad.nc", here + "/name with spaces and \xe4\xb8\xad.nc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Full(c.given), c.full) << c.given;
}

// The return value has two meanings: the length without the terminating zero when the name fitted,
// or the size needed with it when it did not. A caller tells them apart by comparing with the size
// it passed, hence length + 1 for the small buffers and length for the exact one.
TEST_F(InFolder, FullPathNameBufferProtocol) {
    const std::string expected = dir.path() + "/d1/d2/file.nc";
    const auto length = static_cast<DWORD>(expected.size());
    // Too small: the size needed, with the terminating zero.
    char small[4] = "xyz";
    EXPECT_EQ(GetFullPathNameA("file.nc", sizeof small, small, nullptr), length + 1);
    // A buffer that is too small stays as it was; no cut-off path is left in it.
    EXPECT_STREQ(small, "xyz");
    EXPECT_EQ(GetFullPathNameA("file.nc", 0, nullptr, nullptr), length + 1);
    // Exactly large enough, with the file part.
    std::string buf(length + 1, '?');
    LPSTR part = nullptr;
    EXPECT_EQ(GetFullPathNameA("file.nc", length + 1, buf.data(), &part), length);
    EXPECT_STREQ(buf.c_str(), expected.c_str());
    EXPECT_STREQ(part, "file.nc");
    // A name ending in a slash has no file part, so part must be reset to null and not keep the
    // pointer from the call before. "sub/" is shorter than "file.nc", so the same buffer is large
    // enough.
    GetFullPathNameA("sub/", length + 1, buf.data(), &part);
    EXPECT_EQ(part, nullptr);
    // An empty name is not a path.
    EXPECT_EQ(GetFullPathNameA("", length + 1, buf.data(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

// Linux allows the current folder to be removed, after which it has no path to put before a
// relative name. An absolute name still works, and so does TearDown, which goes back by an
// absolute path.
TEST_F(InFolder, FullPathNameFailsWhenTheCurrentFolderHasGone) {
    ASSERT_EQ(::mkdir((dir / "gone").c_str(), 0755), 0);
    ASSERT_EQ(::chdir((dir / "gone").c_str()), 0);
    ASSERT_EQ(::rmdir((dir / "gone").c_str()), 0);
    char buf[PATH_MAX];
    EXPECT_EQ(GetFullPathNameA("x.nc", sizeof buf, buf, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_GT(GetFullPathNameA("/abs.nc", sizeof buf, buf, nullptr), 0u); // needs no folder
}

TEST(FileApiErrors, RealFailuresGiveTheSystemCodes) {
    TempDir dir;
    WriteBytes(dir / "file", "x");
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    // Linux file systems commonly allow 255 bytes for one name, so 300 is refused for the name
    // itself while the whole path is still within PATH_MAX.
    const std::string tooLongName = dir / std::string(300, 'n');
    // Which part of the path fails decides the code: a missing last part is ERROR_FILE_NOT_FOUND,
    // while a missing folder before it, or a plain file used as a folder, is ERROR_PATH_NOT_FOUND.
    // The system reports ENOENT for both a missing file and a missing folder, so errno alone
    // cannot separate the first two rows. A folder is refused even for reading, though POSIX open
    // would allow that.
    const struct {
        std::string path;
        DWORD access;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {dir / "missing", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {dir / "no/such/folder/f", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {dir / "no/f", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {dir / "file/below", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {dir / "folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {dir / "folder", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {dir / "file", GENERIC_READ, CREATE_NEW, ERROR_FILE_EXISTS},
        {tooLongName, GENERIC_READ, OPEN_EXISTING, ERROR_FILENAME_EXCED_RANGE},
        {"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Cleared for each row, because neighbouring rows expect the same code and one left over
        // from the row before would pass for a fresh one.
        SetLastError(0);
        EXPECT_EQ(OpenExclusive(c.path, c.access, c.disposition), INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x1234)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The kernel lets the superuser write to a file with mode 0444, so for that user the refusal has
// to come from the API looking at the mode itself. The immutable flag is the other case: there the
// kernel refuses everyone.
TEST(FileApiErrors, ReadOnlyAndImmutableFilesRefuseWritingEvenForTheSuperuser) {
    TempDir dir;
    const std::string path = dir / "ro.nc";
    WriteBytes(path, "keep me");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // CREATE_ALWAYS and TRUNCATE_EXISTING empty a file they open, so the content is read back
    // below to show that a refused open has not cut it.
    for (const DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
        EXPECT_EQ(OpenExclusive(path, GENERIC_WRITE, disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    HANDLE h = OpenExclusive(path, GENERIC_READ);
    EXPECT_NE(h, INVALID_HANDLE_VALUE); // reading is fine
    CloseHandle(h);
    EXPECT_EQ(ReadBytes(path), "keep me");

    const std::string frozen = dir / "immutable.nc";
    WriteBytes(frozen, "frozen");
    // Setting the flag needs privileges and a file system that knows it. The skip ends the test
    // here, after the read-only half has been checked.
    if (RunCommand("chattr +i '" + frozen + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "chattr +i is not available on this file system";
    // The code is kept before the next command runs, since later calls may change the last error.
    // An open that succeeds gives 0, which fails the check below.
    const DWORD error = OpenExclusive(frozen, GENERIC_WRITE, CREATE_ALWAYS) == INVALID_HANDLE_VALUE
                            ? GetLastError()
                            : 0;
    // The flag comes off before anything is checked: an immutable file cannot be deleted, even by
    // the superuser, and would be left behind with its folder.
    RunCommand("chattr -i '" + frozen + "'");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadBytes(frozen), "frozen");
}

TEST(FileApiData, ReadWriteSeekAndSize) {
    TempDir dir;
    const std::string path = dir / "d";
    HANDLE h = OpenExclusive(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 11);
    LARGE_INTEGER to{};
    // Offset 6 in "hello world" is the "w", so the read that follows asks for 16 bytes and gets
    // the 5 that remain. Reading at the end then succeeds with a count of 0; the end is not an
    // error.
    to.QuadPart = 6;
    LARGE_INTEGER at{};
    ASSERT_TRUE(SetFilePointerEx(h, to, &at, FILE_BEGIN));
    EXPECT_EQ(at.QuadPart, 6);
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "world");
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 0u); // the end
    // The position is 11 after reading to the end, so 100 back would be -89, before the start of
    // the file.
    to.QuadPart = -100;
    EXPECT_FALSE(SetFilePointerEx(h, to, &at, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h)); // gone
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // The file itself is writable; the write is refused because this handle was opened for reading
    // only.
    HANDLE r = OpenExclusive(path, GENERIC_READ);
    EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(r);
}

// The volume and index name the file, whatever path or handle reaches it; size and last write
// time follow what is written; a file renamed over the path is another file.
TEST(FileApiData, FileInformationNamesTheFileAndFollowsItsContent) {
    TempDir dir;
    const std::string path = dir.Put("f", "12345");
    // A failed query marks the test failed and returns the zeroed structure, so the comparisons
    // that follow still have defined values.
    const auto info = [](HANDLE h) {
        BY_HANDLE_FILE_INFORMATION i{};
        EXPECT_TRUE(GetFileInformationByHandle(h, &i));
        return i;
    };
    // Access 0 asks for information only, and sharing both reading and writing lets the handles a,
    // b and c be open side by side.
    const auto open = [](const std::string& p) {
        return CreateFileA(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE a = open(path);
    ASSERT_NE(symlink(path.c_str(), (dir / "link").c_str()), -1);
    // Opening follows the symbolic link, so b reaches the same file as a. A symbolic link is not a
    // hard link, which is why the link count stays at 1 below.
    HANDLE b = open(dir / "link");
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    const auto first = info(a);
    const auto second = info(b);
    EXPECT_EQ(first.dwVolumeSerialNumber, second.dwVolumeSerialNumber);
    EXPECT_EQ(first.nFileIndexLow, second.nFileIndexLow);
    EXPECT_EQ(first.nFileIndexHigh, second.nFileIndexHigh);
    EXPECT_EQ(first.nFileSizeLow, 5u);
    EXPECT_EQ(first.nNumberOfLinks, 1u);
    EXPECT_EQ(first.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    // 2020-01-01T00:00:00Z as a file time.
    struct timespec times[2] = {{1577836800, 0}, {1577836800, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const auto dated = info(a);
    // The time comes in two 32-bit halves and counts steps of 100 ns from the start of 1601. That
    // is 11644473600 s before 1970; with 1577836800 s added it makes 13222310400 s, times 10000000
    // the number expected.
    const ULONGLONG written = (ULONGLONG{dated.ftLastWriteTime.dwHighDateTime} << 32) |
                              dated.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(written, 132223104000000000ULL);

    WriteBytes(dir / "new", "longer content");
    // The rename replaces the entry in the folder, not the file behind it: path now leads to the
    // new file, while a and b still hold the old one, whose link count drops to 0.
    ASSERT_EQ(rename((dir / "new").c_str(), path.c_str()), 0);
    HANDLE c = open(path);
    const auto replaced = info(c);
    // The index is split into two halves and one of them may well be equal in two files, so only
    // the pair is compared.
    EXPECT_FALSE(replaced.nFileIndexLow == first.nFileIndexLow &&
                 replaced.nFileIndexHigh == first.nFileIndexHigh);
    EXPECT_EQ(replaced.nFileSizeLow, 14u);
    EXPECT_EQ(info(a).nNumberOfLinks, 0u); // the old file is gone from the folder
    for (HANDLE h : {a, b, c})
        CloseHandle(h);
    BY_HANDLE_FILE_INFORMATION i{};
    EXPECT_FALSE(GetFileInformationByHandle(a, &i));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The dangling link is itself an entry in the folder, but the answer is about its target, which is
// missing. An empty or null path is simply not there.
TEST(PathFileExists, FilesAndFoldersExistNothingElseDoes) {
    TempDir dir;
    WriteBytes(dir / "f", "");
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
    EXPECT_TRUE(PathFileExistsA((dir / "f").c_str()));
    EXPECT_TRUE(PathFileExistsA(dir.path().c_str()));
    EXPECT_FALSE(PathFileExistsA((dir / "missing").c_str()));
    EXPECT_FALSE(PathFileExistsA((dir / "dangling").c_str()));
    EXPECT_FALSE(PathFileExistsA(""));
    EXPECT_FALSE(PathFileExistsA(nullptr));
}

// ---- no sharing, against other processes and in both lock families ------------------------

class Sharing : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(path, "N10 G00 X0\r\n"); }
    // Must stay declared before path, which is built from it: members are initialised in the order
    // of their declaration.
    TempDir dir;
    const std::string path = dir / "shared.nc";
};

// On a local Linux file system flock locks and fcntl record locks do not see each other, so both
// kinds must be tried. Even a shared lock held elsewhere refuses an open that shares nothing.
TEST_F(Sharing, AFileLockedByAnotherProgramInEitherFamilyIsRefused) {
    const struct {
        const char* who;
        std::vector<std::string> argv;
    } holders[] = {
        {"flock --exclusive", FlockCommandHolder(path)},
        {"flock --shared", FlockCommandHolder(path, vardel::test::LockKind::Shared)},
        {"python lockf exclusive", PythonLockfHolder(path)},
        {"python lockf shared", PythonLockfHolder(path, vardel::test::LockKind::Shared)},
    };
    for (const auto& h : holders) {
        // The constructor returns once the program has reported its lock, and the destructor at
        // the end of each round ends that program, so two holders never overlap.
        LockHolder holder(h.argv);
        // A holder that cannot start fails its own row, and the remaining rows still run.
        if (!holder.started()) {
            ADD_FAILURE() << h.who << ": " << holder.why();
            continue;
        }
        for (const DWORD access : {GENERIC_READ, GENERIC_WRITE}) {
            const DWORD disposition = access == GENERIC_READ ? OPEN_EXISTING : CREATE_ALWAYS;
            EXPECT_EQ(OpenExclusive(path, access, disposition), INVALID_HANDLE_VALUE) << h.who;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << h.who;
        }
    }
    // Once they let go, the file opens again.
    HANDLE h = OpenExclusive(path, GENERIC_READ);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST_F(Sharing, WhileWeHoldAFileOtherProgramsCannotLockIt) {
    for (const DWORD access : {GENERIC_READ, GENERIC_WRITE}) {
        const DWORD disposition = access == GENERIC_READ ? OPEN_EXISTING : CREATE_ALWAYS;
        HANDLE h = OpenExclusive(path, access, disposition);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const std::string quoted = "'" + path + "'";
        // With --nonblock a refusal is an exit code other than 0 at once. Without it the command
        // would wait for a lock that this process gives up only after the command has returned,
        // and the test would hang.
        EXPECT_NE(RunCommand("flock --nonblock --exclusive " + quoted + " true"), 0);
        EXPECT_NE(RunCommand("flock --nonblock --shared " + quoted + " true"), 0);
        // The file is opened as 'r+b' because an exclusive record lock needs a descriptor open for
        // writing; with 'rb' the command would fail whether or not the file was held. A refused
        // lock raises an exception, which makes python3 exit with 1.
        EXPECT_NE(RunCommand("python3 -c \"import fcntl,sys; fcntl.lockf(open(sys.argv[1],'r+b'), "
                             "fcntl.LOCK_EX | fcntl.LOCK_NB)\" " +
                             quoted + " 2>/dev/null"),
                  0);
        // A descriptor opened only for reading can carry no more than a shared record lock, and
        // another shared one is granted beside that. So this check is made for the writer alone.
        if (access == GENERIC_WRITE) { // a writer holds the record lock exclusively
            EXPECT_NE(
                RunCommand("python3 -c \"import fcntl,sys; fcntl.lockf(open(sys.argv[1],'rb'), "
                           "fcntl.LOCK_SH | fcntl.LOCK_NB)\" " +
                           quoted + " 2>/dev/null"),
                0);
        }
        EXPECT_TRUE(CloseHandle(h));
        EXPECT_EQ(RunCommand("flock --nonblock --exclusive " + quoted + " true"), 0);
    }
}

// The child opens the file anew, so its handle competes with the parent's like that of an
// unrelated process. Classic record locks do not conflict within one process, so they cannot be
// what refuses the second handle at the end.
TEST_F(Sharing, TwoOfOurProcessesExcludeEachOther) {
    HANDLE h = OpenExclusive(path, GENERIC_READ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const pid_t child = ::fork();
    // The child must leave by _exit, or it would go on to run the rest of the tests as a second
    // copy. Its exit status carries the error code, which works because ERROR_SHARING_VIOLATION is
    // 32 and a status keeps only 8 bits; 0 means the open succeeded.
    if (child == 0) {
        HANDLE mine = OpenExclusive(path, GENERIC_READ);
        ::_exit(mine == INVALID_HANDLE_VALUE ? static_cast<int>(GetLastError()) : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ERROR_SHARING_VIOLATION);
    // A second handle in the same process is refused the same way.
    EXPECT_EQ(OpenExclusive(path, GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
}

// Both sides have to agree: a and b each allow other readers, but the third open allows nobody and
// is refused although it only wants to read.
TEST_F(Sharing, SharedReadersMayOpenTogetherButNotBesideAnExclusiveOne) {
    HANDLE a = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    HANDLE b = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    EXPECT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_NE(b, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenExclusive(path, GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(a);
    CloseHandle(b);
}
