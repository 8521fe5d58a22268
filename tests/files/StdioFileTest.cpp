// The class library's text file as the editor uses it: a load (open, measure, allocate, read,
// close) and a save (open replacing, write, close), with the exceptions and texts that real
// failures raise, and a save that never leaves its target emptied or half-written.
#include "afx/CMemoryException.h"
#include "afx/CStdioFile.h"
#include "crt/FileBuffer.h"
#include "files/LockHolder.h"
#include "support/TempDir.h"
#include "winapi/FileApi.h"
#include "winapi/ShellApi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using vardel::crt::FileBuffer;
using vardel::test::FlockCommandHolder;
using vardel::test::ListFolder;
using vardel::test::LockHolder;
using vardel::test::PythonLockfHolder;
using vardel::test::ReadBytes;
using vardel::test::RunCommand;
using vardel::test::TempDir;
using vardel::test::WriteBytes;
namespace faults = vardel::files::testing;

namespace {

constexpr UINT kSaveFlags = CFile::modeCreate | CFile::modeWrite | CFile::typeText;

struct Loaded {
    std::string text;
    std::string fullPath;
};

// The file side of the editor's load.
Loaded Load(const char* path) {
    CStdioFile file(path, 0);
    const auto size = static_cast<UINT>(file.GetLength());
    FileBuffer buffer = FileBuffer::Allocate(size + 1);
    if (!buffer)
        AfxThrowMemoryException();
    const UINT n = file.Read(buffer.data(), size);
    file.Close();
    return {std::string(buffer.data(), n), file.GetFilePath().str()};
}

void Save(const char* path, const std::string& document) {
    CStdioFile file(path, kSaveFlags);
    file.Write(document.data(), static_cast<UINT>(document.size()));
    file.Close();
}

struct Raised {
    int cause = -1;
    LONG osError = 0;
    std::string fileName;
    std::string text;
};

// What the operation raised, as the message dispatch would report it; nothing if it returned.
std::optional<Raised> Catch(const std::function<void()>& operation) {
    try {
        operation();
    } catch (CException* e) {
        Raised r;
        if (auto* fe = dynamic_cast<CFileException*>(e)) {
            r.cause = fe->m_cause;
            r.osError = fe->m_lOsError;
            r.fileName = fe->m_strFileName.str();
        }
        char text[512];
        e->GetErrorMessage(text, sizeof text);
        r.text = text;
        e->Delete();
        return r;
    }
    return std::nullopt;
}

// Changes the current folder and goes back at the end of the scope, whatever happens.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& path) {
        EXPECT_TRUE(::getcwd(m_saved, sizeof m_saved));
        EXPECT_EQ(::chdir(path.c_str()), 0) << path;
    }
    ~CurrentFolder() { EXPECT_EQ(::chdir(m_saved), 0); }

private:
    char m_saved[PATH_MAX] = {};
};

class StdioFile : public ::testing::Test {
protected:
    void TearDown() override { faults::ClearFailures(); }
    TempDir dir;
};

} // namespace

TEST_F(StdioFile, LoadConvertsAndReportsTheFullPath) {
    const std::size_t kBlock = vardel::crt::StreamTuning{}.blockSize;
    const struct {
        const char* name;
        std::string file;
        std::string document;
    } cases[] = {
        {"empty.nc", "", ""},
        {"lines.nc", "A\r\nB\r\n", "A\nB\n"},
        {"lone_cr.nc", "A\rB\r", "A\rB\r"},
        {"ctrl_z.nc",
         "A\x1a"
         "B",
         "A"},
        {"ctrl_z_first.nc",
         "\x1a"
         "ABC\r\n",
         ""},
        {"nul.nc", std::string("G0\0X1\r\n", 7), std::string("G0\0X1\n", 6)},
        // A CR LF pair split by the end of the stream's first block, and a CR that ends both
        // the first block and the file.
        {"split_pair.nc", std::string(kBlock - 1, 'x') + "\r\nEND",
         std::string(kBlock - 1, 'x') + "\nEND"},
        {"cr_ends_block.nc", std::string(kBlock - 1, 'y') + "\r",
         std::string(kBlock - 1, 'y') + "\r"},
    };
    for (const auto& c : cases) {
        WriteBytes(dir / c.name, c.file);
        const Loaded loaded = Load((dir / c.name).c_str());
        EXPECT_EQ(loaded.text, c.document) << c.name;
        EXPECT_EQ(loaded.fullPath, dir / c.name);
    }
    // A relative path is reported against the current folder.
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    CurrentFolder here(dir.path());
    EXPECT_EQ(Load(".//sub/../lines.nc").fullPath, dir / "lines.nc");

    // Folders are resolved as the system opens them: ".." after a symbolic link leaves the
    // folder the link leads to. A symbolic link to a file keeps its own name.
    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "real/deep").c_str(), 0755), 0);
    WriteBytes(dir / "real/x.nc", "REAL\r\n");
    WriteBytes(dir / "x.nc", "DECOY\r\n"); // where the text of the path alone would lead
    ASSERT_EQ(::symlink("real/deep", (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink("real/x.nc", (dir / "named.nc").c_str()), 0);
    const Loaded throughLink = Load((dir / "link/../x.nc").c_str());
    EXPECT_EQ(throughLink.text, "REAL\n");
    EXPECT_EQ(throughLink.fullPath, dir / "real/x.nc");
    EXPECT_EQ(Load("link/../x.nc").fullPath, dir / "real/x.nc");
    EXPECT_EQ(Load("named.nc").fullPath, dir / "named.nc");
}

TEST_F(StdioFile, SaveConvertsAndReplacesTheWholeContent) {
    const std::string path = dir / "prog.nc";
    WriteBytes(path, std::string(5000, 'o')); // longer than what replaces it
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    Save(path.c_str(), "A\r\nB\nC");
    EXPECT_EQ(ReadBytes(path), "A\r\r\nB\r\nC");
    EXPECT_EQ(Load(path.c_str()).text, "A\r\nB\nC");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ListFolder(dir.path()), "prog.nc"); // no temporary file left
}

TEST_F(StdioFile, SaveThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink) {
    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
    WriteBytes(dir / "real/prog.nc", "old");
    ASSERT_EQ(::symlink("real/prog.nc", (dir / "link.nc").c_str()), 0);
    Save((dir / "link.nc").c_str(), "N1\n");
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "link.nc").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(dir / "real/prog.nc"), "N1\r\n");
    EXPECT_EQ(ListFolder(dir / "real"), "prog.nc");
}

TEST_F(StdioFile, RealFailuresRaiseTheCausesAndTextsTheUserSees) {
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    WriteBytes(dir / "ro.nc", "read only");
    ASSERT_EQ(::chmod((dir / "ro.nc").c_str(), 0444), 0);
    // An existing file whose full path has 260 characters or more.
    std::string deep = dir.path();
    while (deep.size() < 270) {
        deep += "/" + std::string(40, 'd');
        ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
    }
    const std::string longPath = deep + "/long.nc";
    WriteBytes(longPath, "x");

    const struct {
        const char* what;
        std::string path;
        UINT flags;
        int cause;
        std::string text;
    } rows[] = {
        {"folder", dir / "folder", 0, CFileException::accessDenied,
         "Access to " + (dir / "folder") + " was denied."},
        {"missing folder on the way", dir / "nope/prog.nc", 0, CFileException::badPath,
         (dir / "nope/prog.nc") + " contains an invalid path."},
        {"missing file", dir / "prog.nc", 0, CFileException::fileNotFound,
         (dir / "prog.nc") + " was not found."},
        {"read-only target of a save", dir / "ro.nc", kSaveFlags, CFileException::accessDenied,
         "Access to " + (dir / "ro.nc") + " was denied."},
        {"full path too long", longPath, 0, CFileException::badPath,
         longPath + " contains an invalid path."},
    };
    for (const auto& r : rows) {
        const auto raised = Catch([&] { CStdioFile f(r.path.c_str(), r.flags); });
        ASSERT_TRUE(raised) << r.what;
        EXPECT_EQ(raised->cause, r.cause) << r.what;
        EXPECT_EQ(raised->text, r.text) << r.what;
        EXPECT_EQ(raised->fileName, r.path) << r.what; // as given
    }
    EXPECT_EQ(ReadBytes(dir / "ro.nc"), "read only");
}

TEST_F(StdioFile, APathThatCannotBeResolvedIsABadPathThatNamesIt) {
    ASSERT_EQ(::mkdir((dir / "gone").c_str(), 0755), 0);
    std::optional<Raised> raised;
    {
        CurrentFolder gone(dir / "gone");
        ASSERT_EQ(::rmdir((dir / "gone").c_str()), 0);
        raised = Catch([] { CStdioFile f("prog.nc", 0); });
    }
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->cause, CFileException::badPath);
    EXPECT_EQ(raised->text, "prog.nc contains an invalid path.");

    const std::string tooLong(300, 'p'); // the given name alone is too long
    const auto raised2 = Catch([&] { CStdioFile f(tooLong.c_str(), 0); });
    ASSERT_TRUE(raised2);
    EXPECT_EQ(raised2->cause, CFileException::badPath);
    EXPECT_EQ(raised2->text, tooLong + " contains an invalid path.");
}

TEST_F(StdioFile, AFileHeldByAnotherProgramIsASharingViolation) {
    const std::string path = dir / "held.nc";
    WriteBytes(path, "N1\r\n");
    const std::string text = "A sharing violation occurred while accessing " + path + ".";
    for (const auto& argv : {FlockCommandHolder(path), PythonLockfHolder(path)}) {
        LockHolder holder(argv);
        ASSERT_TRUE(holder.started()) << holder.why();
        for (const UINT flags : {0u, kSaveFlags}) {
            const auto raised = Catch([&] { CStdioFile f(path.c_str(), flags); });
            ASSERT_TRUE(raised) << argv[0];
            EXPECT_EQ(raised->cause, CFileException::sharingViolation);
            EXPECT_EQ(raised->text, text);
        }
    }
    EXPECT_EQ(ReadBytes(path), "N1\r\n");
}

TEST_F(StdioFile, FailuresAfterOpeningRaiseTheirCausesWithTheFullPath) {
    const std::string path = dir / "prog.nc";
    constexpr std::size_t kSize = (2 << 20) + 5; // more than one of the stream's blocks
    WriteBytes(path, std::string(kSize, 'x'));
    const struct {
        const char* what;
        faults::Call call;
        int occurrence;
        int cause;
        LONG osError;
    } rows[] = {
        {"position query while measuring", faults::Call::Seek, 1, CFileException::invalidFile,
         ERROR_GEN_FAILURE},
        {"seek while measuring", faults::Call::Seek, 2, CFileException::badSeek, ERROR_GEN_FAILURE},
        {"read", faults::Call::Read, 1, CFileException::genericException, ERROR_GEN_FAILURE},
        {"read after a first block", faults::Call::Read, 2, CFileException::genericException,
         ERROR_GEN_FAILURE},
        {"close", faults::Call::Close, 1, CFileException::diskFull, ERROR_GEN_FAILURE},
    };
    for (const auto& r : rows) {
        faults::FailCall(r.call, r.occurrence, EIO);
        const auto raised = Catch([&] { Load(path.c_str()); });
        faults::ClearFailures();
        ASSERT_TRUE(raised) << r.what;
        EXPECT_EQ(raised->cause, r.cause) << r.what;
        EXPECT_EQ(raised->osError, r.osError) << r.what;
        EXPECT_EQ(raised->fileName, path) << r.what;
        // Whatever failed, the file was let go.
        EXPECT_EQ(Load(path.c_str()).text.size(), kSize) << r.what;
    }
}

TEST_F(StdioFile, FilesOf2GiBOrMoreAreRefusedBeforeAnythingIsRead) {
    const std::string path = dir / "huge.nc";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 31), 0); // sparse: no real 2 GiB written
    ::close(fd);
    const auto raised = Catch([&] { Load(path.c_str()); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->cause, CFileException::genericException);
    EXPECT_EQ(raised->osError, ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(raised->text, "An unknown error occurred while accessing " + path + ".");

    // One byte less is measured as it is, and the stream stays at the start.
    ASSERT_EQ(::truncate(path.c_str(), (off_t{1} << 31) - 1), 0);
    CStdioFile file(path.c_str(), 0);
    EXPECT_EQ(file.GetLength(), 2147483647u);
    EXPECT_EQ(file.GetPosition(), 0u);
}

// ---- the save never leaves its target emptied or half-written ---------------------------

TEST_F(StdioFile, AFailedSaveLeavesTheTargetAsItWasWhereverItFails) {
    const std::string path = dir / "prog.nc";
    const std::string old = "%\r\nO1000\r\nN10 G00 X0 Y0\r\n%\r\n";
    const std::string small = "N1 G01 X5\n";
    const std::string big(3 << 20, 'z'); // more than the stream's output buffer
    const struct {
        const char* what;
        faults::Call call;
        int errorNumber;
        const std::string& document;
        int cause; // what the save of a plain file would raise
        LONG osError;
    } rows[] = {
        {"write out at close", faults::Call::Write, EFBIG, small, CFileException::diskFull,
         ERROR_FILE_TOO_LARGE},
        {"write out during write", faults::Call::Write, EIO, big, CFileException::genericException,
         ERROR_GEN_FAILURE},
        {"write error", faults::Call::Write, EIO, small, CFileException::diskFull,
         ERROR_GEN_FAILURE},
        {"flush to disk", faults::Call::Fsync, EIO, small, CFileException::diskFull,
         ERROR_GEN_FAILURE},
        {"close of the new file", faults::Call::Close, EIO, small, CFileException::diskFull,
         ERROR_GEN_FAILURE},
        {"rename over the target", faults::Call::Rename, EACCES, small,
         CFileException::accessDenied, ERROR_ACCESS_DENIED}, // the real obstacle, not a full disk
    };
    for (const auto& r : rows) {
        WriteBytes(path, old);
        ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
        faults::FailCall(r.call, 1, r.errorNumber);
        const auto raised = Catch([&] { Save(path.c_str(), r.document); });
        faults::ClearFailures();
        ASSERT_TRUE(raised) << r.what;
        EXPECT_EQ(raised->cause, r.cause) << r.what;
        EXPECT_EQ(raised->osError, r.osError) << r.what;
        EXPECT_EQ(raised->fileName, path) << r.what;
        EXPECT_EQ(ReadBytes(path), old) << r.what;
        EXPECT_EQ(ListFolder(dir.path()), "prog.nc") << r.what;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u) << r.what;
        EXPECT_EQ(RunCommand("flock --nonblock '" + path + "' true"), 0)
            << r.what << ": still locked";
    }
}

TEST_F(StdioFile, AnExceptionBetweenOpenAndCloseLeavesTheTargetButAnOrdinaryEndCommits) {
    const std::string path = dir / "prog.nc";
    WriteBytes(path, "old");
    const auto raised = Catch([&] {
        CStdioFile file(path.c_str(), kSaveFlags);
        file.Write("new\n", 4);
        AfxThrowMemoryException(); // e.g. the document's buffer could not be had
    });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->text, "Out of memory.");
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(ListFolder(dir.path()), "prog.nc");
    {
        CStdioFile file(path.c_str(), kSaveFlags);
        file.Write("new\n", 4);
    } // no Close: the destructor closes, as the class library's does
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    {
        CStdioFile file(path.c_str(), kSaveFlags);
        file.Write("dropped\n", 8);
        file.Abort();
    }
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST_F(StdioFile, TheTargetStaysLockedWhileItIsBeingSaved) {
    const std::string path = dir / "prog.nc";
    WriteBytes(path, "old");
    CStdioFile file(path.c_str(), kSaveFlags);
    file.Write("new\n", 4);
    const std::string quoted = "'" + path + "'";
    EXPECT_NE(RunCommand("flock --nonblock --shared " + quoted + " true"), 0);
    EXPECT_NE(RunCommand("python3 -c \"import fcntl,sys; fcntl.lockf(open(sys.argv[1],'rb'), "
                         "fcntl.LOCK_SH | fcntl.LOCK_NB)\" " +
                         quoted + " 2>/dev/null"),
              0);
    const auto second = Catch([&] { CStdioFile other(path.c_str(), 0); });
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cause, CFileException::sharingViolation);
    file.Close();
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

// A real full disk: a tiny memory file system (needs the right to mount one).
TEST_F(StdioFile, DiskFullOnARealFileSystem) {
    const std::string mountPoint = dir / "tiny";
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    const std::string path = mountPoint + "/prog.nc";
    const std::string old(8192, 'o');
    WriteBytes(path, old);
    const std::string message = "Disk full while accessing " + path + ".";
    const auto atClose = Catch([&] { Save(path.c_str(), std::string(100000, 'n')); });
    ASSERT_TRUE(atClose);
    EXPECT_EQ(atClose->cause, CFileException::diskFull);
    EXPECT_EQ(atClose->text, message);
    EXPECT_EQ(ReadBytes(path), old);

    const auto inWrite = Catch([&] { Save(path.c_str(), std::string(2 << 20, 'n')); });
    ASSERT_TRUE(inWrite);
    EXPECT_EQ(inWrite->cause, CFileException::diskFull);
    EXPECT_EQ(inWrite->osError, ERROR_DISK_FULL);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(ListFolder(mountPoint), "prog.nc");

    Save(path.c_str(), "fits\n"); // and a save that fits still works
    EXPECT_EQ(ReadBytes(path), "fits\r\n");
}
