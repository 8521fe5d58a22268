#include "memory/HugePageBuffer.h"

#include "check/Verify.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>

namespace vardel::memory {

namespace {

std::size_t WholeHugePages(std::size_t bytes) {
    return (bytes + HugePageBuffer::kHugePage - 1) / HugePageBuffer::kHugePage *
           HugePageBuffer::kHugePage;
}

} // namespace

HugePageBuffer HugePageBuffer::Allocate(std::size_t size) {
    HugePageBuffer block;
    if (size < kHugePage) {
        block.m_data = static_cast<char*>(std::malloc(size ? size : 1));
        block.m_size = block.m_data ? size : 0;
        return block;
    }
    if (size > SIZE_MAX - 2 * kHugePage)
        return block;
    const std::size_t length = WholeHugePages(size);
    // Map one huge page more than needed and trim both ends, so the block starts on a boundary.
    void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return block;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::size_t tail = kHugePage - (aligned - start);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE); // advice; may be ignored
    block.m_data = reinterpret_cast<char*>(aligned);
    block.m_size = size;
    block.m_mapped = length;
    return block;
}

HugePageBuffer::HugePageBuffer(HugePageBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

HugePageBuffer& HugePageBuffer::operator=(HugePageBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

HugePageBuffer::~HugePageBuffer() {
    Release();
}

void HugePageBuffer::Release() {
    if (m_mapped)
        ::munmap(m_data, m_mapped);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = m_mapped = 0;
}

void HugePageBuffer::FillFrom(const char* text, std::size_t length) {
    if (length == 0)
        return;
    detail::Offer& offer = detail::g_offer;
    if (m_mapped && offer.data.load(std::memory_order_relaxed) == text &&
        offer.length.load(std::memory_order_relaxed) == length &&
        !offer.taken.load(std::memory_order_relaxed)) {
        // The offering block starts on a huge-page boundary and is mapped in whole huge pages, so
        // the rounded span lies inside it; what follows `length` in its last page comes along as
        // free space. The offering block keeps its (now empty) range until its owner frees it,
        // so nothing else can be mapped there meanwhile.
        const std::size_t span = WholeHugePages(length);
        if (span <= m_mapped) {
            void* moved = ::mremap(const_cast<char*>(text), span, span,
                                   MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, m_data);
            if (moved == m_data) {
                offer.taken.store(true, std::memory_order_relaxed);
                return;
            }
            // A system without the move may have cleared this range before it refused: map it
            // afresh and copy.
            ::mmap(m_data, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                   -1, 0);
            ::madvise(m_data, span, MADV_HUGEPAGE);
        }
    }
    std::memcpy(m_data, text, length);
}

PagesOffer::PagesOffer(const HugePageBuffer& block, std::size_t length) {
    if (!block.IsMapped() || length == 0 || length > block.capacity())
        return;
    detail::Offer& offer = detail::g_offer;
    const char* none = nullptr;
    if (!offer.data.compare_exchange_strong(none, block.data()))
        return; // another offer is live
    offer.length.store(length, std::memory_order_relaxed);
    offer.taken.store(false, std::memory_order_relaxed);
    m_armed = true;
}

PagesOffer::~PagesOffer() {
    if (!m_armed)
        return;
    detail::g_offer.length.store(0, std::memory_order_relaxed);
    detail::g_offer.data.store(nullptr);
}

bool PagesOffer::Taken() const {
    return m_armed && detail::g_offer.taken.load(std::memory_order_relaxed);
}

void HugePageBuffer::CheckInvariants() const {
    VARDEL_VERIFY_MSG(m_data || (!m_size && !m_mapped), "HugePageBuffer: a size without bytes");
    VARDEL_VERIFY_MSG(!m_mapped || (m_mapped % kHugePage == 0 && m_mapped >= m_size &&
                                    m_mapped - m_size < kHugePage),
                      "HugePageBuffer: a mapping that is not the size rounded up to whole huge "
                      "pages (%zu bytes mapped for %zu)",
                      m_mapped, m_size);
    VARDEL_VERIFY_MSG(!m_mapped || reinterpret_cast<std::uintptr_t>(m_data) % kHugePage == 0,
                      "HugePageBuffer: a mapping off a huge-page boundary");
    VARDEL_VERIFY_MSG(m_mapped || m_size < kHugePage,
                      "HugePageBuffer: a block of huge-page size from the heap (%zu bytes)",
                      m_size);
}

} // namespace vardel::memory
