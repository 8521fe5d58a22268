// An allocator for the path's large arrays: an allocation of 2 MiB or more is aligned to 2 MiB
// and asks Linux for transparent huge pages, because fresh memory touched a 4 KiB page at a time
// costs more than the interpretation that fills it (about 0.3 GB/s against 6 GB/s with huge
// pages on these machines). Smaller allocations are ordinary.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vardel::toolpath {

template <class T> class HugePageAllocator {
public:
    using value_type = T;
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        void* p = nullptr;
        if (bytes >= kHugePage) {
            p = std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) / kHugePage * kHugePage);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            if (p)
                madvise(p, bytes, MADV_HUGEPAGE);
#endif
        } else {
            p = std::malloc(bytes ? bytes : 1);
        }
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) {
        std::free(p);
    }

    template <class U> bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
};

template <class T> using HugeVector = std::vector<T, HugePageAllocator<T>>;

} // namespace vardel::toolpath
