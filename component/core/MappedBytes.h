// A block of bytes owned by one object, for the document's text.
//
// First touch of fresh memory is what large texts cost most: a block of 2 MiB or more is
// mapped on a 2 MiB boundary and the system is asked to back it with huge pages, which fill
// several times faster than ordinary pages. Smaller blocks come from the heap. The bytes are
// not initialised.
#pragma once

#include <cstddef>

namespace vardel::doc {

class MappedBytes {
public:
    MappedBytes() = default;
    // An empty block (data() null) when the memory cannot be had; never throws.
    static MappedBytes Allocate(std::size_t size);

    MappedBytes(MappedBytes&& other) noexcept;
    MappedBytes& operator=(MappedBytes&& other) noexcept;
    MappedBytes(const MappedBytes&) = delete;
    MappedBytes& operator=(const MappedBytes&) = delete;
    ~MappedBytes();

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    void Release();

    char* m_data = nullptr;
    std::size_t m_size = 0;   // usable bytes
    std::size_t m_mapped = 0; // bytes mapped; 0 for a heap block
};

} // namespace vardel::doc
