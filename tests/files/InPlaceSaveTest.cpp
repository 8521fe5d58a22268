// A save that writes the file itself instead of a new file beside it: when it goes that way, that
// it keeps the old content aside until the new one is on the disk, and that every failure on the
// way brings the old content back. Real files; failures made by the file API's test seam.
#include "afx/CStdioFile.h"
#include "files/LockHolder.h"
#include "support/TempDir.h"
#include "winapi/FileApi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using vardel::test::ListFolder;
using vardel::test::ReadBytes;
using vardel::test::RunCommand;
using vardel::test::TempDir;
using vardel::test::WriteBytes;
namespace faults = vardel::files::testing;

namespace {

constexpr UINT kSaveFlags = CFile::modeCreate | CFile::modeWrite | CFile::typeText;

void Save(const std::string& path, const std::string& document) {
    CStdioFile file(path.c_str(), kSaveFlags);
    file.Write(document.data(), static_cast<UINT>(document.size()));
    file.Close();
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// The backups that a folder holds: files named after the target with the backup's suffix.
std::string BackupsIn(const std::string& folder) {
    std::string found;
    if (!std::filesystem::exists(folder))
        return found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".vardel-old-") != std::string::npos)
            found += entry.path().string() + " ";
    return found;
}

// Sets $XDG_CACHE_HOME to a folder of the test, so that the user's own cache is never touched.
class InPlace : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CACHE_HOME");
        m_hadCache = old != nullptr;
        if (old)
            m_oldCache = old;
        ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    }
    void TearDown() override {
        faults::ClearFailures();
        if (m_hadCache)
            ::setenv("XDG_CACHE_HOME", m_oldCache.c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }
    std::string CacheCopies() { return BackupsIn(cache.path() + "/vardel"); }

    TempDir dir;
    TempDir cache;

private:
    bool m_hadCache = false;
    std::string m_oldCache;
};

} // namespace

// The temporary file runs out of room after two blocks were written to it: the save goes on in
// the file itself with those blocks, and the file stays the same file.
TEST_F(InPlace, NoRoomForTheSecondCopyWritesTheFileItselfAndItStaysTheSameFile) {
    const std::string path = dir.Put("prog.nc", std::string(5000, 'o'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const ino_t inode = StatOf(path).st_ino;
    std::string document;
    for (int i = 0; document.size() < (3u << 20); ++i)
        document += "N" + std::to_string(i) + " G01 X1\n";
    std::string onDisk;
    for (const char c : document)
        onDisk += c == '\n' ? std::string("\r\n") : std::string(1, c);
    faults::FailCall(faults::Call::Write, 3, ENOSPC); // two blocks are in the temporary file
    Save(path, document);
    EXPECT_TRUE(ReadBytes(path) == onDisk) << "the file holds the whole new text";
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, inode);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(ListFolder(dir.path()), "prog.nc") << "neither the new copy nor the backup is left";
    EXPECT_EQ(CacheCopies(), "");
}

// A file with two names is written in place; whatever fails on the way, both names keep the old
// content, and the backup made for it is gone again. While the new content is being flushed,
// the backup sits beside the file with mode 0600 and the old bytes.
TEST_F(InPlace, AFailureWhileWritingTheFileItselfBringsTheOldContentBack) {
    const std::string old = "%\r\nO1000\r\nN10 G00 X0\r\n%\r\n";
    const std::string big(3 << 20, 'z'); // the first blocks reach the file before the failure
    const struct {
        const char* what;
        std::function<void()> arm;
        const std::string* document;
        bool raiseBetween; // an exception between the write and the close abandons the save
    } rows[] = {
        {"a write after the first block", [] { faults::FailCall(faults::Call::Write, 2, EIO); },
         &big, false},
        {"the flush", [] { faults::FailCall(faults::Call::Fsync, 1, EIO); }, &old, false},
        {"an exception before the close", [] {}, &big, true},
    };
    for (const auto& r : rows) {
        const std::string path = dir.Put("prog.nc", old);
        const std::string link = dir / "link.nc";
        ::unlink(link.c_str());
        ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
        const ino_t inode = StatOf(path).st_ino;
        std::string seenBackup;
        faults::OnCall(faults::Call::Fsync, 1, [&] {
            const std::string backups = BackupsIn(dir.path());
            if (backups.empty())
                return;
            const std::string first = backups.substr(0, backups.find(' '));
            seenBackup = ReadBytes(first);
            EXPECT_EQ(StatOf(first).st_mode & 07777, 0600u) << r.what;
        });
        r.arm();
        bool raised = false;
        try {
            CStdioFile file(path.c_str(), kSaveFlags);
            file.Write(r.document->data(), static_cast<UINT>(r.document->size()));
            if (r.raiseBetween)
                throw std::runtime_error("raised before the close");
            file.Close();
        } catch (CException* e) {
            e->Delete();
            raised = true;
        } catch (const std::runtime_error&) {
            raised = true;
        }
        faults::ClearFailures();
        EXPECT_TRUE(raised) << r.what;
        EXPECT_EQ(ReadBytes(path), old) << r.what;
        EXPECT_EQ(ReadBytes(link), old) << r.what;
        EXPECT_EQ(StatOf(path).st_ino, inode) << r.what;
        EXPECT_EQ(StatOf(path).st_nlink, 2u) << r.what;
        EXPECT_EQ(ListFolder(dir.path()), "link.nc prog.nc") << r.what;
        if (std::string(r.what) == "the flush")
            EXPECT_EQ(seenBackup, old) << "the old content was kept beside the file";
    }
}

// A folder that takes no new file (immutable here, which binds the superuser too): the file is
// written in place, and its old content is kept in the user's cache folder meanwhile.
TEST_F(InPlace, AFolderThatTakesNoNewFileKeepsTheBackupInTheCache) {
    const std::string folder = dir / "locked";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/prog.nc";
    WriteBytes(path, "OLD\r\n");
    if (RunCommand("chattr +i '" + folder + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "chattr +i is not available on this file system";
    struct Unlock {
        std::string folder;
        ~Unlock() { RunCommand("chattr -i '" + folder + "'"); }
    } unlock{folder};
    const ino_t inode = StatOf(path).st_ino;
    std::string seen;
    faults::OnCall(faults::Call::Fsync, 1, [&] {
        const std::string copies = CacheCopies();
        if (!copies.empty())
            seen = ReadBytes(copies.substr(0, copies.find(' ')));
    });
    Save(path, "NEW\n");
    EXPECT_EQ(ReadBytes(path), "NEW\r\n");
    EXPECT_EQ(StatOf(path).st_ino, inode);
    EXPECT_EQ(seen, "OLD\r\n") << "the old content was in the cache while the new one was written";
    EXPECT_EQ(CacheCopies(), "") << "and is gone after the save";
    EXPECT_EQ((StatOf(cache.path() + "/vardel").st_mode & 0777), 0700u);

    // A new file there is refused, and the folder is named as what refused it.
    try {
        CFile created((folder + "/new.nc").c_str(), CFile::modeCreate | CFile::modeWrite);
        ADD_FAILURE() << "a new file was made in the folder";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        EXPECT_EQ(e->m_strFileName.str(), folder);
        e->Delete();
    }
}

// A replacement gives the new file the target's extended attributes, and none of its own: here a
// user attribute, in a folder whose default ACL would give every new file an ACL of its own.
TEST_F(InPlace, AReplacementCarriesTheAttributesAndNotTheFoldersDefaults) {
    const std::string folder = dir / "shared";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // A default ACL in the system's binary form: version 2, then (tag, permissions, id) entries
    // for the owner, the user 1234, the group, the mask and others.
    const struct {
        std::uint16_t tag, perm;
        std::uint32_t id;
    } entries[] = {{0x01, 7, ~0u}, {0x02, 7, 1234}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}};
    std::string acl("\x02\0\0\0", 4);
    for (const auto& e : entries)
        acl.append(reinterpret_cast<const char*>(&e), sizeof e);
    if (::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
    const std::string path = folder + "/prog.nc";
    WriteBytes(path, "OLD\r\n");
    ::removexattr(path.c_str(), "system.posix_acl_access"); // the test's own file had it too
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string note = "machine 3";
    if (::setxattr(path.c_str(), "user.vardel-test", note.data(), note.size(), 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system: " << std::strerror(errno);

    Save(path, "NEW\n");
    EXPECT_EQ(ReadBytes(path), "NEW\r\n");
    char value[64] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.vardel-test", value, sizeof value),
              static_cast<ssize_t>(note.size()));
    EXPECT_EQ(std::string(value), note);
    EXPECT_LT(::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0), 0)
        << "the folder's default ACL stayed off the file";
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
}
