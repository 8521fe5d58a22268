// A byte buffer for the whole content of a file, owned by one operation.
//
// Memory touched for the first time is what a large load costs most: a buffer of 2 MiB or more
// is therefore mapped on a 2 MiB boundary and the system is asked to back it with huge pages,
// which fills several times faster than ordinary pages. Smaller buffers come from the heap.
// The bytes are not initialised.
#pragma once

#include <cstddef>

namespace vardel::crt {

class FileBuffer {
public:
    FileBuffer() = default;
    // An empty buffer (data() null) when the memory cannot be had; never throws. A size of 0
    // still gives a usable, empty buffer.
    static FileBuffer Allocate(std::size_t size);

    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    ~FileBuffer();

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    void Release();

    char* m_data = nullptr;
    std::size_t m_size = 0;   // bytes asked for
    std::size_t m_mapped = 0; // bytes mapped; 0 for a heap block
};

// Test seam: makes allocations fail as they would when memory runs out. Global; the platform's
// own code never arms it.
namespace testing {
// From now on every buffer of at least `bytes` bytes cannot be had; 0 disarms.
void FailAllocationsFrom(std::size_t bytes);
} // namespace testing

} // namespace vardel::crt
