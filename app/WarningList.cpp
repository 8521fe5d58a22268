#include "app/WarningList.h"

#include "afx/CPaintDC.h"
#include "app/WarningMessages.h"
#include "editctrl/CodeEditCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace vardel::toolpath;

BEGIN_MESSAGE_MAP(CWarningList, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_MESSAGE(WM_VSCROLL, OnVScroll)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBackground = RGB(255, 250, 230);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kCurrent = RGB(255, 225, 150); // the current warning's row

void EnsureClassRegistered() {
    WNDCLASSA wc;
    if (::GetClassInfoA(nullptr, CWarningList::kClassName, &wc))
        return;
    wc = WNDCLASSA{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = CWarningList::kClassName;
    ::RegisterClassA(&wc);
}

} // namespace

BOOL CWarningList::Create(const RECT& rect, CWnd* pParentWnd, CCodeEditCtrl* pEditCtrl,
                          const SegmentedArray<Warning>& warnings) {
    EnsureClassRegistered();
    m_pEditCtrl = pEditCtrl;
    m_pWarnings = &warnings;
    if (!CreateEx(0, kClassName, "", WS_CHILD | WS_VSCROLL, rect, pParentWnd,
                  static_cast<UINT>(-1)))
        return FALSE;
    UpdateScrollBar();
    return TRUE;
}

int CWarningList::GetPageRows() const {
    RECT rc;
    GetClientRect(&rc);
    return std::max(1, static_cast<int>((rc.bottom - rc.top) / kRowHeight));
}

std::size_t CWarningList::MaxTop() const {
    const std::size_t nCount = m_pWarnings ? m_pWarnings->size() : 0;
    const auto nPage = static_cast<std::size_t>(GetPageRows());
    return nCount > nPage ? nCount - nPage : 0;
}

void CWarningList::UpdateScrollBar() {
    if (!m_hWnd)
        return;
    const std::size_t nCount = m_pWarnings ? m_pWarnings->size() : 0;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = nCount ? static_cast<int>(std::min<std::size_t>(nCount - 1, INT32_MAX)) : 0;
    si.nPage = static_cast<UINT>(GetPageRows());
    si.nPos = static_cast<int>(std::min<std::size_t>(m_nTop, INT32_MAX));
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void CWarningList::WarningsChanged() {
    const std::size_t nCount = m_pWarnings ? m_pWarnings->size() : 0;
    m_nPaintedValid = std::min(m_nPaintedValid, nCount);
    const std::size_t nWasTop = m_nTop;
    m_nTop = std::min(m_nTop, MaxTop());
    UpdateScrollBar();
    // Only when a row in view shows another warning or none: a key near the end of a long
    // program cuts warnings far below the rows shown, and repainting them at each key would
    // hold up its echo.
    const std::size_t nEnd = m_nTop + static_cast<std::size_t>(GetPageRows()) + 1;
    const std::size_t nChangedFrom = std::max(m_nTop, m_nPaintedValid);
    const std::size_t nChangedTo = std::min(nEnd, std::max(m_nPaintedCount, nCount));
    if (m_nTop != nWasTop || nChangedFrom < nChangedTo)
        Invalidate(FALSE);
}

void CWarningList::SetTopIndex(std::size_t nTop) {
    nTop = std::min(nTop, MaxTop());
    if (nTop == m_nTop)
        return;
    m_nTop = nTop;
    UpdateScrollBar();
    Invalidate(FALSE);
}

void CWarningList::ScrollBy(long long nRows) {
    const long long nTop = static_cast<long long>(m_nTop) + nRows;
    SetTopIndex(nTop < 0 ? 0 : static_cast<std::size_t>(nTop));
}

void CWarningList::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    WarningsChanged();
}

void CWarningList::OnPaint() {
    CPaintDC dc(this);
    const HDC hdc = dc.GetSafeHdc();
    RECT rc;
    GetClientRect(&rc);
    HBRUSH hBrush = ::CreateSolidBrush(kBackground);
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
    if (!m_pWarnings)
        return;
    const int nSaved = ::SaveDC(hdc);
    ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, kText);
    char text[160];
    const std::size_t nCount = m_pWarnings->size();
    m_nPaintedCount = m_nPaintedValid = nCount;
    for (std::size_t i = m_nTop, y = 0; i < nCount && static_cast<long>(y) < rc.bottom;
         ++i, y += kRowHeight) {
        const Warning& w = (*m_pWarnings)[i];
        if (i == m_nCurrent) {
            const RECT rcRow{rc.left, static_cast<LONG>(y), rc.right,
                             static_cast<LONG>(y) + kRowHeight};
            HBRUSH hCurrent = ::CreateSolidBrush(kCurrent);
            ::FillRect(hdc, &rcRow, hCurrent);
            ::DeleteObject(hCurrent);
        }
        const CString strWhat = CWarningMessages::Describe(w);
        std::snprintf(text, sizeof text, "行 %u: %s", w.line + 1, static_cast<LPCTSTR>(strWhat));
        ::TextOutA(hdc, rc.left + 12, static_cast<int>(y) + 1, text,
                   static_cast<int>(std::strlen(text)));
    }
    ::RestoreDC(hdc, nSaved);
}

void CWarningList::OnLButtonDown(UINT, POINT point) {
    ::SetFocus(m_hWnd);
    if (point.y < 0 || !m_pWarnings)
        return;
    const std::size_t nIndex = m_nTop + static_cast<std::size_t>(point.y / kRowHeight);
    if (nIndex < m_pWarnings->size()) {
        m_nCurrent = nIndex;
        GoToCurrent();
    }
}

BOOL CWarningList::OnMouseWheel(UINT, short zDelta, POINT) {
    // Down the list for a turn towards the user (a negative delta), as a desktop list scrolls.
    m_nWheelRemainder += zDelta;
    const int nNotches = m_nWheelRemainder / WHEEL_DELTA;
    m_nWheelRemainder -= nNotches * WHEEL_DELTA;
    ScrollBy(-static_cast<long long>(nNotches) * kWheelRows);
    return TRUE;
}

LRESULT CWarningList::OnVScroll(WPARAM wParam, LPARAM) {
    const long long nPage = GetPageRows();
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        ScrollBy(-1);
        break;
    case SB_LINEDOWN:
        ScrollBy(1);
        break;
    case SB_PAGEUP:
        ScrollBy(-nPage);
        break;
    case SB_PAGEDOWN:
        ScrollBy(nPage);
        break;
    case SB_TOP:
        SetTopIndex(0);
        break;
    case SB_BOTTOM:
        SetTopIndex(MaxTop());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The 32-bit track position: the message's own has 16 bits, too few for long lists.
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(m_hWnd, SB_VERT, &si);
        SetTopIndex(static_cast<std::size_t>(std::max(si.nTrackPos, 0)));
        break;
    }
    default:
        break;
    }
    return 0;
}

void CWarningList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const long long nPage = GetPageRows();
    switch (nChar) {
    case VK_UP:
        ScrollBy(-1);
        break;
    case VK_DOWN:
        ScrollBy(1);
        break;
    case VK_PRIOR:
        ScrollBy(-nPage);
        break;
    case VK_NEXT:
        ScrollBy(nPage);
        break;
    case VK_HOME:
        SetTopIndex(0);
        break;
    case VK_END:
        SetTopIndex(MaxTop());
        break;
    case VK_RETURN:
        GoToCurrent();
        break;
    case VK_ESCAPE:
        break;
    default:
        // The pane's own keys (views 1-4) work from its list as well.
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
        break;
    }
}

LRESULT CWarningList::OnGetDlgCode(WPARAM wParam, LPARAM) {
    // Enter goes to the current warning's line and Esc does nothing: in the main window (a
    // dialog) either would end the program.
    const UINT nOwn = wParam == VK_ESCAPE || wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0;
    return DLGC_WANTARROWS | DLGC_WANTCHARS | nOwn;
}

void CWarningList::GoToCurrent() {
    if (!m_pWarnings || m_pWarnings->empty() || !m_pEditCtrl)
        return;
    if (m_nCurrent >= m_pWarnings->size())
        m_nCurrent = m_nTop; // none chosen yet (or gone with an edit): the first row shown
    m_pEditCtrl->SelectLine(static_cast<int>((*m_pWarnings)[m_nCurrent].line));
    Invalidate(FALSE);
}
