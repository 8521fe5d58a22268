// Huge-page blocks as the system maps them, and pages handed from one block to another: real
// mappings, checked through the system's own view of them (/proc/self/smaps, mincore).
#include "memory/HugePageBuffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

using vardel::memory::HugePageBuffer;
using vardel::memory::PagesOffer;

namespace {

constexpr std::size_t kHuge = HugePageBuffer::kHugePage;

// The flags the system keeps for the mapping that holds `address` ("" when none does).
std::string VmFlagsAt(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + " ";
    }
    return "";
}

bool Mapped(const void* address) {
    unsigned char resident = 0;
    const auto page = reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t{4095};
    return ::mincore(reinterpret_cast<void*>(page), 1, &resident) == 0 || errno != ENOMEM;
}

void FillPattern(char* p, std::size_t n, unsigned seed) {
    for (std::size_t i = 0; i < n; ++i)
        p[i] = static_cast<char>((i * 131 + seed) % 251 + 1); // never 0
}

bool HasPattern(const char* p, std::size_t n, unsigned seed) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != static_cast<char>((i * 131 + seed) % 251 + 1))
            return false;
    return true;
}

} // namespace

TEST(HugePageBuffer, SmallBlocksComeFromTheHeapLargeOnesAreAlignedHugePageMappings) {
    const std::size_t sizes[] = {0, 1, 4096, kHuge - 1, kHuge, kHuge + 1, 5 * kHuge + 123};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        HugePageBuffer block = HugePageBuffer::Allocate(size);
        ASSERT_TRUE(block);
        block.CheckInvariants();
        EXPECT_EQ(block.size(), size);
        EXPECT_EQ(block.IsMapped(), size >= kHuge);
        if (block.IsMapped()) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % kHuge, 0u);
            EXPECT_EQ(block.capacity(), (size + kHuge - 1) / kHuge * kHuge);
            EXPECT_NE(VmFlagsAt(block.data()).find(" hg "), std::string::npos)
                << "not advised for huge pages: " << VmFlagsAt(block.data());
        } else {
            EXPECT_EQ(block.capacity(), size);
        }
        // Every byte up to the capacity is usable.
        if (block.capacity() > 0) {
            block.data()[0] = 'a';
            block.data()[block.capacity() - 1] = 'z';
        }
    }
}

TEST(HugePageBuffer, MovingHandsTheMappingOverAndReleasingUnmapsIt) {
    HugePageBuffer a = HugePageBuffer::Allocate(3 * kHuge);
    char* const data = a.data();
    HugePageBuffer b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(b.data(), data);
    b = HugePageBuffer::Allocate(10);
    EXPECT_FALSE(Mapped(data));
    EXPECT_FALSE(Mapped(data + 3 * kHuge - 1));
    b.CheckInvariants();
}

TEST(HugePageBuffer, AnImpossibleSizeGivesAnEmptyBlock) {
    HugePageBuffer block = HugePageBuffer::Allocate(SIZE_MAX - 1);
    EXPECT_FALSE(block);
    EXPECT_EQ(block.capacity(), 0u);
    block.CheckInvariants();
}

TEST(PagesOffer, TheOfferedBytesMoveWithTheirPagesAndTheOwnerThenReadsZeros) {
    const std::size_t length = 6 * kHuge + 3; // the last page only partly used
    HugePageBuffer owner = HugePageBuffer::Allocate(length + 1);
    FillPattern(owner.data(), length, 7);
    HugePageBuffer taker = HugePageBuffer::Allocate(length + length / 32);
    {
        const PagesOffer offer(owner, length);
        EXPECT_FALSE(offer.Taken());
        taker.FillFrom(owner.data(), length);
        EXPECT_TRUE(offer.Taken());
    }
    EXPECT_TRUE(HasPattern(taker.data(), length, 7));
    EXPECT_EQ(owner.data()[0], 0);
    EXPECT_EQ(owner.data()[length - 1], 0);
    // The taker's whole capacity is still its own to write, the moved pages and those after them.
    std::memset(taker.data() + length, 'x', taker.capacity() - length);
    EXPECT_TRUE(HasPattern(taker.data(), length, 7));
    taker.CheckInvariants();
    owner.CheckInvariants();
}

// Anything but exactly the offered bytes, from a live offer, into a mapped block, is copied and
// leaves the owner's bytes where they were.
TEST(PagesOffer, WhatIsNotExactlyALiveOfferIsCopied) {
    const std::size_t length = 3 * kHuge;
    struct Case {
        const char* name;
        std::size_t offered; // bytes offered (0: no offer at all)
        std::size_t skip;    // the copy starts this far into the owner's block
        std::size_t taken;   // bytes the copy asks for
        std::size_t takerSize;
    };
    const Case cases[] = {
        {"no offer", 0, 0, length, 2 * length},
        {"a shorter copy", length, 0, length - 1, 2 * length},
        {"a longer copy", length - 1, 0, length, 2 * length},
        {"bytes further in", length - 4096, 4096, length - 4096, 2 * length},
        {"into a block from the heap", 4096, 0, 4096, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HugePageBuffer owner = HugePageBuffer::Allocate(length);
        FillPattern(owner.data(), length, 3);
        HugePageBuffer taker = HugePageBuffer::Allocate(c.takerSize);
        {
            std::unique_ptr<PagesOffer> offer;
            if (c.offered)
                offer = std::make_unique<PagesOffer>(owner, c.offered);
            taker.FillFrom(owner.data() + c.skip, c.taken);
            if (offer) {
                EXPECT_FALSE(offer->Taken());
            }
        }
        EXPECT_TRUE(HasPattern(owner.data(), length, 3));
        EXPECT_EQ(std::memcmp(taker.data(), owner.data() + c.skip, c.taken), 0);
    }
}

TEST(PagesOffer, AnOfferEndsWithItsGuardAndOnlyOneIsLiveAtATime) {
    const std::size_t length = 2 * kHuge;
    HugePageBuffer first = HugePageBuffer::Allocate(length);
    HugePageBuffer second = HugePageBuffer::Allocate(length);
    FillPattern(first.data(), length, 1);
    FillPattern(second.data(), length, 2);
    HugePageBuffer taker = HugePageBuffer::Allocate(length);
    { const PagesOffer ended(first, length); }
    taker.FillFrom(first.data(), length); // the offer has ended: a copy
    EXPECT_TRUE(HasPattern(first.data(), length, 1));
    {
        const PagesOffer live(first, length);
        const PagesOffer refused(second, length);
        taker.FillFrom(second.data(), length);
        EXPECT_FALSE(refused.Taken());
        EXPECT_TRUE(HasPattern(second.data(), length, 2));
        taker.FillFrom(first.data(), length);
        EXPECT_TRUE(live.Taken());
        HugePageBuffer again = HugePageBuffer::Allocate(length);
        again.FillFrom(first.data(), length); // taken once: now a copy of what is left
        EXPECT_EQ(again.data()[0], 0);
    }
    EXPECT_TRUE(HasPattern(taker.data(), length, 1));
}
