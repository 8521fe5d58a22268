// Accelerator tables: loading them from resources, and translating key messages into commands.
#include "winapi/AcceleratorTable.h"
#include "winapi/Commands.h"
#include "winapi/WinBase.h"
#include "winapi/WinUser.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

// Handles are the tables' addresses, looked up before use so that a stale one is refused.
std::map<HACCEL, std::unique_ptr<AcceleratorTable>>& Tables() {
    static std::map<HACCEL, std::unique_ptr<AcceleratorTable>> tables;
    return tables;
}

HACCEL Register(std::vector<ACCEL> entries) {
    auto table = std::make_unique<AcceleratorTable>();
    table->entries = std::move(entries);
    HACCEL handle = reinterpret_cast<HACCEL>(table.get());
    Tables().emplace(handle, std::move(table));
    return handle;
}

const AcceleratorTable* Lookup(HACCEL accel) {
    auto it = Tables().find(accel);
    return it == Tables().end() ? nullptr : it->second.get();
}

bool KeyDown(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}

bool Matches(const ACCEL& entry, const MSG& msg) {
    const bool alt = (entry.fVirt & FALT) != 0;
    if (entry.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        return msg.wParam == entry.key && KeyDown(VK_SHIFT) == ((entry.fVirt & FSHIFT) != 0) &&
               KeyDown(VK_CONTROL) == ((entry.fVirt & FCONTROL) != 0) && KeyDown(VK_MENU) == alt;
    }
    // A character: the message that carries it tells whether Alt was down.
    const UINT wanted = alt ? WM_SYSCHAR : WM_CHAR;
    return msg.message == wanted && msg.wParam == entry.key;
}

} // namespace

HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR tableName) {
    HRSRC res = FindResourceA(hInstance, tableName, RT_ACCELERATOR);
    const void* data = res ? LockResource(LoadResource(hInstance, res)) : nullptr;
    if (!data)
        return nullptr;
    const vardel::resources::Bytes bytes(static_cast<const std::byte*>(data),
                                         SizeofResource(hInstance, res));
    const auto parsed = vardel::resources::ParseAcceleratorTable(bytes);
    if (!parsed) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    std::vector<ACCEL> entries;
    for (const auto& a : *parsed)
        entries.push_back({a.flags, a.key, a.command});
    return Register(std::move(entries));
}

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Register(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL accel) {
    return Tables().erase(accel) != 0;
}

int CopyAcceleratorTableA(HACCEL accel, LPACCEL entries, int count) {
    const AcceleratorTable* table = Lookup(accel);
    if (!table)
        return 0;
    const int total = static_cast<int>(table->entries.size());
    if (!entries)
        return total;
    const int n = std::min(total, std::max(count, 0));
    std::copy_n(table->entries.begin(), n, entries);
    return n;
}

int TranslateAcceleratorA(HWND hWnd, HACCEL accel, LPMSG msg) {
    const AcceleratorTable* table = Lookup(accel);
    if (!table || !msg || !IsWindow(hWnd) || !IsWindowEnabled(hWnd))
        return FALSE;
    for (const ACCEL& entry : table->entries) {
        if (!Matches(entry, *msg))
            continue;
        SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return TRUE;
    }
    return FALSE;
}
