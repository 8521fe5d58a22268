// The window system's caret for one window: created while the window has the focus, blinking
// by itself, moved where the editor's caret stands.
#pragma once

#include "winapi/WinDef.h"

namespace vardel::view {

class SystemCaret {
public:
    explicit SystemCaret(HWND hWnd) : m_hWnd(hWnd) {}
    ~SystemCaret() { Destroy(); }
    SystemCaret(const SystemCaret&) = delete;
    SystemCaret& operator=(const SystemCaret&) = delete;

    void Create(int width, int height); // shown at once
    void Destroy();
    bool Exists() const { return m_exists; }
    void MoveTo(int x, int y);

private:
    HWND m_hWnd;
    bool m_exists = false;
};

} // namespace vardel::view
