#include "app/FindReplaceDlg.h"

#include "component/include/EditComponent.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CFindReplaceDlg, CDialog)
ON_COMMAND(IDC_REPLACE, OnReplace)
ON_COMMAND(IDC_REPLACE_ALL, OnReplaceAll)
END_MESSAGE_MAP()

namespace {
struct FlagBox {
    int nID;
    int nFlag;
};
constexpr FlagBox kFlagBoxes[] = {
    {IDC_FIND_WHOLE_WORD, SCFIND_WHOLEWORD},
    {IDC_FIND_MATCH_CASE, SCFIND_MATCHCASE},
    {IDC_FIND_REGEXP, SCFIND_REGEXP},
};

CString FormatString(UINT nID, LPCTSTR lpszArg) {
    CString strFormat;
    strFormat.LoadString(nID);
    CString strText;
    strText.Format(strFormat, lpszArg);
    return strText;
}
} // namespace

CFindReplaceDlg::CFindReplaceDlg(FindDialogKind kind, CCodeEditCtrl* pEditCtrl,
                                 SearchSettings& settings)
    : CDialog(kind == FindDialogKind::Find ? IDD_FIND : IDD_REPLACE), m_kind(kind),
      m_pEditCtrl(pEditCtrl), m_settings(settings) {}

BOOL CFindReplaceDlg::Create(CWnd* pParentWnd) {
    return CDialog::Create(m_kind == FindDialogKind::Find ? IDD_FIND : IDD_REPLACE, pParentWnd);
}

BOOL CFindReplaceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    WriteSettings();
    return TRUE;
}

void CFindReplaceDlg::Show() {
    const CString strSelected = m_pEditCtrl->GetSelectedWord();
    if (!strSelected.IsEmpty())
        m_settings.strFindWhat = strSelected;
    WriteSettings();
    SetStatus("");
    ShowWindow(SW_SHOW);
    ::SetActiveWindow(m_hWnd);
    if (CWnd* pWhat = GetDlgItem(IDC_FIND_WHAT)) {
        pWhat->SetFocus();
        pWhat->SendMessage(EM_SETSEL, 0, -1);
    }
}

void CFindReplaceDlg::WriteSettings() {
    SetDlgItemText(IDC_FIND_WHAT, m_settings.strFindWhat);
    if (GetDlgItem(IDC_REPLACE_WITH))
        SetDlgItemText(IDC_REPLACE_WITH, m_settings.strReplaceWith);
    for (const FlagBox& box : kFlagBoxes)
        CheckDlgButton(box.nID, (m_settings.nFlags & box.nFlag) ? BST_CHECKED : BST_UNCHECKED);
    if (GetDlgItem(IDC_FIND_UP))
        CheckRadioButton(IDC_FIND_UP, IDC_FIND_DOWN,
                         m_settings.direction == SearchDirection::Backward ? IDC_FIND_UP
                                                                           : IDC_FIND_DOWN);
}

bool CFindReplaceDlg::ReadSettings() {
    GetDlgItemText(IDC_FIND_WHAT, m_settings.strFindWhat);
    if (GetDlgItem(IDC_REPLACE_WITH))
        GetDlgItemText(IDC_REPLACE_WITH, m_settings.strReplaceWith);
    m_settings.nFlags = 0;
    for (const FlagBox& box : kFlagBoxes)
        if (IsDlgButtonChecked(box.nID) == BST_CHECKED)
            m_settings.nFlags |= box.nFlag;
    if (GetDlgItem(IDC_FIND_UP))
        m_settings.direction = IsDlgButtonChecked(IDC_FIND_UP) == BST_CHECKED
                                   ? SearchDirection::Backward
                                   : SearchDirection::Forward;
    if (m_settings.strFindWhat.IsEmpty()) {
        ShowResult(SearchResult::BadPattern, SearchDirection::Forward);
        return false;
    }
    return true;
}

void CFindReplaceDlg::SetStatus(LPCTSTR lpszText) {
    SetDlgItemText(IDC_FIND_STATUS, lpszText);
}

CString CFindReplaceDlg::DescribeResult(SearchResult result, const CString& strFindWhat,
                                        SearchDirection direction) {
    CString strText;
    switch (result) {
    case SearchResult::Found:
        break;
    case SearchResult::FoundAfterWrap:
        strText.LoadString(direction == SearchDirection::Forward ? IDS_FIND_WRAPPED_TO_START
                                                                 : IDS_FIND_WRAPPED_TO_END);
        break;
    case SearchResult::NotFound:
        strText = FormatString(IDS_FIND_NOT_FOUND, strFindWhat);
        break;
    case SearchResult::BadPattern:
        if (strFindWhat.IsEmpty())
            strText.LoadString(IDS_FIND_EMPTY);
        else
            strText = FormatString(IDS_FIND_BAD_REGEXP, strFindWhat);
        break;
    }
    return strText;
}

void CFindReplaceDlg::ShowResult(SearchResult result, SearchDirection direction) {
    SetStatus(DescribeResult(result, m_settings.strFindWhat, direction));
}

void CFindReplaceDlg::OnOK() {
    if (!ReadSettings())
        return;
    const SearchDirection direction =
        m_kind == FindDialogKind::Find ? m_settings.direction : SearchDirection::Forward;
    ShowResult(m_pEditCtrl->FindText(m_settings.strFindWhat, m_settings.nFlags, direction),
               direction);
}

void CFindReplaceDlg::OnCancel() {
    // Hidden, not destroyed: the next Ctrl+F shows it again with its settings.
    EndDialog(IDCANCEL);
    if (CWnd* pOwner = AfxGetMainWnd())
        ::SetActiveWindow(pOwner->GetSafeHwnd());
    m_pEditCtrl->SetFocus();
}

void CFindReplaceDlg::OnReplace() {
    if (!ReadSettings())
        return;
    ShowResult(m_pEditCtrl->ReplaceMatch(m_settings.strFindWhat, m_settings.strReplaceWith,
                                         m_settings.nFlags, SearchDirection::Forward),
               SearchDirection::Forward);
}

void CFindReplaceDlg::OnReplaceAll() {
    if (!ReadSettings())
        return;
    const int nCount = m_pEditCtrl->ReplaceAll(m_settings.strFindWhat, m_settings.strReplaceWith,
                                               m_settings.nFlags);
    if (nCount < 0) {
        ShowResult(SearchResult::BadPattern, SearchDirection::Forward);
        return;
    }
    CString strFormat;
    strFormat.LoadString(IDS_REPLACE_COUNT);
    CString strText;
    strText.Format(strFormat, nCount);
    SetStatus(strText);
}
