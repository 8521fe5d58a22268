// The buffer that holds the whole content of a file for one operation: a huge-page block (see
// memory/HugePageBuffer.h), obtained through AllocateFileBuffer so that tests can make it
// unobtainable.
#pragma once

#include "memory/HugePageBuffer.h"

#include <cstddef>

namespace vardel::crt {

using FileBuffer = vardel::memory::HugePageBuffer;

// An empty buffer (data() null) when the memory cannot be had; never throws.
FileBuffer AllocateFileBuffer(std::size_t size);

// Test seam: makes allocations fail as they would when memory runs out. Global; the platform's
// own code never arms it.
namespace testing {
// From now on every buffer of at least `bytes` bytes cannot be had; 0 disarms.
void FailAllocationsFrom(std::size_t bytes);
} // namespace testing

} // namespace vardel::crt
