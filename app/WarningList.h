// The toolpath pane's list of warnings, one row each ("行 N: what"), under the plot. It scrolls as
// a desktop list does: its scroll bar, the wheel over it, and Up, Down, Page Up, Page Down, Home
// and End while it has the focus; a click on a row puts the editor's selection on the warning's
// line and makes it the current one, whose line Enter goes to. A paint draws only the rows in view,
// so a million warnings cost it no more than five.
#pragma once

#include "afx/AfxWin.h"
#include "toolpath/path/SegmentedArray.h"
#include "toolpath/Warning.h"

#include <cstddef>
#include <cstdint>

class CCodeEditCtrl;

class CWarningList : public CWnd {
public:
    static constexpr const char* kClassName = "VardelWarningList";
    static constexpr int kRowHeight = 16;
    // Rows moved by a notch of the wheel.
    static constexpr int kWheelRows = 3;

    // The list shows `warnings`, which outlive the window and may grow or shrink between calls
    // to WarningsChanged; a shrink is told before they grow again (the rows painted from the
    // warnings a shrink kept are still right, and are not painted again).
    BOOL Create(const RECT& rect, CWnd* pParentWnd, CCodeEditCtrl* pEditCtrl,
                const vardel::toolpath::SegmentedArray<vardel::toolpath::Warning>& warnings);
    // The warnings grew or shrank: the scroll bar follows, the first row shown stays if it can.
    void WarningsChanged();

    std::size_t GetTopIndex() const { return m_nTop; }
    void SetTopIndex(std::size_t nTop);
    // Rows that fit the client area whole (at least one).
    int GetPageRows() const;

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, POINT point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, POINT pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);

private:
    std::size_t MaxTop() const;
    void UpdateScrollBar();
    void ScrollBy(long long nRows);
    // Puts the editor's selection on the current warning's line (the first row shown if none).
    void GoToCurrent();

    CCodeEditCtrl* m_pEditCtrl = nullptr;
    const vardel::toolpath::SegmentedArray<vardel::toolpath::Warning>* m_pWarnings = nullptr;
    std::size_t m_nTop = 0;            // the warning in the first row
    std::size_t m_nCurrent = SIZE_MAX; // the warning last clicked (Enter goes to its line)
    int m_nWheelRemainder = 0;         // a fine wheel's eighths of a degree not yet a row
    // At the last paint: the warnings there were, and how many of those are still the same.
    std::size_t m_nPaintedCount = 0;
    std::size_t m_nPaintedValid = 0;

    DECLARE_MESSAGE_MAP()
};
