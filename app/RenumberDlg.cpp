#include "app/RenumberDlg.h"

#include "app/NcEditSource.h"
#include "editctrl/CodeEditCtrl.h"
#include "res/resource.h"

#include <string>

using namespace vardel::ncedit;

BEGIN_MESSAGE_MAP(CRenumberDlg, CDialog)
ON_COMMAND(IDC_RENUMBER_PREVIEW, OnPreview)
END_MESSAGE_MAP()

namespace {

// A whole number typed (spaces around it allowed), at most 999999999.
bool ParseNumber(const CString& strText, std::uint64_t& nValue) {
    const std::string& s = strText.str();
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const auto last = s.find_last_not_of(" \t");
    if (last - first >= 9)
        return false;
    nValue = 0;
    for (auto i = first; i <= last; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        nValue = nValue * 10 + static_cast<std::uint64_t>(s[i] - '0');
    }
    return true;
}

CString LoadFormat(UINT nID) {
    CString strFormat;
    strFormat.LoadString(nID);
    return strFormat;
}

} // namespace

CRenumberDlg::CRenumberDlg(CCodeEditCtrl& editCtrl, CWnd* pParent)
    : CDialog(IDD_RENUMBER, pParent), m_editCtrl(editCtrl) {}

BOOL CRenumberDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const RenumberOptions defaults;
    CheckRadioButton(IDC_RENUMBER_WHOLE, IDC_RENUMBER_RANGE,
                     m_editCtrl.HasSelection() ? IDC_RENUMBER_SELECTION : IDC_RENUMBER_WHOLE);
    CheckRadioButton(IDC_RENUMBER_EXISTING, IDC_RENUMBER_REMOVE, IDC_RENUMBER_EXISTING);
    CString strNumber;
    strNumber.Format("%d", static_cast<int>(defaults.start));
    SetDlgItemText(IDC_RENUMBER_START, strNumber);
    strNumber.Format("%d", static_cast<int>(defaults.increment));
    SetDlgItemText(IDC_RENUMBER_INCREMENT, strNumber);
    strNumber.Format("%d", defaults.width);
    SetDlgItemText(IDC_RENUMBER_WIDTH, strNumber);
    for (const int nID : {IDC_RENUMBER_SKIP_BLANK, IDC_RENUMBER_SKIP_COMMENT,
                          IDC_RENUMBER_SKIP_PERCENT, IDC_RENUMBER_SKIP_PROGRAM})
        CheckDlgButton(nID, BST_CHECKED);
    return TRUE;
}

bool CRenumberDlg::ReadOptions(RenumberOptions& options) {
    const auto read = [this](int nID, std::uint64_t& nValue) {
        CString strText;
        GetDlgItemText(nID, strText);
        return ParseNumber(strText, nValue);
    };
    std::uint64_t nWidth = 0;
    if (!read(IDC_RENUMBER_START, options.start) ||
        !read(IDC_RENUMBER_INCREMENT, options.increment) || !read(IDC_RENUMBER_WIDTH, nWidth))
        return false;
    options.width = nWidth > 9 ? 10 : static_cast<int>(nWidth);
    if (IsDlgButtonChecked(IDC_RENUMBER_SELECTION) == BST_CHECKED) {
        int nFirst = 0;
        int nLast = 0;
        m_editCtrl.GetSelectedLines(nFirst, nLast);
        options.scope = RenumberScope::Lines;
        options.firstLine = static_cast<std::size_t>(nFirst);
        options.lastLine = static_cast<std::size_t>(nLast);
    } else if (IsDlgButtonChecked(IDC_RENUMBER_RANGE) == BST_CHECKED) {
        options.scope = RenumberScope::Numbers;
        if (!read(IDC_RENUMBER_FROM, options.fromNumber) ||
            !read(IDC_RENUMBER_TO, options.toNumber))
            return false;
    }
    options.mode = IsDlgButtonChecked(IDC_RENUMBER_EVERY) == BST_CHECKED ? RenumberMode::Every
                   : IsDlgButtonChecked(IDC_RENUMBER_REMOVE) == BST_CHECKED
                       ? RenumberMode::Remove
                       : RenumberMode::Existing;
    options.skipBlank = IsDlgButtonChecked(IDC_RENUMBER_SKIP_BLANK) == BST_CHECKED;
    options.skipCommentOnly = IsDlgButtonChecked(IDC_RENUMBER_SKIP_COMMENT) == BST_CHECKED;
    options.skipPercent = IsDlgButtonChecked(IDC_RENUMBER_SKIP_PERCENT) == BST_CHECKED;
    options.skipProgramAndLabel = IsDlgButtonChecked(IDC_RENUMBER_SKIP_PROGRAM) == BST_CHECKED;
    options.undecided = IsDlgButtonChecked(IDC_RENUMBER_KEEP_COMPUTED) == BST_CHECKED
                            ? UndecidedTargets::KeepNumbers
                            : UndecidedTargets::Stop;
    return true;
}

CString CRenumberDlg::Describe(const RenumberResult& r, const RenumberOptions& o) {
    CString strText;
    switch (r.status) {
    case RenumberStatus::Ready:
        strText.Format(LoadFormat(IDS_RENUMBER_PREVIEW), static_cast<int>(r.blocksRenumbered),
                       static_cast<int>(r.targetsUpdated), static_cast<int>(r.targetsMissing),
                       static_cast<int>(r.duplicateNumbers), static_cast<int>(r.keptNumbers));
        if (r.targetsMissing > 0) {
            CString strLine;
            strLine.Format(LoadFormat(IDS_RENUMBER_MISSING_LINE),
                           static_cast<int>(r.firstMissingLine + 1));
            strText += "\n" + strLine;
        }
        break;
    case RenumberStatus::BadOptions:
        strText.LoadString(IDS_RENUMBER_BAD_OPTIONS);
        break;
    case RenumberStatus::RangeNotFound:
        strText.Format(LoadFormat(IDS_RENUMBER_RANGE_NOT_FOUND), static_cast<int>(o.fromNumber),
                       static_cast<int>(o.toNumber));
        break;
    case RenumberStatus::Overflow:
        strText.Format(LoadFormat(IDS_RENUMBER_OVERFLOW), static_cast<int>(r.firstLine + 1),
                       static_cast<int>(o.limit));
        break;
    case RenumberStatus::Undecided:
    case RenumberStatus::Captured: {
        std::string lines;
        for (const std::size_t nLine : r.undecidedLines)
            lines += (lines.empty() ? "" : ", ") + std::to_string(nLine + 1);
        if (r.undecidedCount > r.undecidedLines.size())
            lines += ", ...";
        strText.Format(LoadFormat(r.status == RenumberStatus::Captured ? IDS_RENUMBER_CAPTURED
                                                                       : IDS_RENUMBER_UNDECIDED),
                       lines.c_str());
        break;
    }
    }
    return strText;
}

bool CRenumberDlg::Plan() {
    RenumberOptions options;
    if (!ReadOptions(options)) {
        SetDlgItemText(IDC_RENUMBER_STATUS, LoadFormat(IDS_RENUMBER_BAD_OPTIONS));
        return false;
    }
    CWaitCursor wait;
    CNcEditSource source(m_editCtrl.GetSafeHwnd());
    m_result = Renumber(source, options);
    SetDlgItemText(IDC_RENUMBER_STATUS, Describe(m_result, options));
    return m_result.status == RenumberStatus::Ready;
}

void CRenumberDlg::OnPreview() {
    Plan();
}

void CRenumberDlg::OnOK() {
    if (Plan())
        EndDialog(IDOK);
}
