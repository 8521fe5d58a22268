// A growable array whose elements never move. The storage is a list of segments, the k-th
// holding kFirst << k elements, so that growing allocates one more segment and copies nothing:
// a path of millions of moves grows while the user types, and a vector's doubling would stop
// the window for the copy of everything so far (about 170 ms at 8 million moves).
//
// Segments of 2 MiB or more come from HugePageAllocator; their pages are touched only as the
// elements are written, so a segment's unused tail costs address space, not memory.
// Element access finds the segment from the index's leading bit: no search, no branch.
#pragma once

#include "toolpath/HugePageAllocator.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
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
        : segments_(std::move(other.segments_)), size_(std::exchange(other.size_, 0)),
          written_(std::exchange(other.written_, 0)) {
        other.segments_.clear();
    }
    SegmentedArray& operator=(SegmentedArray&& other) noexcept {
        if (this != &other) {
            FreeFrom(0);
            segments_ = std::move(other.segments_);
            size_ = std::exchange(other.size_, 0);
            written_ = std::exchange(other.written_, 0);
            other.segments_.clear();
        }
        return *this;
    }
    ~SegmentedArray() { FreeFrom(0); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Elements the segments held can take without allocating.
    std::size_t capacity() const { return SegmentStart(static_cast<unsigned>(segments_.size())); }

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
            : array_(array), index_(index) {}
        const T& operator*() const { return (*array_)[index_]; }
        const T* operator->() const { return &(*array_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }

    private:
        const SegmentedArray* array_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    T& operator[](std::size_t i) { return At(i); }
    const T& operator[](std::size_t i) const { return At(i); }
    T& back() { return At(size_ - 1); }
    const T& back() const { return At(size_ - 1); }

    void push_back(const T& value) {
        if (size_ == capacity())
            segments_.push_back(HugePageAllocator<T>().allocate(SegmentSize(segments_.size())));
        At(size_++) = value;
        written_ = std::max(written_, size_);
    }
    // Shrinking keeps the segments (a re-run soon fills them again); growing value-initialises.
    void resize(std::size_t n) {
        while (size_ < n)
            push_back(T{});
        size_ = n;
    }
    void clear() { size_ = 0; }
    // Frees the segments no element lies in.
    void shrink_to_fit() {
        std::size_t keep = 0;
        while (SegmentStart(static_cast<unsigned>(keep)) < size_)
            ++keep;
        FreeFrom(keep);
    }
    // Bytes of memory held: the segments wholly, except the last one's pages past the furthest
    // element ever written in it (huge pages for a mapped segment, else 4 KiB), which were never
    // touched and so cost nothing.
    std::size_t MemoryBytes() const {
        if (segments_.empty())
            return 0;
        const auto last = static_cast<unsigned>(segments_.size() - 1);
        const std::size_t lastBytes = SegmentSize(last) * sizeof(T);
        const std::size_t page =
            lastBytes >= HugePageAllocator<T>::kHugePage ? HugePageAllocator<T>::kHugePage : 4096;
        const std::size_t written =
            written_ > SegmentStart(last) ? (written_ - SegmentStart(last)) * sizeof(T) : 0;
        return SegmentStart(last) * sizeof(T) +
               std::min((written + page - 1) / page * page, lastBytes) +
               segments_.capacity() * sizeof(T*);
    }
    // An empty string when the segments agree with the size.
    std::string Check() const {
        if (size_ > capacity() || written_ > capacity() || size_ > written_)
            return "more elements than the segments hold";
        for (const T* segment : segments_)
            if (!segment)
                return "a segment is missing";
        return {};
    }

private:
    static std::size_t SegmentSize(std::size_t k) { return kFirst << k; }
    // The index of segment k's first element: kFirst * (2^k - 1).
    static std::size_t SegmentStart(unsigned k) {
        return ((std::size_t{1} << k) - 1) << kFirstShift;
    }
    T& At(std::size_t i) const {
        const auto k = static_cast<unsigned>(std::bit_width((i >> kFirstShift) + 1) - 1);
        return segments_[k][i - SegmentStart(k)];
    }
    void FreeFrom(std::size_t keep) {
        for (std::size_t k = keep; k < segments_.size(); ++k)
            HugePageAllocator<T>().deallocate(segments_[k], SegmentSize(k));
        segments_.resize(keep);
        size_ = std::min(size_, capacity());
        written_ = std::min(written_, capacity());
    }

    std::vector<T*> segments_;
    std::size_t size_ = 0;
    std::size_t written_ = 0; // one past the furthest element ever written (for MemoryBytes)
};

} // namespace vardel::toolpath
