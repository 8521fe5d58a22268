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

namespace {
// A movable block holding the text and a terminating zero (null when out of memory).
template <class Char> HGLOBAL BlockOf(std::basic_string_view<Char> text) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(Char));
    if (!memory)
        return nullptr;
    if (auto* p = static_cast<Char*>(GlobalLock(memory))) {
        std::memcpy(p, text.data(), text.size() * sizeof(Char));
        p[text.size()] = Char{};
        GlobalUnlock(memory);
    }
    return memory;
}
} // namespace

bool Clipboard::SetText(HWND owner, std::string_view bytes, std::wstring_view shown) {
    HGLOBAL narrow = BlockOf(bytes);
    HGLOBAL wide = shown.empty() ? nullptr : BlockOf(shown);
    if (!narrow || (!shown.empty() && !wide)) {
        if (narrow)
            GlobalFree(narrow);
        if (wide)
            GlobalFree(wide);
        return false;
    }
    OpenClipboardGuard clipboard(owner);
    if (!clipboard.IsOpen() || !EmptyClipboard() || !SetClipboardData(CF_TEXT, narrow)) {
        GlobalFree(narrow);
        if (wide)
            GlobalFree(wide);
        return false;
    }
    // The clipboard owns what it took.
    if (wide && !SetClipboardData(CF_UNICODETEXT, wide))
        GlobalFree(wide);
    return true;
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
