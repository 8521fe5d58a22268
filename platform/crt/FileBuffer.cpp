#include "crt/FileBuffer.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>

namespace vardel::crt {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
std::atomic<std::size_t> g_failFrom{0}; // the test seam; 0: disarmed
} // namespace

namespace testing {
void FailAllocationsFrom(std::size_t bytes) {
    g_failFrom.store(bytes, std::memory_order_relaxed);
}
} // namespace testing

FileBuffer FileBuffer::Allocate(std::size_t size) {
    if (const std::size_t from = g_failFrom.load(std::memory_order_relaxed); from && size >= from)
        return {};
    FileBuffer buffer;
    buffer.m_size = size;
    if (size < kHugePage) {
        buffer.m_data = static_cast<char*>(std::malloc(size ? size : 1));
        if (!buffer.m_data)
            buffer.m_size = 0;
        return buffer;
    }
    if (size > SIZE_MAX - 2 * kHugePage)
        return {};
    const std::size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    // Map one huge page more than needed and trim the ends, so the buffer starts on a boundary.
    void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return {};
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::size_t tail = kHugePage - (aligned - start);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE); // advice; may be ignored
    buffer.m_data = reinterpret_cast<char*>(aligned);
    buffer.m_mapped = length;
    return buffer;
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

FileBuffer::~FileBuffer() {
    Release();
}

void FileBuffer::Release() {
    if (m_mapped)
        ::munmap(m_data, m_mapped);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = m_mapped = 0;
}

} // namespace vardel::crt
