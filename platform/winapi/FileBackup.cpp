#include "winapi/FileBackup.h"

#include "winapi/FileSeam.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel::files::detail {

namespace {

// A new file of mode 0600 named after base in folder, or -1 with errno set.
int CreateCopyFile(const std::string& folder, std::string base, std::string* path) {
    if (base.size() > 200)
        base.resize(200); // leave room for the suffix within a name's 255 bytes
    std::string name = folder + "/." + base + ".vardel-old-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        *path = name;
    return fd;
}

// The user's cache folder for copies, made (mode 0700) when missing; empty when there is none.
std::string CacheFolder() {
    std::string root;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        root = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        root = std::string(home) + "/.cache";
    else
        return {};
    ::mkdir(root.c_str(), 0700);
    const std::string folder = root + "/vardel";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    // Only a folder of our own that nobody else may enter holds other people's programs.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

} // namespace

std::unique_ptr<FileBackup> FileBackup::Keep(const std::string& path, dev_t expectedDevice,
                                             ino_t expectedInode) {
    const int source = OpenNonBlocking(path.c_str(), O_RDONLY);
    if (source < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(source, &st) != 0 || st.st_dev != expectedDevice || st.st_ino != expectedInode) {
        CloseQuietly(source);
        errno = EBUSY; // the name no longer leads to the file we hold
        return nullptr;
    }
    std::unique_ptr<FileBackup> backup(new FileBackup);
    backup->m_length = st.st_size;
    for (const std::string& folder : {ParentOf(path), CacheFolder()}) {
        if (folder.empty())
            continue;
        std::string copyPath;
        const int fd = CreateCopyFile(folder, BaseOf(path), &copyPath);
        if (fd < 0)
            continue;
        if (CopyBytes(source, 0, fd, 0, st.st_size) && ::fsync(fd) == 0) {
            backup->m_path = std::move(copyPath);
            backup->m_fd = fd;
            CloseQuietly(source);
            return backup;
        }
        CloseQuietly(fd);
        ::unlink(copyPath.c_str());
    }
    // No folder has room: memory it is, for as long as the write takes.
    try {
        backup->m_data.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        CloseQuietly(source);
        errno = ENOMEM;
        return nullptr;
    }
    off_t done = 0;
    while (done < st.st_size) {
        const ssize_t r = ::pread(source, backup->m_data.data() + done,
                                  static_cast<std::size_t>(st.st_size - done), done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            const int e = r < 0 ? errno : EIO;
            CloseQuietly(source);
            errno = e;
            return nullptr;
        }
        done += r;
    }
    CloseQuietly(source);
    return backup;
}

FileBackup::~FileBackup() {
    CloseQuietly(m_fd);
    if (!m_path.empty() && !m_retain)
        ::unlink(m_path.c_str());
}

bool FileBackup::RestoreTo(int fd) {
    bool ok = true;
    if (m_fd >= 0) {
        ok = CopyBytes(m_fd, 0, fd, 0, m_length);
    } else {
        off_t done = 0;
        while (ok && done < m_length) {
            const ssize_t r =
                ::pwrite(fd, m_data.data() + done, static_cast<std::size_t>(m_length - done), done);
            if (r < 0 && errno == EINTR)
                continue;
            ok = r > 0;
            if (r == 0)
                errno = ENOSPC;
            done += r > 0 ? r : 0;
        }
    }
    ok = ok && ::ftruncate(fd, m_length) == 0 && ::fsync(fd) == 0;
    if (!ok)
        m_retain = true;
    return ok;
}

} // namespace vardel::files::detail
