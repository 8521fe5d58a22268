// Global memory blocks: zero-filled byte vectors behind checked handles.
#include "winapi/WinBase.h"

#include <map>
#include <memory>
#include <new>
#include <vector>

namespace {

struct Block {
    std::vector<unsigned char> bytes;
    int locks = 0;
};

std::map<const void*, std::unique_ptr<Block>>& Blocks() {
    static std::map<const void*, std::unique_ptr<Block>> blocks;
    return blocks;
}

Block* Find(HGLOBAL mem) {
    auto it = Blocks().find(mem);
    if (it == Blocks().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
    try {
        auto block = std::make_unique<Block>();
        block->bytes.assign(bytes, 0);
        auto* handle = reinterpret_cast<HGLOBAL>(block.get());
        Blocks().emplace(handle, std::move(block));
        return handle;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    } catch (const std::length_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

LPVOID GlobalLock(HGLOBAL mem) {
    Block* b = Find(mem);
    if (!b)
        return nullptr;
    ++b->locks;
    // A block of no bytes still has an address to give.
    static unsigned char empty = 0;
    return b->bytes.empty() ? &empty : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL mem) {
    Block* b = Find(mem);
    if (!b || b->locks == 0) {
        SetLastError(b ? ERROR_NOT_LOCKED : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --b->locks;
    if (b->locks == 0)
        SetLastError(ERROR_SUCCESS);
    return b->locks > 0;
}

SIZE_T GlobalSize(HGLOBAL mem) {
    Block* b = Find(mem);
    return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    if (!Find(mem))
        return mem;
    Blocks().erase(mem);
    return nullptr;
}
