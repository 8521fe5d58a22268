// The modeless find dialog and the replace dialog: a pattern (and a replacement), whole word,
// match case, regular expression, and for finding the direction. Each search's outcome is said
// on the dialog's status line: the match found, the search gone on from the other end, nothing
// found, an empty or invalid pattern. The searching itself is the editor control's.
#pragma once

#include "afx/AfxWin.h"
#include "editctrl/CodeEditCtrl.h"

// What the last search looked for, kept by the host so that F3 and Shift+F3 can repeat it.
struct SearchSettings {
    CString strFindWhat;
    CString strReplaceWith;
    int nFlags = 0; // the component's SCFIND_* bits
    SearchDirection direction = SearchDirection::Forward;
};

enum class FindDialogKind { Find, Replace };

class CFindReplaceDlg : public CDialog {
public:
    // The dialog reads and updates `settings`, which must outlive it, as must the control.
    CFindReplaceDlg(FindDialogKind kind, CCodeEditCtrl* pEditCtrl, SearchSettings& settings);

    // Creates the dialog's window (hidden), owned by the host's window.
    BOOL Create(CWnd* pParentWnd);
    FindDialogKind Kind() const { return m_kind; }
    // Shows the dialog with the editor's selection (else the last pattern) as the pattern,
    // selected and with the focus; the status line is emptied.
    void Show();
    // Says a search's outcome on the status line.
    void ShowResult(SearchResult result, SearchDirection direction);
    // The text that says a search's outcome ("" for a plain match).
    static CString DescribeResult(SearchResult result, const CString& strFindWhat,
                                  SearchDirection direction);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override; // find next
    void OnCancel() override;
    afx_msg void OnReplace();
    afx_msg void OnReplaceAll();

    DECLARE_MESSAGE_MAP()

private:
    // The controls into the settings; false, said on the status line, for an empty pattern.
    bool ReadSettings();
    void WriteSettings();
    void SetStatus(LPCTSTR lpszText);

    FindDialogKind m_kind;
    CCodeEditCtrl* m_pEditCtrl;
    SearchSettings& m_settings;
};
