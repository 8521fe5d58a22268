#include "app/NoticeWnd.h"

#include "afx/CPaintDC.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CNoticeWnd, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

constexpr int kPadX = 8; // pixels between the text and the border
constexpr int kPadY = 4;
constexpr COLORREF kBackground = RGB(255, 255, 225); // a tooltip's yellow
constexpr COLORREF kBorder = RGB(118, 118, 118);

void EnsureClassRegistered() {
    WNDCLASSA wc;
    if (::GetClassInfoA(nullptr, CNoticeWnd::kClassName, &wc))
        return;
    wc = WNDCLASSA{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = CNoticeWnd::kClassName;
    ::RegisterClassA(&wc);
}

} // namespace

BOOL CNoticeWnd::Create(CWnd* pParentWnd) {
    EnsureClassRegistered();
    const RECT rect{0, 0, 0, 0};
    return CreateEx(0, kClassName, "", WS_CHILD, rect, pParentWnd, static_cast<UINT>(-1));
}

void CNoticeWnd::Show(LPCTSTR lpszText, CWnd* pOver) {
    SetWindowText(lpszText);
    SIZE size{};
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextExtentPoint32A(hdc, lpszText, static_cast<int>(std::strlen(lpszText)), &size);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(m_hWnd, hdc);

    // The corner of pOver in the parent's client area, inside its scroll bars.
    RECT rcOver;
    pOver->GetWindowRect(&rcOver);
    POINT corner{rcOver.right, rcOver.bottom};
    POINT origin{rcOver.left, rcOver.top};
    const HWND hParent = ::GetParent(m_hWnd);
    ::ScreenToClient(hParent, &corner);
    ::ScreenToClient(hParent, &origin);
    const int cx = size.cx + 2 * kPadX, cy = size.cy + 2 * kPadY;
    const int right = corner.x - ::GetSystemMetrics(SM_CXVSCROLL) - 4;
    const int bottom = corner.y - ::GetSystemMetrics(SM_CYHSCROLL) - 4;
    MoveWindow(std::max<int>(origin.x, right - cx), std::max<int>(origin.y, bottom - cy), cx, cy,
               TRUE);
    ShowWindow(SW_SHOWNA);
    Invalidate(TRUE);
    ::SetTimer(m_hWnd, kHideTimer, kShowMs, nullptr);
}

void CNoticeWnd::OnPaint() {
    CPaintDC dc(this);
    const HDC hdc = dc.GetSafeHdc();
    RECT rc;
    GetClientRect(&rc);
    HBRUSH hFill = ::CreateSolidBrush(kBackground);
    ::FillRect(hdc, &rc, hFill);
    ::DeleteObject(hFill);
    HBRUSH hFrame = ::CreateSolidBrush(kBorder);
    ::FrameRect(hdc, &rc, hFrame);
    ::DeleteObject(hFrame);
    CString strText;
    GetWindowText(strText);
    HGDIOBJ hOld = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, RGB(0, 0, 0));
    ::TextOutA(hdc, kPadX, kPadY, strText, strText.GetLength());
    ::SelectObject(hdc, hOld);
}

void CNoticeWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kHideTimer) {
        Default();
        return;
    }
    ::KillTimer(m_hWnd, kHideTimer);
    ShowWindow(SW_HIDE);
}

void CNoticeWnd::OnLButtonDown(UINT, POINT) {
    ::KillTimer(m_hWnd, kHideTimer);
    ShowWindow(SW_HIDE);
}
