// A block of bytes owned by one object: a whole file while it is read, a document's text.
//
// Memory touched for the first time is what a large text costs most: a block of 2 MiB or more
// is mapped on a 2 MiB boundary and the system is asked to back it with huge pages, which fill
// several times faster than ordinary pages. Smaller blocks come from the heap. The bytes are
// not initialised.
//
// A block's pages can also change hands without a copy: its owner offers the bytes at its start
// (PagesOffer), and a new block filled with exactly those bytes (FillFrom) takes the pages
// instead of copying them. A 256 MiB file read for a document then costs fresh memory once, not
// twice, and no copy.
//
// Plain C++20 and POSIX: the run-time layer of the platform and the document core both use it,
// so it includes nothing of either.
#pragma once

#include <atomic>
#include <cstddef>

namespace vardel::memory {

class HugePageBuffer {
public:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    HugePageBuffer() = default;
    // An empty block (data() null) when the memory cannot be had; never throws. A size of 0
    // still gives a usable, empty block.
    static HugePageBuffer Allocate(std::size_t size);

    HugePageBuffer(HugePageBuffer&& other) noexcept;
    HugePageBuffer& operator=(HugePageBuffer&& other) noexcept;
    HugePageBuffer(const HugePageBuffer&) = delete;
    HugePageBuffer& operator=(const HugePageBuffer&) = delete;
    ~HugePageBuffer();

    char* data() const { return m_data; }
    // The bytes asked for.
    std::size_t size() const { return m_size; }
    // The bytes that may be used: size() rounded up to whole huge pages for a mapped block.
    std::size_t capacity() const { return m_mapped ? m_mapped : m_size; }
    bool IsMapped() const { return m_mapped != 0; }
    explicit operator bool() const { return m_data != nullptr; }

    // Puts the bytes [text, text + length) at the start of this block. When they are the bytes
    // of a live PagesOffer, the pages that hold them move here and the offering block reads as
    // zeros from then on; otherwise they are copied. Needs capacity() >= length; `text` must not
    // lie in this block.
    void FillFrom(const char* text, std::size_t length);

    // A failed check (check/Verify.h) when the block's fields contradict each other.
    void CheckInvariants() const;

private:
    void Release();

    char* m_data = nullptr;
    std::size_t m_size = 0;   // bytes asked for
    std::size_t m_mapped = 0; // bytes mapped, a whole number of huge pages; 0 for a heap block
};

// The owner's side of a handover: while it lives, the first `length` bytes of `block` go to the
// next FillFrom that asks for exactly those bytes, by moving their pages. An owner offers only
// bytes it will not read again, whether or not they were taken; Taken() tells which happened.
// One offer at a time in a process (a second one while another lives is never taken), and only
// mapped blocks are offered: a heap block's bytes are always copied.
class PagesOffer {
public:
    PagesOffer(const HugePageBuffer& block, std::size_t length);
    ~PagesOffer();
    PagesOffer(const PagesOffer&) = delete;
    PagesOffer& operator=(const PagesOffer&) = delete;

    bool Taken() const;

private:
    bool m_armed = false;
};

namespace detail {
// The live offer, one per process. An inline variable, so that the program, the platform library
// and a module loaded at run time that each link this library still share one.
struct Offer {
    std::atomic<const char*> data{nullptr};
    std::atomic<std::size_t> length{0};
    std::atomic<bool> taken{false};
};
inline Offer g_offer;
} // namespace detail

} // namespace vardel::memory
