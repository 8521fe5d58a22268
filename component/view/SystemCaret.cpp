#include "view/SystemCaret.h"

#include "winapi/WinUser.h"

namespace vardel::view {

void SystemCaret::Create(int width, int height) {
    Destroy();
    m_exists = CreateCaret(m_hWnd, nullptr, width, height) != FALSE;
    if (m_exists)
        ShowCaret(m_hWnd);
}

void SystemCaret::Destroy() {
    if (!m_exists)
        return;
    HideCaret(m_hWnd);
    DestroyCaret();
    m_exists = false;
}

void SystemCaret::MoveTo(int x, int y) {
    if (m_exists)
        SetCaretPos(x, y);
}

} // namespace vardel::view
