// A fresh folder for one test, removed with everything in it when the test ends, and small
// helpers to put bytes in files and take them out.
#pragma once

#include <string>
#include <string_view>

namespace vardel::test {

class TempDir {
public:
    TempDir(); // under $TMPDIR, or /tmp
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& path() const { return m_path; }
    std::string operator/(std::string_view name) const { return m_path + "/" + std::string(name); }
    // Writes a file of these bytes in the folder and gives its path.
    std::string Put(std::string_view name, std::string_view bytes) const;

private:
    std::string m_path;
};

void WriteBytes(const std::string& path, std::string_view bytes);
// The file's bytes; fails the test when it cannot be read.
std::string ReadBytes(const std::string& path);
// Names in a folder, without "." and "..", sorted.
std::string ListFolder(const std::string& path);

} // namespace vardel::test
