// Inside the file services, not for other callers: the old content of a file that is about to
// be written in place, kept until the new content is safely on the disk (see "Replacing a file"
// in FileApi.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vardel::files::detail {

class FileBackup {
public:
    // Copies the content of the file at path, which must be the file open as expectedDevice and
    // expectedInode, to a new file of mode 0600 beside it, else in the user's cache folder
    // ($XDG_CACHE_HOME or ~/.cache, under "vardel"), else into memory. Null with errno set when
    // the content cannot be read or kept anywhere.
    static std::unique_ptr<FileBackup> Keep(const std::string& path, dev_t expectedDevice,
                                            ino_t expectedInode);

    FileBackup(const FileBackup&) = delete;
    FileBackup& operator=(const FileBackup&) = delete;
    // Removes the copy: call once the new content is durable.
    ~FileBackup();

    // Writes the old content back over fd from its start, cuts it to the old length and
    // flushes it to the disk. False with errno set when that failed; the copy on disk is then
    // kept (Retain) so that the user still has it.
    bool RestoreTo(int fd);
    // Leaves the copy on disk when the object goes.
    void Retain() { m_retain = true; }
    // Where the copy is: a path, or empty when it is in memory.
    const std::string& Path() const { return m_path; }

private:
    FileBackup() = default;

    std::string m_path;       // the copy on disk, or empty
    int m_fd = -1;            // open on m_path
    std::vector<char> m_data; // the copy in memory when m_path is empty
    off_t m_length = 0;
    bool m_retain = false;
};

} // namespace vardel::files::detail
