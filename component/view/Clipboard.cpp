#include "view/Clipboard.h"

#include "winapi/WinBase.h"
#include "winapi/WinUser.h"

#include <cstring>

namespace vardel::view {

namespace {
// Holds the clipboard open for one operation.
class OpenClipboardGuard {
public:
    explicit OpenClipboardGuard(HWND owner) : m_open(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardGuard() {
        if (m_open)
            CloseClipboard();
    }
    OpenClipboardGuard(const OpenClipboardGuard&) = delete;
    OpenClipboardGuard& operator=(const OpenClipboardGuard&) = delete;
    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};
} // namespace

bool Clipboard::SetText(HWND owner, std::string_view bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (!memory)
        return false;
    if (auto* p = static_cast<char*>(GlobalLock(memory))) {
        std::memcpy(p, bytes.data(), bytes.size());
        p[bytes.size()] = '\0';
        GlobalUnlock(memory);
    }
    OpenClipboardGuard clipboard(owner);
    if (!clipboard.IsOpen() || !EmptyClipboard() || !SetClipboardData(CF_TEXT, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true; // the clipboard owns the memory now
}

std::optional<std::string> Clipboard::GetText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_TEXT))
        return std::nullopt;
    OpenClipboardGuard clipboard(owner);
    if (!clipboard.IsOpen())
        return std::nullopt;
    // The clipboard's data handle is global memory.
    auto data = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    if (!data)
        return std::nullopt;
    const auto* p = static_cast<const char*>(GlobalLock(data));
    if (!p)
        return std::nullopt;
    // The text ends at its zero, and never past the memory block.
    const std::size_t size = GlobalSize(data);
    const void* zero = std::memchr(p, 0, size);
    std::string text(p, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : size);
    GlobalUnlock(data);
    return text;
}

} // namespace vardel::view
