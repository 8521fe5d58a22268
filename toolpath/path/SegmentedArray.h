// A growable array whose elements never move. The storage is a list of segments, the k-th
// holding kFirst << k elements, so that growing allocates one more segment and copies nothing:
// a path of millions of moves grows while the user types, and a vector's doubling would stop
// the window for the copy of everything so far (about 170 ms at 8 million moves).
//
// Each segment is a memory::HugePageBuffer: of 2 MiB or more it is mapped on huge pages, whose
// pages are touched only as the elements are written, so a segment's unused tail costs address
// space, not memory.
// Element access finds the segment from the index's leading bit: no search, no branch.
#pragma once

#include "check/Verify.h"
#include "memory/HugePageBuffer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vardel::toolpath {

template <class T> class SegmentedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "elements are written in place and freed without destructors");

public:
    static constexpr unsigned kFirstShift = 10; // the first segment holds 1024 elements
    static constexpr std::size_t kFirst = std::size_t{1} << kFirstShift;

    SegmentedArray() = default;
    SegmentedArray(const SegmentedArray&) = delete;
    SegmentedArray& operator=(const SegmentedArray&) = delete;
    SegmentedArray(SegmentedArray&& other) noexcept
        : m_blocks(std::move(other.m_blocks)), m_segments(std::move(other.m_segments)),
          m_size(std::exchange(other.m_size, 0)), m_written(std::exchange(other.m_written, 0)) {
        other.m_blocks.clear();
        other.m_segments.clear();
    }
    SegmentedArray& operator=(SegmentedArray&& other) noexcept {
        if (this != &other) {
            FreeFrom(0);
            m_blocks = std::move(other.m_blocks);
            m_segments = std::move(other.m_segments);
            m_size = std::exchange(other.m_size, 0);
            m_written = std::exchange(other.m_written, 0);
            other.m_blocks.clear();
            other.m_segments.clear();
        }
        return *this;
    }
    ~SegmentedArray() = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Elements the segments held can take without allocating.
    std::size_t capacity() const { return SegmentStart(static_cast<unsigned>(m_segments.size())); }

    // Reads the elements in order (range-for, std algorithms over forward iterators).
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const SegmentedArray* array, std::size_t index)
            : m_array(array), m_index(index) {}
        const T& operator*() const { return (*m_array)[m_index]; }
        const T* operator->() const { return &(*m_array)[m_index]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.m_index == b.m_index;
        }

    private:
        const SegmentedArray* m_array = nullptr;
        std::size_t m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

    T& operator[](std::size_t i) { return At(i); }
    const T& operator[](std::size_t i) const { return At(i); }
    T& back() { return At(m_size - 1); }
    const T& back() const { return At(m_size - 1); }

    void push_back(const T& value) {
        if (m_size == capacity())
            AddSegment();
        At(m_size++) = value;
        m_written = std::max(m_written, m_size);
    }
    // Shrinking keeps the segments (a re-run soon fills them again); growing value-initialises.
    void resize(std::size_t n) {
        while (m_size < n)
            push_back(T{});
        m_size = n;
    }
    void clear() { m_size = 0; }
    // Frees the segments no element lies in.
    void shrink_to_fit() {
        std::size_t keep = 0;
        while (SegmentStart(static_cast<unsigned>(keep)) < m_size)
            ++keep;
        FreeFrom(keep);
    }
    // Bytes of memory held: the segments wholly, except the last one's pages past the furthest
    // element ever written in it (huge pages for a mapped segment, else 4 KiB), which were never
    // touched and so cost nothing.
    std::size_t MemoryBytes() const {
        if (m_segments.empty())
            return 0;
        const auto last = static_cast<unsigned>(m_segments.size() - 1);
        const std::size_t lastBytes = SegmentSize(last) * sizeof(T);
        const std::size_t page =
            m_blocks[last].IsMapped() ? memory::HugePageBuffer::kHugePage : std::size_t{4096};
        const std::size_t written =
            m_written > SegmentStart(last) ? (m_written - SegmentStart(last)) * sizeof(T) : 0;
        return SegmentStart(last) * sizeof(T) +
               std::min((written + page - 1) / page * page, lastBytes) +
               m_segments.capacity() * sizeof(T*);
    }
    // An empty string when the segments agree with the size.
    std::string Violation() const {
        if (m_size > capacity() || m_written > capacity() || m_size > m_written)
            return "more elements than the segments hold";
        if (m_blocks.size() != m_segments.size())
            return "a segment without its block";
        for (std::size_t k = 0; k < m_segments.size(); ++k)
            if (!m_segments[k] || m_segments[k] != reinterpret_cast<T*>(m_blocks[k].data()))
                return "a segment is missing";
        return {};
    }
    void CheckInvariants() const {
        const std::string broken = Violation();
        VARDEL_VERIFY_MSG(broken.empty(), "segmented array: %s", broken.c_str());
    }

private:
    static std::size_t SegmentSize(std::size_t k) { return kFirst << k; }
    // The index of segment k's first element: kFirst * (2^k - 1).
    static std::size_t SegmentStart(unsigned k) {
        return ((std::size_t{1} << k) - 1) << kFirstShift;
    }
    T& At(std::size_t i) const {
        const auto k = static_cast<unsigned>(std::bit_width((i >> kFirstShift) + 1) - 1);
        return m_segments[k][i - SegmentStart(k)];
    }
    void AddSegment() {
        memory::HugePageBuffer block =
            memory::HugePageBuffer::Allocate(SegmentSize(m_segments.size()) * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        static_assert(alignof(T) <= alignof(std::max_align_t), "a heap block's alignment");
        m_segments.reserve(m_segments.size() + 1); // may throw; the block is then freed
        m_blocks.push_back(std::move(block));
        m_segments.push_back(reinterpret_cast<T*>(m_blocks.back().data()));
    }
    void FreeFrom(std::size_t keep) {
        if (keep < m_blocks.size())
            m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(keep), m_blocks.end());
        m_segments.resize(std::min(keep, m_segments.size()));
        m_size = std::min(m_size, capacity());
        m_written = std::min(m_written, capacity());
    }

    std::vector<memory::HugePageBuffer> m_blocks; // own the segments
    std::vector<T*> m_segments;                   // m_blocks' data, for access without a load
    std::size_t m_size = 0;
    std::size_t m_written = 0; // one past the furthest element ever written (for MemoryBytes)
};

} // namespace vardel::toolpath
