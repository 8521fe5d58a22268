#include "app/WarningList.h"

#include "afx/CPaintDC.h"
#include "app/WarningMessages.h"
#include "editctrl/CodeEditCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace vardel::toolpath;
using vardel::machine::Severity;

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
constexpr COLORREF kKindText = RGB(120, 60, 0);   // a kind's row

COLORREF SeverityColour(Severity s) {
    switch (s) {
    case Severity::Error:
        return RGB(210, 30, 30);
    case Severity::Warning:
        return RGB(240, 150, 0);
    default:
        return RGB(60, 120, 220);
    }
}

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

Severity CWarningList::SeverityOf(const Warning& warning,
                                  const vardel::machine::MachineProfile* pProfile) {
    const auto check = CheckOf(warning.code);
    if (!check)
        return Severity::Warning; // the interpreter's own: the path may not be the machine's
    return pProfile ? pProfile->CheckSeverity(*check) : Severity::Warning;
}

void CWarningList::SetWarnings(const SegmentedArray<Warning>& warnings) {
    m_pWarnings = &warnings;
    for (auto& v : m_byKind)
        v.clear();
    m_nIndexed = 0;
    m_nTop = 0;
    m_nCurrent = SIZE_MAX;
    WarningsChanged();
}

void CWarningList::SetProfile(const vardel::machine::MachineProfile* pProfile) {
    m_pProfile = pProfile;
    m_arrPainted.fill(SIZE_MAX); // the severities may differ: every row again
    WarningsChanged();
}

void CWarningList::SetSeverityFilter(Severity severity) {
    m_minSeverity = severity == Severity::Off ? Severity::Note : severity;
    m_arrPainted.fill(SIZE_MAX);
    m_nTop = 0;
    WarningsChanged();
}

void CWarningList::CycleSeverityFilter() {
    SetSeverityFilter(m_minSeverity == Severity::Note      ? Severity::Warning
                      : m_minSeverity == Severity::Warning ? Severity::Error
                                                           : Severity::Note);
}

bool CWarningList::KindShown(std::size_t kind) const {
    if (m_byKind[kind].empty())
        return false;
    const Warning w{0, static_cast<WarningCode>(kind), 0};
    return SeverityOf(w, m_pProfile) >= m_minSeverity;
}

void CWarningList::WarningsDroppedFrom(std::size_t nFirst) {
    m_nPaintedValid = std::min(m_nPaintedValid, nFirst);
    if (nFirst >= m_nIndexed)
        return;
    for (auto& v : m_byKind)
        while (!v.empty() && v.back() >= nFirst)
            v.pop_back();
    m_nIndexed = nFirst;
}

void CWarningList::Index() {
    if (!m_pWarnings)
        return;
    WarningsDroppedFrom(m_pWarnings->size());
    for (; m_nIndexed < m_pWarnings->size(); ++m_nIndexed) {
        const auto kind = static_cast<std::size_t>((*m_pWarnings)[m_nIndexed].code);
        if (kind < kKinds)
            m_byKind[kind].push_back(static_cast<std::uint32_t>(m_nIndexed));
    }
}

std::size_t CWarningList::GetRowCount() const {
    std::size_t n = 0;
    for (std::size_t kind = 0; kind < kKinds; ++kind)
        if (KindShown(kind))
            n += 1 + m_byKind[kind].size();
    return n;
}

std::size_t CWarningList::GetKindCount(WarningCode code) const {
    const auto kind = static_cast<std::size_t>(code);
    return kind < kKinds ? m_byKind[kind].size() : 0;
}

std::optional<CWarningList::RowRef> CWarningList::RowAt(std::size_t nRow) const {
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        if (!KindShown(kind))
            continue;
        const std::size_t n = m_byKind[kind].size();
        if (nRow == 0)
            return RowRef{kind, SIZE_MAX};
        if (nRow <= n)
            return RowRef{kind, nRow - 1};
        nRow -= n + 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> CWarningList::GetRowWarning(std::size_t nRow) const {
    const auto ref = RowAt(nRow);
    if (!ref || ref->k == SIZE_MAX)
        return std::nullopt;
    return m_byKind[ref->kind][ref->k];
}

std::size_t CWarningList::MaxTop() const {
    const std::size_t nCount = GetRowCount();
    const auto nPage = static_cast<std::size_t>(GetPageRows());
    return nCount > nPage ? nCount - nPage : 0;
}

void CWarningList::UpdateScrollBar() {
    if (!m_hWnd)
        return;
    const std::size_t nCount = GetRowCount();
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
    Index();
    m_nPaintedValid = std::min(m_nPaintedValid, m_nIndexed);
    const std::size_t nWasTop = m_nTop;
    m_nTop = std::min(m_nTop, MaxTop());
    UpdateScrollBar();
    // Only when a row in view shows another warning or none: a key near the end of a long
    // program cuts warnings far below the rows shown, and repainting them at each key would
    // hold up its echo.
    const std::size_t nEnd = m_nTop + static_cast<std::size_t>(GetPageRows()) + 1;
    if (m_nTop != nWasTop || FirstChangedRow() < nEnd)
        Invalidate(FALSE);
}

std::size_t CWarningList::FirstChangedRow() const {
    std::size_t nRow = 0;
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        const std::size_t nNow = KindShown(kind) ? m_byKind[kind].size() : 0;
        if (nNow != m_arrPainted[kind])
            return nRow; // its heading's count, and every row after it
        if (nNow == 0)
            continue;
        // The kind's warnings below m_nPaintedValid are those painted (its list ascends).
        const auto& v = m_byKind[kind];
        const auto nValid = static_cast<std::size_t>(
            std::lower_bound(v.begin(), v.end(), m_nPaintedValid) - v.begin());
        if (nValid < nNow)
            return nRow + 1 + nValid;
        nRow += 1 + nNow;
    }
    return SIZE_MAX;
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
    char text[200];
    const std::size_t nRows = GetRowCount();
    m_nPaintedValid = m_nIndexed;
    for (std::size_t kind = 0; kind < kKinds; ++kind)
        m_arrPainted[kind] = KindShown(kind) ? m_byKind[kind].size() : 0;
    for (std::size_t i = m_nTop, y = 0; i < nRows && static_cast<long>(y) < rc.bottom;
         ++i, y += kRowHeight) {
        const RowRef ref = *RowAt(i);
        const int nY = static_cast<int>(y);
        if (ref.k == SIZE_MAX) { // the kind's row: its text and count
            const Warning first = (*m_pWarnings)[m_byKind[ref.kind].front()];
            const CString strWhat = CWarningMessages::DescribeKind(first.code);
            std::snprintf(text, sizeof text, "%s (%zu)", static_cast<LPCTSTR>(strWhat),
                          m_byKind[ref.kind].size());
            ::SetTextColor(hdc, kKindText);
            ::TextOutA(hdc, rc.left + 2, nY + 1, text, static_cast<int>(std::strlen(text)));
            continue;
        }
        const std::size_t nIndex = m_byKind[ref.kind][ref.k];
        const Warning& w = (*m_pWarnings)[nIndex];
        if (nIndex == m_nCurrent) {
            const RECT rcRow{rc.left, nY, rc.right, nY + kRowHeight};
            HBRUSH hCurrent = ::CreateSolidBrush(kCurrent);
            ::FillRect(hdc, &rcRow, hCurrent);
            ::DeleteObject(hCurrent);
        }
        const RECT rcMark{rc.left + 3, nY + 4, rc.left + 11, nY + 12};
        HBRUSH hMark = ::CreateSolidBrush(SeverityColour(SeverityOf(w, m_pProfile)));
        ::FillRect(hdc, &rcMark, hMark);
        ::DeleteObject(hMark);
        const CString strWhat = CWarningMessages::Describe(w);
        std::snprintf(text, sizeof text, "行 %u: %s", w.line + 1, static_cast<LPCTSTR>(strWhat));
        ::SetTextColor(hdc, kText);
        ::TextOutA(hdc, rc.left + 14, nY + 1, text, static_cast<int>(std::strlen(text)));
    }
    ::RestoreDC(hdc, nSaved);
}

void CWarningList::OnLButtonDown(UINT, POINT point) {
    ::SetFocus(m_hWnd);
    if (point.y < 0 || !m_pWarnings)
        return;
    const std::size_t nRow = m_nTop + static_cast<std::size_t>(point.y / kRowHeight);
    const auto ref = RowAt(nRow);
    if (!ref)
        return;
    // A kind's row stands for its first problem.
    m_nCurrent = m_byKind[ref->kind][ref->k == SIZE_MAX ? 0 : ref->k];
    GoToCurrent();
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
    if (m_nCurrent >= m_pWarnings->size()) {
        // None chosen yet (or gone with an edit): the first problem shown.
        const auto ref = RowAt(m_nTop);
        if (!ref)
            return;
        m_nCurrent = m_byKind[ref->kind][ref->k == SIZE_MAX ? 0 : ref->k];
    }
    m_pEditCtrl->SelectLine(static_cast<int>((*m_pWarnings)[m_nCurrent].line));
    Invalidate(FALSE);
}
