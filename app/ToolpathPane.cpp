#include "app/ToolpathPane.h"

#include "app/CycleTimeTexts.h"

#include "app/EditorSource.h"
#include "toolpath/ProfileGuess.h"
#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"

#include "res/resource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>

using namespace vardel::toolpath;

BEGIN_MESSAGE_MAP(CToolpathPane, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

namespace {

// A slice of the run: blocks between looks at the clock, and the time a timer tick may take.
// The tick comes again as soon as the slice ends (it is longer than the timer's period), so the
// run has nearly the whole thread while a key or a paint waits for one slice at most.
constexpr std::uint64_t kSliceBlocks = 4096;
constexpr auto kSliceTime = std::chrono::milliseconds(12);
constexpr UINT kTimerMs = 10;
// After an edit the run resumes once no key came for this long: a slice of the run and a
// repaint of the plot between two keys would hold up the second key's echo.
constexpr UINT kResumeAfterEditMs = 200;
// While the run goes on, the plot is redrawn at most this often.
constexpr unsigned long long kRefreshMs = 150;

unsigned long long NowMs() {
    return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count());
}

void EnsureClassRegistered() {
    WNDCLASSA wc;
    if (::GetClassInfoA(nullptr, CToolpathPane::kClassName, &wc))
        return;
    wc = WNDCLASSA{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_CROSS);
    wc.lpszClassName = CToolpathPane::kClassName;
    ::RegisterClassA(&wc);
}

} // namespace

CToolpathPane::CToolpathPane() = default;

CToolpathPane::~CToolpathPane() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CToolpathPane::Create(const RECT& rect, CWnd* pParentWnd, CCodeEditCtrl* pEditCtrl) {
    EnsureClassRegistered();
    m_pEditCtrl = pEditCtrl;
    if (!CreateEx(0, kClassName, "", WS_CHILD | WS_VISIBLE, rect, pParentWnd,
                  static_cast<UINT>(-1)))
        return FALSE;
    m_pSource = std::make_unique<CEditorSource>(pEditCtrl->GetSafeHwnd());
    m_pInterpreter = std::make_unique<Interpreter>(*m_pSource);
    m_profiles.Load();
    const RECT rcNone{0, 0, 0, 0};
    if (!m_warningList.Create(rcNone, this, pEditCtrl, m_pInterpreter->Warnings()))
        return FALSE;
    m_warningList.SetProfile(&GetProfile());
    DefineMarkers();
    StartRun();
    UpdateCaretState();
    return TRUE;
}

// ---- the run --------------------------------------------------------------------------------

void CToolpathPane::StartRun() {
    if (!m_bTimerRunning && m_hWnd) {
        ::SetTimer(m_hWnd, kRunTimer, kTimerMs, nullptr);
        m_bTimerRunning = TRUE;
    }
}

void CToolpathPane::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kResumeTimer) {
        ::KillTimer(m_hWnd, kResumeTimer);
        StartRun();
        return;
    }
    if (nIDEvent != kRunTimer || !m_pInterpreter)
        return;
    const auto start = std::chrono::steady_clock::now();
    m_pSource->Invalidate();
    GuessProfile();
    RunStatus status = RunStatus::Running;
    do {
        status = m_pInterpreter->Run(kSliceBlocks);
    } while (status == RunStatus::Running && std::chrono::steady_clock::now() - start < kSliceTime);
    if (status == RunStatus::Finished) {
        ::KillTimer(m_hWnd, kRunTimer);
        m_bTimerRunning = FALSE;
    }
    UpdatePathView(GrownFrom());
    m_contourView.Update(m_pInterpreter->Contour());
    const unsigned long long now = NowMs();
    if (status == RunStatus::Finished || now - m_nLastRefreshMs >= kRefreshMs) {
        m_nLastRefreshMs = now;
        AfterSlice();
    }
}

std::size_t CToolpathPane::GrownFrom() const {
    // The last chunk the view knows may have grown since; those before it are full.
    return m_nViewChunks ? m_nViewChunks - 1 : 0;
}

void CToolpathPane::UpdatePathView(std::size_t nUnchangedChunks) {
    const ToolPath& path = m_pInterpreter->Path();
    m_pathView.Update(path, nUnchangedChunks);
    m_nViewChunks = path.ChunkCount();
}

void CToolpathPane::FollowProgramView() {
    if (m_bViewChosen || !m_pInterpreter)
        return;
    const PathViewKind kind = m_pInterpreter->IsLathe() ? PathViewKind::Lathe : PathViewKind::Top;
    if (kind != m_viewport.GetKind()) {
        m_viewport.SetKind(kind);
        m_bAutoFit = TRUE;
    }
}

void CToolpathPane::AfterSlice() {
    FollowProgramView();
    PlaceWarningList();
    SyncMarkers();
    if (m_bAutoFit)
        m_viewport.Fit(m_pInterpreter->Path());
    UpdateCaretState();
    Invalidate(FALSE);
}

void CToolpathPane::RunToEnd() {
    m_pSource->Invalidate();
    GuessProfile();
    m_pInterpreter->RunToEnd();
    ::KillTimer(m_hWnd, kResumeTimer);
    if (m_bTimerRunning) {
        ::KillTimer(m_hWnd, kRunTimer);
        m_bTimerRunning = FALSE;
    }
    UpdatePathView(GrownFrom());
    m_contourView.Update(m_pInterpreter->Contour());
    AfterSlice();
}

BOOL CToolpathPane::IsRunFinished() const {
    return m_pInterpreter && m_pInterpreter->Finished();
}

const ToolPath& CToolpathPane::GetPath() const {
    return m_pInterpreter->Path();
}

std::size_t CToolpathPane::GetWarningCount() const {
    return m_pInterpreter->Warnings().size();
}

void CToolpathPane::OnDocumentModified(const ComponentNotification& n) {
    if (!m_pInterpreter || !(n.modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
        return;
    m_pSource->Invalidate();
    const auto length = static_cast<std::size_t>(std::max(n.length, 0));
    const bool bInsert = (n.modificationType & SC_MOD_INSERTTEXT) != 0;
    m_pInterpreter->Edited(static_cast<std::size_t>(std::max(n.position, 0)), bInsert ? 0 : length,
                           bInsert ? length : 0, n.linesAdded);
    // The guess reads the program's beginning; made at the next slice, when a load has also
    // given the document its file's name.
    if (static_cast<std::size_t>(std::max(n.position, 0)) <
        vardel::toolpath::ProfileGuess::kScanBytes)
        m_bGuessPending = TRUE;
    // The chunks before the cut stand (the one it falls in was cut back).
    UpdatePathView(std::min(GrownFrom(), m_pInterpreter->Path().Size() / ToolPath::kChunk));
    m_contourView.Update(m_pInterpreter->Contour());
    m_warningList.WarningsChanged();
    m_nMarkersValid = std::min(m_nMarkersValid, m_pInterpreter->Warnings().size());
    // The caret's moves may have gone with the truncation; they come back as the run resumes.
    m_vecCaretMoves.clear();
    m_nLastRefreshMs = 0; // the first slice after the pause shows at once
    if (m_bTimerRunning) {
        ::KillTimer(m_hWnd, kRunTimer);
        m_bTimerRunning = FALSE;
    }
    if (m_hWnd)
        ::SetTimer(m_hWnd, kResumeTimer, kResumeAfterEditMs, nullptr); // again at each key
}

// ---- the cycle time -------------------------------------------------------------------------

double CToolpathPane::GetCaretTime() const {
    if (!m_pInterpreter || m_nCaretLine < 0)
        return -1;
    const CycleTime& time = m_pInterpreter->Time();
    std::size_t through = m_nBoundaryMove < 0 ? 0 : static_cast<std::size_t>(m_nBoundaryMove) + 1;
    if (!m_vecCaretMoves.empty())
        through = std::max<std::size_t>(through, m_vecCaretMoves.back() + 1);
    return through <= time.Planned() ? time.TimeBefore(through) : -1;
}

BOOL CToolpathPane::IsTimeTableShown() const {
    const Layout layout = GetLayout();
    return layout.table.right > layout.table.left;
}

std::vector<std::string> CToolpathPane::GetTimeTableTexts() const {
    std::vector<std::string> texts;
    if (!m_pInterpreter)
        return texts;
    texts = CCycleTimeTexts::Summary(m_pInterpreter->Time(), m_pInterpreter->Finished(),
                                     GetCaretTime());
    for (const auto& row :
         CCycleTimeTexts::Tools(m_pInterpreter->Time(), m_pInterpreter->Path(), GetProfile(),
                                m_pInterpreter->Units() == LengthUnit::Inches ? 25.4f : 1.0f))
        texts.insert(texts.end(), row.lines.begin(), row.lines.end());
    return texts;
}

// ---- the caret ------------------------------------------------------------------------------

void CToolpathPane::OnCaretMoved() {
    UpdateCaretState();
}

void CToolpathPane::UpdateCaretState() {
    if (!m_pEditCtrl || !m_pInterpreter)
        return;
    const LRESULT nStart = m_pEditCtrl->SendMessage(SCI_GETSELECTIONSTART, 0, 0);
    const int nLine = static_cast<int>(m_pEditCtrl->SendMessage(SCI_LINEFROMPOSITION, nStart, 0));
    const ToolPath& path = m_pInterpreter->Path();
    std::vector<std::uint32_t> moves;
    path.MovesOfLine(static_cast<std::uint32_t>(nLine), moves);
    // The path before the caret ends with the last move of the caret's block, or of the
    // nearest block above it that made one.
    long long nBoundary = moves.empty() ? -1 : moves.back();
    if (moves.empty() && !path.Empty()) {
        std::uint32_t nAbove = 0;
        if (nLine > 0 &&
            path.LastMoveOfLatestLine(static_cast<std::uint32_t>(std::max(nLine - 256, 0)),
                                      static_cast<std::uint32_t>(nLine - 1), nAbove))
            nBoundary = nAbove;
        else if (static_cast<std::uint32_t>(nLine) > path.Line(path.Size() - 1))
            nBoundary = static_cast<long long>(path.Size()) - 1;
    }
    if (nLine != m_nCaretLine || moves != m_vecCaretMoves || nBoundary != m_nBoundaryMove) {
        m_nCaretLine = nLine;
        m_vecCaretMoves = std::move(moves);
        m_nBoundaryMove = nBoundary;
        Invalidate(FALSE);
    }
}

// ---- the view -------------------------------------------------------------------------------

CToolpathPane::Layout CToolpathPane::GetLayout() const {
    RECT rc;
    GetClientRect(&rc);
    Layout layout;
    // The strip shows while there are problems (even all filtered out: its header switches).
    const std::size_t nWarnings = m_pInterpreter ? m_pInterpreter->Warnings().size() : 0;
    const std::size_t nRows = m_warningList.m_hWnd ? m_warningList.GetRowCount() : nWarnings;
    const int cyWarnings =
        nWarnings ? kWarningRowHeight * (1 + std::min<int>(kWarningRows, static_cast<int>(nRows)))
                  : 0;
    layout.warnings = {rc.left, std::max(rc.top, rc.bottom - cyWarnings), rc.right, rc.bottom};
    layout.list = {rc.left, std::min(rc.bottom, layout.warnings.top + kWarningRowHeight), rc.right,
                   rc.bottom};
    layout.status = {rc.left, std::max(rc.top, layout.warnings.top - kStatusHeight), rc.right,
                     layout.warnings.top};
    const BOOL bTable = rc.right - rc.left >= 2 * kTableWidth;
    layout.table = {bTable ? rc.right - kTableWidth : rc.right, rc.top, rc.right,
                    layout.status.top};
    layout.plot = {rc.left, rc.top, layout.table.left, layout.status.top};
    return layout;
}

// The list of warnings under the header row of the warnings strip; hidden while there are none.
// Its height follows the number of warnings up to kWarningRows rows, so the plot changes size
// with it (which refits an automatic view).
void CToolpathPane::PlaceWarningList() {
    if (!m_warningList.m_hWnd)
        return;
    m_warningList.WarningsChanged(); // its rows decide the strip's height
    const Layout layout = GetLayout();
    const RECT& rc = layout.list;
    const BOOL bShow = rc.bottom > rc.top;
    if (rc.left != m_rcWarningList.left || rc.top != m_rcWarningList.top ||
        rc.right != m_rcWarningList.right || rc.bottom != m_rcWarningList.bottom) {
        m_rcWarningList = rc;
        m_warningList.MoveWindow(&rc, TRUE);
    }
    if (bShow != (::IsWindowVisible(m_warningList.m_hWnd) != 0))
        m_warningList.ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    m_warningList.WarningsChanged();
    const int cx = layout.plot.right - layout.plot.left, cy = layout.plot.bottom - layout.plot.top;
    if (cx != m_viewport.GetWidth() || cy != m_viewport.GetHeight()) {
        m_viewport.SetPlotSize(cx, cy);
        Invalidate(FALSE);
    }
}

void CToolpathPane::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    PlaceWarningList();
    const Layout layout = GetLayout();
    m_viewport.SetPlotSize(layout.plot.right - layout.plot.left,
                           layout.plot.bottom - layout.plot.top);
    if (m_bAutoFit && m_pInterpreter)
        m_viewport.Fit(m_pInterpreter->Path());
    Invalidate(FALSE);
}

void CToolpathPane::SetViewKind(PathViewKind kind) {
    m_bViewChosen = TRUE;
    m_viewport.SetKind(kind);
    FitToWindow();
}

void CToolpathPane::FitToWindow() {
    m_bAutoFit = TRUE;
    const Layout layout = GetLayout();
    m_viewport.SetPlotSize(layout.plot.right - layout.plot.left,
                           layout.plot.bottom - layout.plot.top);
    m_viewport.Fit(m_pInterpreter->Path());
    Invalidate(FALSE);
}

void CToolpathPane::SetCompareOverlay(const CComparePathOverlay* pOverlay) {
    if (pOverlay == m_pCompareOverlay)
        return;
    m_pCompareOverlay = pOverlay;
    if (m_hWnd)
        Invalidate(FALSE);
}

POINT CToolpathPane::PointOfPath(Vec3 p) const {
    const Vec3 q = m_viewport.Project(p);
    float x, y;
    m_viewport.ToPlot(q.x, q.y, x, y);
    return POINT{static_cast<LONG>(std::lround(x - 0.5f)),
                 static_cast<LONG>(std::lround(y - 0.5f))};
}

std::optional<std::uint32_t> CToolpathPane::MoveAt(POINT point) const {
    const Layout layout = GetLayout();
    if (point.x < layout.plot.left || point.x >= layout.plot.right || point.y < layout.plot.top ||
        point.y >= layout.plot.bottom || !m_pInterpreter)
        return std::nullopt;
    // A hole's mark first: inside it the hole is what the user points at.
    const HoleMark* pBest = nullptr;
    long long nBest = 0;
    for (const HoleMark& mark : m_vecHoleMarks) {
        const long long dx = point.x - mark.centre.x, dy = point.y - mark.centre.y;
        const long long d2 = dx * dx + dy * dy, r = mark.radius + 2;
        if (d2 <= r * r && (!pBest || d2 < nBest)) {
            pBest = &mark;
            nBest = d2;
        }
    }
    if (pBest && pBest->move < m_pInterpreter->Path().Size())
        return pBest->move;
    float u, v;
    m_viewport.ToPlane(point.x + 0.5f, point.y + 0.5f, u, v);
    return m_pathView.Pick(m_pInterpreter->Path(), m_viewport.Query(kDrawBudget), u, v,
                           6 * m_viewport.GetPixel());
}

// ---- mouse and keys -------------------------------------------------------------------------

void CToolpathPane::OnLButtonDown(UINT, POINT point) {
    ::SetFocus(m_hWnd);
    const Layout layout = GetLayout();
    if (point.y >= layout.warnings.top && point.y < layout.list.top) {
        // The problems' header: the severity filter's next step.
        m_warningList.CycleSeverityFilter();
        PlaceWarningList();
        Invalidate(FALSE);
        return;
    }
    ::SetCapture(m_hWnd);
    m_ptDown = m_ptLast = point;
    m_bButtonDown = TRUE;
    m_bDragging = FALSE;
    m_viewportAtDown = m_viewport;
    m_bAutoFitAtDown = m_bAutoFit;
}

void CToolpathPane::OnMouseMove(UINT nFlags, POINT point) {
    if (m_bButtonDown && (nFlags & MK_LBUTTON)) {
        if (!m_bDragging &&
            (std::abs(point.x - m_ptDown.x) > 3 || std::abs(point.y - m_ptDown.y) > 3))
            m_bDragging = TRUE;
        if (m_bDragging) {
            m_viewport.Pan(point.x - m_ptLast.x, point.y - m_ptLast.y);
            m_bAutoFit = FALSE;
            m_ptLast = point;
            Invalidate(FALSE);
        }
        return;
    }
    const std::optional<std::uint32_t> hover = MoveAt(point);
    if (hover != m_hoverMove) {
        m_hoverMove = hover;
        const RECT rcStatus = GetLayout().status;
        ::InvalidateRect(m_hWnd, &rcStatus, FALSE);
    }
}

void CToolpathPane::OnLButtonUp(UINT, POINT point) {
    if (!m_bButtonDown)
        return;
    m_bButtonDown = FALSE;
    ::ReleaseCapture();
    if (!m_bDragging)
        ClickAt(point);
    m_bDragging = FALSE;
}

void CToolpathPane::ClickAt(POINT point) {
    if (const std::optional<std::uint32_t> move = MoveAt(point))
        m_pEditCtrl->SelectLine(static_cast<int>(m_pInterpreter->Path().Line(*move)));
}

BOOL CToolpathPane::OnMouseWheel(UINT, short zDelta, POINT pt) {
    ::ScreenToClient(m_hWnd, &pt);
    const float factor = std::pow(1.25f, static_cast<float>(zDelta) / WHEEL_DELTA);
    m_viewport.ZoomAt(pt.x, pt.y, factor);
    m_bAutoFit = FALSE;
    Invalidate(FALSE);
    return TRUE;
}

void CToolpathPane::OnRButtonUp(UINT, POINT point) {
    enum : UINT { kTop = 1, kFront, kSide, kIso, kLathe, kFit };
    HMENU hMenu = ::CreatePopupMenu();
    const PathViewKind kind = m_viewport.GetKind();
    auto item = [&](UINT id, const char* text, bool checked) {
        ::AppendMenuA(hMenu, MF_STRING | (checked ? MF_CHECKED : 0), id, text);
    };
    item(kTop, "俯视 XY(&1)\t1", kind == PathViewKind::Top);
    item(kFront, "前视 XZ(&2)\t2", kind == PathViewKind::Front);
    item(kSide, "侧视 YZ(&3)\t3", kind == PathViewKind::Side);
    item(kIso, "等轴测(&4)\t4", kind == PathViewKind::Isometric);
    CString strLathe;
    strLathe.LoadString(IDS_VIEW_LATHE_ITEM);
    item(kLathe, strLathe.GetString(), kind == PathViewKind::Lathe);
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    item(kFit, "适合窗口(&F)\tHome", false);
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMachineMenu(hMenu);
    ::ClientToScreen(m_hWnd, &point);
    const UINT nCmd = static_cast<UINT>(::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RETURNCMD,
                                                         point.x, point.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(hMenu);
    switch (nCmd) {
    case kTop:
        SetViewKind(PathViewKind::Top);
        break;
    case kFront:
        SetViewKind(PathViewKind::Front);
        break;
    case kSide:
        SetViewKind(PathViewKind::Side);
        break;
    case kIso:
        SetViewKind(PathViewKind::Isometric);
        break;
    case kLathe:
        SetViewKind(PathViewKind::Lathe);
        break;
    case kFit:
        FitToWindow();
        break;
    default:
        OnMachineCommand(nCmd);
        break;
    }
}

void CToolpathPane::OnKeyDown(UINT nChar, UINT, UINT) {
    switch (nChar) {
    case '1':
        SetViewKind(PathViewKind::Top);
        break;
    case '2':
        SetViewKind(PathViewKind::Front);
        break;
    case '3':
        SetViewKind(PathViewKind::Side);
        break;
    case '4':
        SetViewKind(PathViewKind::Isometric);
        break;
    case '5':
        SetViewKind(PathViewKind::Lathe);
        break;
    case VK_HOME:
        FitToWindow();
        break;
    case VK_ESCAPE: // ends a drag, the view back where it began; else nothing
        if (m_bButtonDown) {
            const BOOL bDragging = m_bDragging;
            m_bButtonDown = m_bDragging = FALSE;
            ::ReleaseCapture();
            if (bDragging) {
                m_viewport = m_viewportAtDown;
                m_bAutoFit = m_bAutoFitAtDown;
                Invalidate(FALSE);
            }
        }
        break;
    default: // Enter among them: the pane's, so that it never reaches the main window
        break;
    }
}

LRESULT CToolpathPane::OnGetDlgCode(WPARAM wParam, LPARAM) {
    // Esc and Enter are the pane's own: in the main window (a dialog) they would end the program.
    const UINT nOwn = wParam == VK_ESCAPE || wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0;
    return DLGC_WANTARROWS | DLGC_WANTCHARS | nOwn;
}
