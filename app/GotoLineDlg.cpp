#include "app/GotoLineDlg.h"

#include "res/resource.h"

#include <string>

BEGIN_MESSAGE_MAP(CGotoLineDlg, CDialog)
END_MESSAGE_MAP()

namespace {
// The line number typed, or 0 when the text is not a whole number from 1 to nLineCount
// (spaces around it allowed).
int ParseLine(const CString& strText, int nLineCount) {
    const std::string& s = strText.str();
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return 0;
    const auto last = s.find_last_not_of(" \t");
    long long nValue = 0;
    for (auto i = first; i <= last; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return 0;
        nValue = nValue * 10 + (s[i] - '0');
        if (nValue > nLineCount)
            return 0;
    }
    return nValue >= 1 ? static_cast<int>(nValue) : 0;
}
} // namespace

CGotoLineDlg::CGotoLineDlg(int nLineCount, int nCurrentLine, CWnd* pParent)
    : CDialog(IDD_GOTO_LINE, pParent), m_nLine(nCurrentLine), m_nLineCount(nLineCount) {}

BOOL CGotoLineDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CString strFormat;
    strFormat.LoadString(IDS_GOTO_PROMPT);
    CString strPrompt;
    strPrompt.Format(strFormat, m_nLineCount);
    SetDlgItemText(IDC_GOTO_PROMPT, strPrompt);
    CString strLine;
    strLine.Format("%d", m_nLine);
    SetDlgItemText(IDC_GOTO_LINE, strLine);
    if (CWnd* pEdit = GetDlgItem(IDC_GOTO_LINE)) {
        pEdit->SetFocus();
        pEdit->SendMessage(EM_SETSEL, 0, -1);
    }
    return FALSE; // the focus is set
}

void CGotoLineDlg::OnOK() {
    CString strText;
    GetDlgItemText(IDC_GOTO_LINE, strText);
    const int nLine = ParseLine(strText, m_nLineCount);
    if (nLine == 0) {
        CString strFormat;
        strFormat.LoadString(IDS_GOTO_OUT_OF_RANGE);
        CString strMessage;
        strMessage.Format(strFormat, m_nLineCount);
        SetDlgItemText(IDC_GOTO_STATUS, strMessage);
        if (CWnd* pEdit = GetDlgItem(IDC_GOTO_LINE)) {
            pEdit->SetFocus();
            pEdit->SendMessage(EM_SETSEL, 0, -1);
        }
        return;
    }
    m_nLine = nLine;
    EndDialog(IDOK);
}
