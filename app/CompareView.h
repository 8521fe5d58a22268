// The compare view: beside the main window's editor (the left side, still editable) it shows
// another program in a second, read-only CCodeEditCtrl, with an overview strip of where the
// differences lie and a bar of totals and buttons below. Lines are marked changed, removed or
// added, changed words within them; the bar names the current difference and the differences
// of its words ("Z −0.015"). Both sides scroll together, up and down and sideways. The mode button
// steps through NC, text and path (CCompareRun::By::Path: the moves the programs make). The
// comparison runs in timer slices (the bar shows its progress; closing cancels it), again after
// edits to the left side, which stay editable while it runs (an edit stops the run, which starts
// again once typing pauses).
//
// Keys (IDR_COMPARE_ACCEL, translated before the focus control sees them): F8 and Shift+F8 the
// next and previous difference, Alt+Left copies the current difference's block from right to
// left as one undo step.
//
// The main window makes it once and keeps it hidden while closed: Open starts a comparison,
// Close returns to the single editor.
#pragma once

#include "afx/AfxWin.h"
#include "compare/CompareMode.h"
#include "compare/Hunk.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCodeEditCtrl;
class CCompareRun;
class CComparePathOverlay;

class CCompareView : public CWnd {
public:
    static constexpr const char* kClassName = "VardelCompareView";
    static constexpr int kBarHeight = 50; // a row of text over a row of buttons
    static constexpr int kStripWidth = 14;

    CCompareView();
    ~CCompareView() override;

    // The window, hidden, as a child of the main window; onLayout is called when the view
    // opens or closes, so that the main window lays its children out again.
    BOOL Create(CWnd* pParentWnd, CCodeEditCtrl* pLeft, std::function<void()> onLayout);
    // Loads the program at the path into the right side and starts comparing. The load's
    // failures raise the platform's exceptions and leave the view as it was.
    void Open(LPCTSTR lpszPath);
    void Close();
    BOOL IsOpen() const { return m_pRight != nullptr; }

    // Told of the moves that differ whenever a comparison by path shows its result, and of
    // null when it no longer stands (another run, another mode, closing): the toolpath pane
    // draws them. The pointer stays valid until the next call.
    void SetPathOverlaySink(std::function<void(const CComparePathOverlay*)> sink);
    const CComparePathOverlay* GetPathOverlay() const { return m_pPathOverlay.get(); }

    // The compare keys; TRUE when the message was one of them.
    BOOL TranslateKeys(MSG* pMsg);
    // The main window's reports of changes to the left side's text.
    void OnLeftModified();

    // What the view shows (also for tests).
    BOOL IsComparing() const { return m_pRun != nullptr; }
    int GetPercent() const; // of the run in progress, 0..100 (-1: none)
    const std::vector<vardel::compare::Hunk>& GetHunks() const { return m_hunks; }
    int GetCurrentDifference() const { return m_nCurrent; } // -1: none chosen
    CString GetBarText() const;
    CCodeEditCtrl* GetRight() const { return m_pRight.get(); }
    vardel::compare::CompareMode GetMode() const { return m_mode; }
    BOOL IsByPath() const { return m_bByPath; }
    void RunToEnd(); // finishes a comparison in progress at once

    void NextDifference();
    void PreviousDifference();
    void CopyBlockToLeft();
    // NC, then text, then path, then NC again.
    void ToggleMode();

    // Maps a line of one side to the line facing it on the other.
    int LeftToRight(int nLine) const;
    int RightToLeft(int nLine) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, POINT point);

private:
    static constexpr UINT_PTR kRunTimer = 1;
    static constexpr UINT_PTR kSyncTimer = 2;
    static constexpr UINT_PTR kRecompareTimer = 3;

    void CreateButtons();
    void LayoutChildren();
    void StartRun();
    void StopRun();
    BOOL TextsInPlace() const;
    void ApplyResult();
    void ClearMarks();
    void GoToDifference(int nIndex);
    // The difference at or after (bForward) or before the left side's caret line.
    int FindDifference(BOOL bForward) const;
    void SyncScroll();
    void UpdateOverview();
    void PaintBar(HDC hdc, const RECT& rcBar);
    void InvalidateBar();
    void PaintStrip(HDC hdc, const RECT& rcStrip);
    RECT StripRect() const;
    RECT BarRect() const;
    std::string WordDifferences(int nIndex) const;

    CCodeEditCtrl* m_pLeft = nullptr;
    std::unique_ptr<CCodeEditCtrl> m_pRight;
    std::function<void()> m_onLayout;
    HACCEL m_hAccel = nullptr;
    std::vector<HWND> m_buttons;
    vardel::compare::CompareMode m_mode = vardel::compare::CompareMode::Nc;
    BOOL m_bByPath = FALSE; // the moves the programs make, not their lines

    void SetPathOverlay(std::unique_ptr<CComparePathOverlay> pOverlay);

    std::function<void(const CComparePathOverlay*)> m_pathOverlaySink;
    std::unique_ptr<CComparePathOverlay> m_pPathOverlay;
    std::unique_ptr<CCompareRun> m_pRun;
    std::string_view m_leftText, m_rightText; // what the run reads

    std::vector<vardel::compare::Hunk> m_hunks;
    std::size_t m_nChanged = 0, m_nAdded = 0, m_nRemoved = 0;
    long long m_nTolerance = 0;
    int m_nCurrent = -1;
    std::string m_strWords; // the current difference's changed words
    int m_nLeftTop = -1, m_nRightTop = -1;
    int m_nLeftX = 0, m_nRightX = 0; // horizontal scroll in pixels
    // The overview strip: per pixel row, the strongest kind of difference it covers (0 none,
    // 1 changed, 2 removed, 3 added), worked out once per result and size.
    std::vector<unsigned char> m_overview;

    DECLARE_MESSAGE_MAP()
};
