#include "crt/FileBuffer.h"

#include <atomic>

namespace vardel::crt {

namespace {
std::atomic<std::size_t> g_failFrom{0}; // the test seam; 0: disarmed
} // namespace

namespace testing {
void FailAllocationsFrom(std::size_t bytes) {
    g_failFrom.store(bytes, std::memory_order_relaxed);
}
} // namespace testing

FileBuffer AllocateFileBuffer(std::size_t size) {
    if (const std::size_t from = g_failFrom.load(std::memory_order_relaxed); from && size >= from)
        return {};
    return FileBuffer::Allocate(size);
}

} // namespace vardel::crt
