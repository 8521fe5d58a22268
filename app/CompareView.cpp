#include "app/CompareView.h"

#include "app/ComparePathOverlay.h"
#include "app/CompareRun.h"
#include "compare/WordDiff.h"
#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"
#include "res/resource.h"

#include <algorithm>
#include <string_view>

using namespace vardel::compare;

BEGIN_MESSAGE_MAP(CCompareView, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

constexpr auto kSliceTime = std::chrono::milliseconds(12);
constexpr UINT kRunTimerMs = 1; // the next slice as soon as the events between are handled
constexpr UINT kSyncTimerMs = 50;
// An edit of the left side is compared again once typing pauses this long, for documents up
// to kAutoCompareBytes (or when the edit interrupted a run); a larger one keeps its marks
// (carried along by the edits) until the mode button or another comparison asks for a new run.
constexpr UINT kRecompareDelayMs = 500;
constexpr LRESULT kAutoCompareBytes = 32 << 20;
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 4;
constexpr std::size_t kMaxShownWordLines = 4;

struct ButtonDef {
    int id;
    UINT text;
};
constexpr ButtonDef kButtons[] = {
    {IDC_COMPARE_PREV, IDS_COMPARE_PREV},           {IDC_COMPARE_NEXT, IDS_COMPARE_NEXT},
    {IDC_COMPARE_COPY_LEFT, IDS_COMPARE_COPY_LEFT}, {IDC_COMPARE_MODE, IDS_COMPARE_MODE_NC},
    {IDC_COMPARE_CLOSE, IDS_COMPARE_CLOSE},
};

void EnsureClassRegistered() {
    WNDCLASSA wc;
    if (::GetClassInfoA(nullptr, CCompareView::kClassName, &wc))
        return;
    wc = WNDCLASSA{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = CCompareView::kClassName;
    ::RegisterClassA(&wc);
}

void Fill(HDC hdc, const RECT& rc, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(hdc, &rc, brush);
    ::DeleteObject(brush);
}

CString LoadText(UINT nID) {
    CString str;
    str.LoadString(nID);
    return str;
}

std::string_view TextOf(const CCodeEditCtrl& ctrl) {
    const auto* text = reinterpret_cast<const char*>(ctrl.SendMessage(SCI_GETTEXTPOINTER));
    const auto length = static_cast<std::size_t>(ctrl.SendMessage(SCI_GETLENGTH));
    return text ? std::string_view(text, length) : std::string_view();
}

// The line's text without its line end, at most 4096 bytes of it.
std::string LineText(const CCodeEditCtrl& ctrl, int nLine) {
    const LRESULT start = ctrl.SendMessage(SCI_POSITIONFROMLINE, nLine);
    const LRESULT end = ctrl.SendMessage(SCI_GETLINEENDPOSITION, nLine);
    if (start < 0 || end < start)
        return {};
    std::string text(static_cast<std::size_t>(std::min<LRESULT>(end - start, 4096)) + 1, '\0');
    Sci_TextRange range{static_cast<Sci_Position>(start),
                        static_cast<Sci_Position>(start + static_cast<LRESULT>(text.size()) - 1),
                        text.data()};
    ctrl.SendMessage(SCI_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.pop_back();
    return text;
}

template <class T> void SendList(const CCodeEditCtrl& ctrl, UINT msg, const std::vector<T>& list) {
    ctrl.SendMessage(msg, list.size(), reinterpret_cast<LPARAM>(list.data()));
}

} // namespace

CCompareView::CCompareView() = default;

CCompareView::~CCompareView() {
    StopRun();
    if (m_hAccel)
        ::DestroyAcceleratorTable(m_hAccel);
    m_pRight.reset();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CCompareView::Create(CWnd* pParentWnd, CCodeEditCtrl* pLeft, std::function<void()> onLayout) {
    EnsureClassRegistered();
    m_pLeft = pLeft;
    m_onLayout = std::move(onLayout);
    const RECT rcNone{0, 0, 0, 0};
    if (!CreateEx(0, kClassName, "", WS_CHILD, rcNone, pParentWnd, static_cast<UINT>(-1)))
        return FALSE;
    m_hAccel = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_COMPARE_ACCEL));
    CreateButtons();
    return TRUE;
}

void CCompareView::CreateButtons() {
    const auto hFont = GetParent()->SendMessage(WM_GETFONT);
    for (const ButtonDef& b : kButtons) {
        HWND hButton = ::CreateWindowExA(
            0, "BUTTON", LoadText(b.text), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
            kButtonWidth, kButtonHeight, m_hWnd,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), nullptr, nullptr);
        if (hButton && hFont)
            ::SendMessageA(hButton, WM_SETFONT, static_cast<WPARAM>(hFont), FALSE);
        m_buttons.push_back(hButton);
    }
}

// ---- opening and closing -------------------------------------------------------------------

void CCompareView::Open(LPCTSTR lpszPath) {
    auto pRight = std::make_unique<CCodeEditCtrl>();
    const RECT rcNone{0, 0, 0, 0};
    if (!pRight->Create(WS_EX_CLIENTEDGE, rcNone, this))
        return;
    pRight->Init(12, "Fixedsys");
    if (!pRight->LoadFile(lpszPath)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    pRight->SendMessage(SCI_SETREADONLY, 1);
    StopRun();
    ClearMarks();
    m_pRight = std::move(pRight);
    m_hunks.clear();
    m_nCurrent = -1;
    m_strWords.clear();
    ShowWindow(SW_SHOW);
    if (m_onLayout)
        m_onLayout();
    StartRun();
    ::SetTimer(m_hWnd, kSyncTimer, kSyncTimerMs, nullptr);
    m_pLeft->SetFocus();
}

void CCompareView::Close() {
    if (!IsOpen())
        return;
    StopRun();
    SetPathOverlay(nullptr);
    ClearMarks();
    ::KillTimer(m_hWnd, kSyncTimer);
    ::KillTimer(m_hWnd, kRecompareTimer);
    m_pRight.reset();
    m_hunks.clear();
    m_overview.clear();
    m_nCurrent = -1;
    ShowWindow(SW_HIDE);
    if (m_onLayout)
        m_onLayout();
    m_pLeft->SetFocus();
}

void CCompareView::ClearMarks() {
    m_pLeft->SendMessage(SCI_SETLINEBACKS, 0, 0);
    m_pLeft->SendMessage(SCI_SETRANGEBACKS, 0, 0);
}

// ---- the run --------------------------------------------------------------------------------

void CCompareView::SetPathOverlaySink(std::function<void(const CComparePathOverlay*)> sink) {
    m_pathOverlaySink = std::move(sink);
}

void CCompareView::SetPathOverlay(std::unique_ptr<CComparePathOverlay> pOverlay) {
    if (pOverlay && pOverlay->Empty())
        pOverlay.reset();
    if (!pOverlay && !m_pPathOverlay)
        return;
    // The sink lets go of the old one before it is freed.
    if (m_pathOverlaySink)
        m_pathOverlaySink(pOverlay.get());
    m_pPathOverlay = std::move(pOverlay);
}

void CCompareView::StartRun() {
    StopRun();
    SetPathOverlay(nullptr); // the moves of the last result may no longer be the program's
    // The run reads both documents in place. An edit of the left one stops it (OnLeftModified)
    // before the next slice reads again; a search that moved a buffer's gap is undone by asking
    // for the pointer again at each slice, which answers the same bytes at the same place.
    m_leftText = TextOf(*m_pLeft);
    m_rightText = TextOf(*m_pRight);
    m_pRun =
        std::make_unique<CCompareRun>(m_leftText, m_rightText, m_mode,
                                      m_bByPath ? CCompareRun::By::Path : CCompareRun::By::Lines);
    ::SetTimer(m_hWnd, kRunTimer, kRunTimerMs, nullptr);
    Invalidate(FALSE);
}

void CCompareView::StopRun() {
    if (!m_pRun)
        return;
    ::KillTimer(m_hWnd, kRunTimer);
    m_pRun.reset();
}

// Whether the documents still lie where the run reads them.
BOOL CCompareView::TextsInPlace() const {
    const std::string_view left = TextOf(*m_pLeft);
    const std::string_view right = TextOf(*m_pRight);
    return left.data() == m_leftText.data() && left.size() == m_leftText.size() &&
           right.data() == m_rightText.data() && right.size() == m_rightText.size();
}

void CCompareView::RunToEnd() {
    while (m_pRun) {
        if (!TextsInPlace())
            StartRun();
        else if (m_pRun->Step(std::chrono::milliseconds(1000)))
            ApplyResult();
    }
}

void CCompareView::ApplyResult() {
    ::KillTimer(m_hWnd, kRunTimer);
    m_hunks = m_pRun->Hunks();
    m_nChanged = m_pRun->Changed();
    m_nAdded = m_pRun->Added();
    m_nRemoved = m_pRun->Removed();
    m_nTolerance = m_pRun->Tolerance();
    SendList(*m_pLeft, SCI_SETLINEBACKS, m_pRun->LeftMarks().lines);
    SendList(*m_pLeft, SCI_SETRANGEBACKS, m_pRun->LeftMarks().words);
    SendList(*m_pRight, SCI_SETLINEBACKS, m_pRun->RightMarks().lines);
    SendList(*m_pRight, SCI_SETRANGEBACKS, m_pRun->RightMarks().words);
    SetPathOverlay(m_pRun->TakePathOverlay());
    m_pRun.reset();
    if (m_nCurrent >= static_cast<int>(m_hunks.size()))
        m_nCurrent = -1;
    m_strWords = m_nCurrent >= 0 ? WordDifferences(m_nCurrent) : std::string();
    UpdateOverview();
    Invalidate(FALSE);
}

void CCompareView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kRunTimer && m_pRun) {
        if (!TextsInPlace())
            StartRun();
        else if (m_pRun->Step(kSliceTime))
            ApplyResult();
        else
            InvalidateBar();
    } else if (nIDEvent == kSyncTimer) {
        SyncScroll();
    } else if (nIDEvent == kRecompareTimer) {
        ::KillTimer(m_hWnd, kRecompareTimer);
        if (IsOpen())
            StartRun();
    }
}

void CCompareView::OnLeftModified() {
    if (!IsOpen())
        return;
    // A run reading the old text stops at once and starts again once typing pauses; without
    // one, only documents up to kAutoCompareBytes are compared again by themselves.
    const BOOL bInterrupted = m_pRun != nullptr;
    StopRun();
    SetPathOverlay(nullptr); // the moves shown are no longer the program's
    if (bInterrupted || m_pLeft->SendMessage(SCI_GETLENGTH) <= kAutoCompareBytes)
        ::SetTimer(m_hWnd, kRecompareTimer, kRecompareDelayMs, nullptr);
}

void CCompareView::InvalidateBar() {
    const RECT rc = BarRect();
    ::InvalidateRect(m_hWnd, &rc, FALSE);
}

// ---- navigation -----------------------------------------------------------------------------

int CCompareView::FindDifference(BOOL bForward) const {
    if (m_hunks.empty())
        return -1;
    const auto nHunks = static_cast<int>(m_hunks.size());
    const auto caretLine = static_cast<std::size_t>(m_pLeft->GetCurrentLine() - 1);
    // From the current difference while the caret still stands at it, else from the caret.
    if (m_nCurrent >= 0 && m_hunks[static_cast<std::size_t>(m_nCurrent)].leftStart == caretLine) {
        const int next = m_nCurrent + (bForward ? 1 : -1);
        return next >= 0 && next < nHunks ? next : -1;
    }
    const auto after =
        std::upper_bound(m_hunks.begin(), m_hunks.end(), caretLine,
                         [](std::size_t line, const Hunk& h) { return line < h.leftStart; });
    if (bForward)
        return after == m_hunks.end() ? -1 : static_cast<int>(after - m_hunks.begin());
    auto before = after;
    while (before != m_hunks.begin() && (before - 1)->leftStart >= caretLine)
        --before;
    return before == m_hunks.begin() ? -1 : static_cast<int>(before - m_hunks.begin()) - 1;
}

void CCompareView::NextDifference() {
    const int n = FindDifference(TRUE);
    if (n < 0)
        ::MessageBeep(MB_OK);
    else
        GoToDifference(n);
}

void CCompareView::PreviousDifference() {
    const int n = FindDifference(FALSE);
    if (n < 0)
        ::MessageBeep(MB_OK);
    else
        GoToDifference(n);
}

void CCompareView::GoToDifference(int nIndex) {
    const Hunk& h = m_hunks[static_cast<std::size_t>(nIndex)];
    m_nCurrent = nIndex;
    m_pLeft->GotoLine(static_cast<int>(h.leftStart));
    // The right side's block shows on the same row as the left one's.
    const auto leftTop = static_cast<int>(m_pLeft->SendMessage(SCI_GETFIRSTVISIBLELINE));
    const LRESULT rightPos = m_pRight->SendMessage(SCI_POSITIONFROMLINE, h.rightStart);
    m_pRight->SendMessage(SCI_SETSEL, rightPos, rightPos);
    const int rightTop =
        std::max(0, static_cast<int>(h.rightStart) - (static_cast<int>(h.leftStart) - leftTop));
    m_pRight->SendMessage(SCI_SETFIRSTVISIBLELINE, rightTop);
    m_nLeftTop = leftTop;
    m_nRightTop = static_cast<int>(m_pRight->SendMessage(SCI_GETFIRSTVISIBLELINE));
    m_strWords = WordDifferences(nIndex);
    Invalidate(FALSE);
}

std::string CCompareView::WordDifferences(int nIndex) const {
    const Hunk& h = m_hunks[static_cast<std::size_t>(nIndex)];
    std::string out;
    for (std::size_t k = 0; k < std::min(h.Changed(), kMaxShownWordLines); ++k) {
        const std::string l = LineText(*m_pLeft, static_cast<int>(h.leftStart + k));
        const std::string r = LineText(*m_pRight, static_cast<int>(h.rightStart + k));
        for (const WordChange& w : DiffWords(l, r, m_mode, m_nTolerance)) {
            if (w.difference.empty())
                continue;
            if (!out.empty())
                out += ", ";
            out += w.difference;
        }
    }
    return out;
}

// ---- copying a block ------------------------------------------------------------------------

void CCompareView::CopyBlockToLeft() {
    int nIndex = m_nCurrent;
    if (nIndex < 0) {
        // The difference holding the caret's line.
        const auto caretLine = static_cast<std::size_t>(m_pLeft->GetCurrentLine() - 1);
        for (std::size_t i = 0; i < m_hunks.size() && nIndex < 0; ++i)
            if (caretLine >= m_hunks[i].leftStart &&
                caretLine < m_hunks[i].leftStart + std::max<std::size_t>(m_hunks[i].leftCount, 1))
                nIndex = static_cast<int>(i);
    }
    if (m_pRun || nIndex < 0) {
        ::MessageBeep(MB_OK);
        return;
    }
    const Hunk& h = m_hunks[static_cast<std::size_t>(nIndex)];
    const auto lineStart = [](const CCodeEditCtrl& ctrl, std::size_t line) {
        const LRESULT pos = ctrl.SendMessage(SCI_POSITIONFROMLINE, line);
        return pos < 0 ? ctrl.SendMessage(SCI_GETLENGTH) : pos;
    };
    const LRESULT ls = lineStart(*m_pLeft, h.leftStart);
    const LRESULT le = lineStart(*m_pLeft, h.leftStart + h.leftCount);
    const LRESULT rs = lineStart(*m_pRight, h.rightStart);
    const LRESULT re = lineStart(*m_pRight, h.rightStart + h.rightCount);
    std::string text(static_cast<std::size_t>(re - rs) + 1, '\0');
    Sci_TextRange range{static_cast<Sci_Position>(rs), static_cast<Sci_Position>(re), text.data()};
    m_pRight->SendMessage(SCI_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.pop_back();
    // Lines added after a last line without a line end: the line end moves in front of them.
    const LRESULT leftLength = m_pLeft->SendMessage(SCI_GETLENGTH);
    if (ls == leftLength && ls > 0 && !text.empty() && lineStart(*m_pLeft, h.leftStart) == ls &&
        m_pLeft->SendMessage(SCI_GETLINEENDPOSITION, h.leftStart - 1) == ls) {
        if (text.back() == '\n')
            text.pop_back();
        text = "\n" + text;
    }
    m_pLeft->SendMessage(SCI_BEGINUNDOACTION);
    m_pLeft->SendMessage(SCI_SETTARGETSTART, ls);
    m_pLeft->SendMessage(SCI_SETTARGETEND, le);
    m_pLeft->SendMessage(SCI_REPLACETARGET, text.size(), reinterpret_cast<LPARAM>(text.data()));
    m_pLeft->SendMessage(SCI_ENDUNDOACTION);
    m_pLeft->SendMessage(SCI_GOTOPOS, ls);
    m_nCurrent = -1;
    m_strWords.clear();
    InvalidateBar();
}

void CCompareView::ToggleMode() {
    UINT nText;
    if (m_bByPath) {
        m_bByPath = FALSE;
        nText = IDS_COMPARE_MODE_NC;
    } else if (m_mode == CompareMode::Nc) {
        m_mode = CompareMode::Text;
        nText = IDS_COMPARE_MODE_TEXT;
    } else {
        m_mode = CompareMode::Nc; // the moves are compared as NC words
        m_bByPath = TRUE;
        nText = IDS_COMPARE_MODE_PATH;
    }
    ::SetWindowTextA(m_buttons[3], LoadText(nText));
    if (IsOpen())
        StartRun();
}

// ---- scrolling together ---------------------------------------------------------------------

int CCompareView::LeftToRight(int nLine) const {
    const auto line = static_cast<std::size_t>(std::max(0, nLine));
    const auto it = std::upper_bound(m_hunks.begin(), m_hunks.end(), line,
                                     [](std::size_t l, const Hunk& h) { return l < h.leftStart; });
    if (it == m_hunks.begin())
        return static_cast<int>(line);
    const Hunk& h = *(it - 1);
    if (line < h.leftStart + h.leftCount)
        return static_cast<int>(h.rightStart +
                                std::min(line - h.leftStart, h.rightCount ? h.rightCount - 1 : 0));
    return static_cast<int>(h.rightStart + h.rightCount + (line - h.leftStart - h.leftCount));
}

int CCompareView::RightToLeft(int nLine) const {
    const auto line = static_cast<std::size_t>(std::max(0, nLine));
    const auto it = std::upper_bound(m_hunks.begin(), m_hunks.end(), line,
                                     [](std::size_t r, const Hunk& h) { return r < h.rightStart; });
    if (it == m_hunks.begin())
        return static_cast<int>(line);
    const Hunk& h = *(it - 1);
    if (line < h.rightStart + h.rightCount)
        return static_cast<int>(h.leftStart +
                                std::min(line - h.rightStart, h.leftCount ? h.leftCount - 1 : 0));
    return static_cast<int>(h.leftStart + h.leftCount + (line - h.rightStart - h.rightCount));
}

void CCompareView::SyncScroll() {
    if (!IsOpen())
        return;
    // Lines through the hunks' map; pixels as they are (the sides face each other column by
    // column). The side that moved since the last look leads.
    const auto leftTop = static_cast<int>(m_pLeft->SendMessage(SCI_GETFIRSTVISIBLELINE));
    const auto rightTop = static_cast<int>(m_pRight->SendMessage(SCI_GETFIRSTVISIBLELINE));
    if (leftTop != m_nLeftTop)
        m_pRight->SendMessage(SCI_SETFIRSTVISIBLELINE, LeftToRight(leftTop));
    else if (rightTop != m_nRightTop)
        m_pLeft->SendMessage(SCI_SETFIRSTVISIBLELINE, RightToLeft(rightTop));
    const auto leftX = static_cast<int>(m_pLeft->SendMessage(SCI_GETXOFFSET));
    const auto rightX = static_cast<int>(m_pRight->SendMessage(SCI_GETXOFFSET));
    if (leftX != m_nLeftX)
        m_pRight->SendMessage(SCI_SETXOFFSET, leftX);
    else if (rightX != m_nRightX)
        m_pLeft->SendMessage(SCI_SETXOFFSET, rightX);
    const BOOL bMoved = leftTop != m_nLeftTop || rightTop != m_nRightTop;
    m_nLeftTop = static_cast<int>(m_pLeft->SendMessage(SCI_GETFIRSTVISIBLELINE));
    m_nRightTop = static_cast<int>(m_pRight->SendMessage(SCI_GETFIRSTVISIBLELINE));
    m_nLeftX = static_cast<int>(m_pLeft->SendMessage(SCI_GETXOFFSET));
    m_nRightX = static_cast<int>(m_pRight->SendMessage(SCI_GETXOFFSET));
    if (bMoved) {
        const RECT rc = StripRect();
        ::InvalidateRect(m_hWnd, &rc, FALSE);
    }
}

// ---- layout and painting --------------------------------------------------------------------

RECT CCompareView::StripRect() const {
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    return RECT{std::max(rc.left, rc.right - kStripWidth), rc.top, rc.right,
                std::max(rc.top, rc.bottom - kBarHeight)};
}

RECT CCompareView::BarRect() const {
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    return RECT{rc.left, std::max(rc.top, rc.bottom - kBarHeight), rc.right, rc.bottom};
}

void CCompareView::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    LayoutChildren();
}

void CCompareView::LayoutChildren() {
    const RECT strip = StripRect();
    const RECT bar = BarRect();
    if (m_pRight) {
        const RECT rcRight{0, 0, strip.left, strip.bottom};
        m_pRight->MoveWindow(&rcRight, TRUE);
    }
    int x = kButtonGap;
    for (HWND hButton : m_buttons) {
        ::MoveWindow(hButton, x, bar.bottom - kButtonHeight - 3, kButtonWidth, kButtonHeight, TRUE);
        x += kButtonWidth + kButtonGap;
    }
    UpdateOverview();
    Invalidate(FALSE);
}

void CCompareView::UpdateOverview() {
    const RECT strip = StripRect();
    const int height = strip.bottom - strip.top;
    m_overview.assign(static_cast<std::size_t>(std::max(0, height)), 0);
    if (!IsOpen() || height <= 0)
        return;
    const auto total =
        static_cast<double>(std::max<LRESULT>(1, m_pLeft->SendMessage(SCI_GETLINECOUNT)));
    for (const Hunk& h : m_hunks) {
        const unsigned char kind = h.Changed() ? 1 : (h.leftCount ? 2 : 3);
        const auto y0 = static_cast<std::size_t>(static_cast<double>(h.leftStart) * height / total);
        const auto y1 = static_cast<std::size_t>(
            static_cast<double>(h.leftStart + std::max<std::size_t>(h.leftCount, 1)) * height /
            total);
        for (std::size_t y = y0; y <= y1 && y < m_overview.size(); ++y)
            m_overview[y] = std::max(m_overview[y], kind);
    }
}

void CCompareView::OnPaint() {
    CPaintDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    PaintStrip(hdc, StripRect());
    PaintBar(hdc, BarRect());
}

void CCompareView::PaintStrip(HDC hdc, const RECT& rc) {
    Fill(hdc, rc, 0xF4F4F4);
    static constexpr COLORREF kKindColour[] = {0, 0xE08040, 0x4040E0, 0x30B030};
    for (std::size_t y = 0; y < m_overview.size();) {
        std::size_t end = y + 1;
        while (end < m_overview.size() && m_overview[end] == m_overview[y])
            ++end;
        if (m_overview[y])
            Fill(hdc,
                 RECT{rc.left + 2, rc.top + static_cast<LONG>(y), rc.right - 2,
                      rc.top + static_cast<LONG>(end)},
                 kKindColour[m_overview[y]]);
        y = end;
    }
    // The part of the left side in view, as a frame.
    if (IsOpen() && !m_overview.empty()) {
        const auto total =
            static_cast<double>(std::max<LRESULT>(1, m_pLeft->SendMessage(SCI_GETLINECOUNT)));
        const double height = static_cast<double>(m_overview.size());
        const auto top = static_cast<double>(m_pLeft->SendMessage(SCI_GETFIRSTVISIBLELINE));
        const auto lines = static_cast<double>(m_pLeft->SendMessage(SCI_LINESONSCREEN));
        const auto y0 = rc.top + static_cast<LONG>(top * height / total);
        const auto y1 =
            std::max<LONG>(y0 + 2, rc.top + static_cast<LONG>((top + lines) * height / total));
        Fill(hdc, RECT{rc.left, y0, rc.right, y0 + 1}, 0x606060);
        Fill(hdc, RECT{rc.left, y1 - 1, rc.right, y1}, 0x606060);
    }
}

void CCompareView::PaintBar(HDC hdc, const RECT& rc) {
    Fill(hdc, rc, ::GetSysColor(COLOR_BTNFACE));
    const auto hFont = reinterpret_cast<HGDIOBJ>(GetParent()->SendMessage(WM_GETFONT));
    HGDIOBJ hOld = hFont ? ::SelectObject(hdc, hFont) : nullptr;
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, 0x000000);
    const CString strText = GetBarText();
    ::TextOutA(hdc, rc.left + kButtonGap, rc.top + 4, strText, strText.GetLength());
    if (hOld)
        ::SelectObject(hdc, hOld);
}

int CCompareView::GetPercent() const {
    return m_pRun ? m_pRun->Percent() : -1;
}

CString CCompareView::GetBarText() const {
    CString str;
    if (m_pRun) {
        str = LoadText(IDS_COMPARE_PROGRESS);
        CString strPercent;
        strPercent.Format("%d", GetPercent());
        str.Replace("%1", strPercent);
        return str;
    }
    if (!IsOpen())
        return str;
    if (m_hunks.empty())
        return LoadText(IDS_COMPARE_SAME);
    str = LoadText(IDS_COMPARE_TOTALS);
    CString strNumber;
    strNumber.Format("%zu", m_nChanged);
    str.Replace("%1", strNumber);
    strNumber.Format("%zu", m_nAdded);
    str.Replace("%2", strNumber);
    strNumber.Format("%zu", m_nRemoved);
    str.Replace("%3", strNumber);
    if (m_nCurrent >= 0) {
        CString strCurrent = LoadText(IDS_COMPARE_CURRENT);
        strNumber.Format("%d", m_nCurrent + 1);
        strCurrent.Replace("%1", strNumber);
        strNumber.Format("%zu", m_hunks.size());
        strCurrent.Replace("%2", strNumber);
        str += "  ";
        str += strCurrent;
        if (!m_strWords.empty()) {
            str += "  ";
            str += m_strWords.c_str();
        }
    }
    return str;
}

void CCompareView::OnLButtonDown(UINT nFlags, POINT point) {
    const RECT strip = StripRect();
    if (!IsOpen() || m_overview.empty() || point.x < strip.left || point.y >= strip.bottom)
        return;
    // A click in the overview strip shows that part of the programs.
    const auto total = static_cast<double>(m_pLeft->SendMessage(SCI_GETLINECOUNT));
    const auto line = static_cast<int>(static_cast<double>(point.y - strip.top) * total /
                                       static_cast<double>(m_overview.size()));
    m_pLeft->GotoLine(std::max(0, line));
    SyncScroll();
    m_pLeft->SetFocus();
}

// ---- commands -------------------------------------------------------------------------------

BOOL CCompareView::TranslateKeys(MSG* pMsg) {
    return IsOpen() && m_hAccel && ::TranslateAccelerator(m_hWnd, m_hAccel, pMsg);
}

BOOL CCompareView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int nID = LOWORD(wParam);
    const BOOL bButton = lParam != 0;
    switch (nID) {
    case IDC_COMPARE_NEXT:
    case ID_COMPARE_NEXT:
        NextDifference();
        break;
    case IDC_COMPARE_PREV:
    case ID_COMPARE_PREV:
        PreviousDifference();
        break;
    case IDC_COMPARE_COPY_LEFT:
    case ID_COMPARE_COPY_LEFT:
        CopyBlockToLeft();
        break;
    case IDC_COMPARE_MODE:
        ToggleMode();
        break;
    case IDC_COMPARE_CLOSE:
        Close();
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
    // A button leaves the keyboard with the editor.
    if (bButton && IsOpen())
        m_pLeft->SetFocus();
    return TRUE;
}

BOOL CCompareView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
    if (m_pRight && (pNMHDR->code == SCN_MODIFIED || pNMHDR->code == SCN_ZOOM))
        m_pRight->RefreshMargin();
    return CWnd::OnNotify(wParam, lParam, pResult);
}
