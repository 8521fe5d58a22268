// The toolpath pane's list of problems (the interpreter's warnings and the program checks'
// findings) under the plot, grouped by kind: a row "what (count)" heads each kind, then a row
// per problem ("行 N: what") with its severity's colour at its left. A severity filter hides the
// kinds below it. It scrolls as a desktop list does: its scroll bar, the wheel over it, and Up,
// Down, Page Up, Page Down, Home and End while it has the focus; a click on a problem puts the
// editor's selection on its line (the pane then shows the line's moves) and makes it the current
// one, whose line Enter goes to; a click on a kind's row goes to its first problem. The kinds'
// lists grow and shrink with the warnings at the cost of what changed, and a paint draws only
// the rows in view, so a million problems cost it no more than five.
#pragma once

#include "afx/AfxWin.h"
#include "machine/MachineProfile.h"
#include "toolpath/path/SegmentedArray.h"
#include "toolpath/Warning.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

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
    // The warnings from `nFirst` on were taken back (an edit): they are indexed again.
    void WarningsDroppedFrom(std::size_t nFirst);
    // The list shows other warnings (a new run): nothing of the old ones is kept.
    void SetWarnings(const vardel::toolpath::SegmentedArray<vardel::toolpath::Warning>& warnings);

    // The machine profile that gives the checks' severities (null: each is a warning).
    void SetProfile(const vardel::machine::MachineProfile* pProfile);
    static vardel::machine::Severity SeverityOf(const vardel::toolpath::Warning& warning,
                                                const vardel::machine::MachineProfile* pProfile);
    // Problems below `severity` are not listed (Note: all).
    void SetSeverityFilter(vardel::machine::Severity severity);
    vardel::machine::Severity GetSeverityFilter() const { return m_minSeverity; }
    // Note, Warning, Error, then Note again.
    void CycleSeverityFilter();

    // Rows as listed: the kinds' rows and their problems'.
    std::size_t GetRowCount() const;
    // The warning a row lists (its index), or none for a kind's row or past the end.
    std::optional<std::size_t> GetRowWarning(std::size_t nRow) const;
    // How many problems of a kind there are (the count its row shows).
    std::size_t GetKindCount(vardel::toolpath::WarningCode code) const;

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
    static constexpr std::size_t kKinds =
        static_cast<std::size_t>(vardel::toolpath::WarningCode::CheckDuplicateTarget) + 1;
    struct RowRef {
        std::size_t kind;
        std::size_t k; // the k-th problem of the kind; SIZE_MAX: the kind's own row
    };
    std::optional<RowRef> RowAt(std::size_t nRow) const;
    bool KindShown(std::size_t kind) const;
    // The first row that may show something else than at the last paint (SIZE_MAX: none).
    std::size_t FirstChangedRow() const;
    // Brings the kinds' lists up to the warnings.
    void Index();
    std::size_t MaxTop() const;
    void UpdateScrollBar();
    void ScrollBy(long long nRows);
    // Puts the editor's selection on the current warning's line (the first row shown if none).
    void GoToCurrent();

    CCodeEditCtrl* m_pEditCtrl = nullptr;
    const vardel::toolpath::SegmentedArray<vardel::toolpath::Warning>* m_pWarnings = nullptr;
    const vardel::machine::MachineProfile* m_pProfile = nullptr;
    vardel::machine::Severity m_minSeverity = vardel::machine::Severity::Note;
    std::array<std::vector<std::uint32_t>, kKinds> m_byKind; // warning indices, ascending
    std::size_t m_nIndexed = 0;                              // warnings in m_byKind
    std::size_t m_nTop = 0;                                  // the row shown first
    std::size_t m_nCurrent = SIZE_MAX; // the warning last clicked (Enter goes to its line)
    int m_nWheelRemainder = 0;         // a fine wheel's eighths of a degree not yet a row
    // At the last paint: each kind's rows shown (SIZE_MAX: paint every row again), and how many
    // of the warnings then indexed are still the same.
    std::array<std::size_t, kKinds> m_arrPainted{};
    std::size_t m_nPaintedValid = 0;

    DECLARE_MESSAGE_MAP()
};
