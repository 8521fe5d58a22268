// The toolpath pane: a child window of the main window that draws the path the open program
// makes, beside the editor. It runs the interpreter over the editor's document in slices from
// a timer (so typing never waits), goes back to the last checkpoint before each edit and
// re-runs from there once the keys pause (so that no slice nor repaint of the plot comes
// between two keys), and asks PathView for a budgeted draw list at each paint, so a paint costs
// about the same for any program size. It follows the editor's caret (the caret's block
// highlighted, the path before it stronger than after it) and steers it (a click on a move or a
// warning selects its line).
//
// Keys while it has the focus: 1-4 top, front, side and isometric view, 5 a lathe's view (Z to
// the right, X up: the default for a program the interpreter takes for a lathe's, until the user
// chooses a view); Home fits the path; Esc ends a drag (else does nothing) and Enter does
// nothing: neither reaches the main window.
// The wheel zooms at the pointer, dragging pans, the right button opens its view menu. Lengths
// shown (scale bar, the hovered move's end point) are in the program's units (G20/G21); the
// path itself is kept in millimetres. The warnings are a list of their own (CWarningList).
//
// The run follows a machine profile (CMachineProfiles): the one the user chose from the menu's
// 机床 submenu, else the one guessed from the program's beginning and its file's extension
// (ProfileGuess), guessed again after an edit of the program's first 64 KiB or a new file name.
// When the profile knows the axes' travel, a thin box shows it on the plot.
// Right of the plot (never over it) the cycle time and the tool table: the total and its split,
// the time to the caret and remaining, and for each tool its comment, diameter, first line,
// time, extents and colour; the status strip gives a hovered move's time.
#pragma once

#include "afx/AfxWin.h"
#include "app/MachineProfiles.h"
#include "app/PathViewport.h"
#include "app/WarningList.h"
#include "toolpath/Interpreter.h"
#include "toolpath/path/PathView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCodeEditCtrl;
class CComparePathOverlay;
class CEditorSource;
struct ComponentNotification;

class CToolpathPane : public CWnd {
public:
    static constexpr const char* kClassName = "VardelToolpathPane";
    static constexpr UINT_PTR kRunTimer = 1;
    static constexpr UINT_PTR kResumeTimer = 2; // the run's resumption once typing pauses
    static constexpr int kStatusHeight = 20;
    static constexpr int kStatusPadX = 6; // pixels between the status text and the strip's ends
    static constexpr int kWarningRowHeight = 16;
    static constexpr int kWarningRows = 5;
    // Moves PathView looks at for a paint, at most (about): a whole repaint then stays near
    // 12 ms on these machines, whatever the program's size (ToolpathPaneBench).
    static constexpr std::uint32_t kDrawBudget = 12000;
    // The mark of a hole whose tool's diameter is not known (pixels).
    static constexpr int kHoleMarkRadius = 5;
    // The time and tool table's column, shown when the pane is at least twice as wide.
    static constexpr int kTableWidth = 230;
    static constexpr int kTableRowHeight = 16;

    CToolpathPane();
    ~CToolpathPane() override;

    // Creates the window over the editor's document and starts the run.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, CCodeEditCtrl* pEditCtrl);

    // The host's reports from the editor's notifications.
    void OnDocumentModified(const ComponentNotification& n);
    void OnCaretMoved();

    // Runs the interpreter to the end at once (tests, a finished file before a screenshot).
    void RunToEnd();
    BOOL IsRunFinished() const;
    const vardel::toolpath::ToolPath& GetPath() const;
    std::size_t GetWarningCount() const;
    // The user's choice of view: kept from then on, whatever the program.
    void SetViewKind(PathViewKind kind);
    PathViewKind GetViewKind() const { return m_viewport.GetKind(); }
    void FitToWindow();
    // Where a point of the path shows in the pane's client area (plot coordinates).
    POINT PointOfPath(vardel::toolpath::Vec3 p) const;
    // The move nearest to a client point within a few pixels, as a click picks it.
    std::optional<std::uint32_t> MoveAt(POINT point) const;
    int GetHighlightLine() const { return m_nCaretLine; }
    // What the status strip says in full: the hovered move's line and end point, else the view.
    std::string GetStatusText() const;
    // What it shows at the pane's width: the fullest of its shorter forms that fits (without the
    // unit, the line or the hint).
    std::string GetShownStatusText() const;
    // The scale bar: `length` in the program's units covers `pixels`; `label` is drawn over it.
    struct ScaleBar {
        float length = 0;
        int pixels = 0;
        std::string label;
    };
    ScaleBar GetScaleBar() const;
    CWarningList& GetWarningList() { return m_warningList; }
    // What the time column says: the summary's lines, then each tool's.
    std::vector<std::string> GetTimeTableTexts() const;
    BOOL IsTimeTableShown() const;
    // The time before the caret's block ends (negative while not planned).
    double GetCaretTime() const;

    // The machine profile: nIndex into GetProfiles(), or kGuessProfile to follow the guess.
    static constexpr int kGuessProfile = -1;
    void ChooseProfile(int nIndex);
    // A profile of the host's own (a test's, a reusing program's): offered as an edited one and
    // chosen; the run starts again under it.
    void SetMachineProfile(const vardel::machine::MachineProfile& profile);
    int GetChosenProfile() const { return m_nChosenProfile; }
    std::size_t GetGuessedProfile() const { return m_nGuessedProfile; }
    const vardel::machine::MachineProfile& GetProfile() const;
    const CMachineProfiles& GetProfiles() const { return m_profiles; }
    // The dialog that edits the profile in use; on OK the edited profile joins the list as the
    // user's choice.
    void EditProfile();

    // The editor's margin markers of the problems, by severity (the highest shows on a line).
    static constexpr int kMarkerNote = 29;
    static constexpr int kMarkerWarning = 30;
    static constexpr int kMarkerError = 31;
    // Problems marked at most: the component's markers are a plain list.
    static constexpr std::size_t kMaxMarkers = 5000;
    // A comparison by path: its differing moves drawn over the path (null: none). The pane
    // does not own them; the caller clears the pointer before they go.
    void SetCompareOverlay(const CComparePathOverlay* pOverlay);

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, POINT point);
    afx_msg void OnLButtonUp(UINT nFlags, POINT point);
    afx_msg void OnRButtonUp(UINT nFlags, POINT point);
    afx_msg void OnMouseMove(UINT nFlags, POINT point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, POINT pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);

private:
    struct Layout {
        RECT plot, status, warnings, list; // list: the warnings strip under its header row
        RECT table;                        // the time and tool table, right of the plot
    };
    Layout GetLayout() const;
    void StartRun();
    // The view a program gets until the user chooses one: a lathe's for a lathe program.
    void FollowProgramView();
    void AfterSlice();
    // The path's tree of boxes brought up to date from the first chunk that may have changed.
    void UpdatePathView(std::size_t nUnchangedChunks);
    std::size_t GrownFrom() const;
    void UpdateCaretState();
    void PlaceWarningList();
    void PaintZeroMarks(HDC hdc);
    void PaintPlot(HDC hdc, const RECT& rcPlot);
    void PaintPath(HDC hdc, const RECT& rcPlot);
    // The programmed contour of compensated moves, thin and dotted, under the tool's path.
    void PaintContour(HDC hdc);
    // Marks the holes whose bottom moves `list` drew: a circle of the tool's diameter in the
    // hole's plane when known, else a ring of kHoleMarkRadius pixels; kept for picking.
    void PaintHoles(HDC hdc, const vardel::toolpath::DrawList& list);
    void PaintHighlight(HDC hdc);
    void PaintDecorations(HDC hdc, const RECT& rcPlot);
    void PaintTimeTable(HDC hdc, const RECT& rcTable);
    void PaintStatus(HDC hdc, const RECT& rcStatus);
    // The status in full, then shorter forms of it, each shorter than the one before.
    std::vector<std::string> GetStatusTexts() const;
    void PaintWarnings(HDC hdc, const RECT& rcWarnings);
    // In ToolpathPaneProblems.cpp: the margin's markers follow the problems found so far (from
    // a slice, never from inside the component's notification).
    void DefineMarkers();
    void SyncMarkers();
    void DropMarkers();
    void ClickAt(POINT point);
    // The profile's part (ToolpathPaneMachine.cpp).
    void GuessProfile();
    void ApplyProfile();
    std::size_t ProfileInUse() const;
    void AppendMachineMenu(HMENU hMenu);
    BOOL OnMachineCommand(UINT nCmd);
    void PaintTravel(HDC hdc);

    CCodeEditCtrl* m_pEditCtrl = nullptr;
    std::unique_ptr<CEditorSource> m_pSource;
    std::unique_ptr<vardel::toolpath::Interpreter> m_pInterpreter;
    vardel::toolpath::PathView m_pathView;
    std::size_t m_nViewChunks = 0; // the path's chunks when m_pathView was brought up to date
    vardel::toolpath::PathView m_contourView; // the programmed contour beside compensated moves
    CPathViewport m_viewport;
    BOOL m_bAutoFit = TRUE;     // until the user zooms or pans, the view follows the path
    BOOL m_bViewChosen = FALSE; // until the user chooses a view, the program's kind chooses it
    BOOL m_bTimerRunning = FALSE;
    unsigned long long m_nLastRefreshMs = 0;

    int m_nCaretLine = -1;                      // 0-based line of the selection's start
    std::vector<std::uint32_t> m_vecCaretMoves; // the moves of the caret's block
    long long m_nBoundaryMove = -1;             // moves up to this one are before the caret

    // The holes marked by the last paint, for a pick: centre, radius (pixels), the hole's move.
    struct HoleMark {
        POINT centre;
        int radius;
        std::uint32_t move;
    };
    std::vector<HoleMark> m_vecHoleMarks;

    std::optional<std::uint32_t> m_hoverMove;
    POINT m_ptDown{};
    POINT m_ptLast{};
    BOOL m_bButtonDown = FALSE;
    BOOL m_bDragging = FALSE;
    CPathViewport m_viewportAtDown; // for Esc during a drag
    BOOL m_bAutoFitAtDown = TRUE;
    CWarningList m_warningList;
    const CComparePathOverlay* m_pCompareOverlay = nullptr;
    RECT m_rcWarningList{};          // where PlaceWarningList last put it
    std::vector<int> m_vecMarkers;   // the markers of the first problems (handles)
    std::size_t m_nMarkersValid = 0; // of those, the ones whose problems are still there

    CMachineProfiles m_profiles;
    int m_nChosenProfile = kGuessProfile;
    std::size_t m_nGuessedProfile = 0;
    std::size_t m_nAppliedProfile = SIZE_MAX; // the run's, in m_profiles
    BOOL m_bGuessPending = TRUE;              // the program's beginning or its name changed
    CString m_strGuessedPath;                 // the file name the guess was made for

    DECLARE_MESSAGE_MAP()
};
