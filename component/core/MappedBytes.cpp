#include "core/MappedBytes.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>

namespace vardel::doc {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

MappedBytes MappedBytes::Allocate(std::size_t size) {
    MappedBytes block;
    if (size < kHugePage) {
        block.m_data = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
        block.m_size = block.m_data ? size : 0;
        return block;
    }
    // Map one huge page more than needed and trim both ends to a 2 MiB boundary.
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t span = rounded + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return block;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + span;
    if (end > aligned + rounded)
        ::munmap(reinterpret_cast<void*>(aligned + rounded), end - (aligned + rounded));
    ::madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
    block.m_data = reinterpret_cast<char*>(aligned);
    block.m_size = rounded;
    block.m_mapped = rounded;
    return block;
}

MappedBytes::MappedBytes(MappedBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

MappedBytes& MappedBytes::operator=(MappedBytes&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

MappedBytes::~MappedBytes() {
    Release();
}

void MappedBytes::Release() {
    if (!m_data)
        return;
    if (m_mapped)
        ::munmap(m_data, m_mapped);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
}

} // namespace vardel::doc
