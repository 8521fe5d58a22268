#include "app/MachineProfileDlg.h"

#include "app/MachineProfiles.h"
#include "machine/ProfileFile.h"
#include "res/resource.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

using namespace vardel::machine;

BEGIN_MESSAGE_MAP(CMachineProfileDlg, CDialog)
ON_COMMAND(IDC_PROFILE_SAVE, OnSave)
END_MESSAGE_MAP()

namespace {

// The edit control's window text is GB18030 (LF breaks its lines; it gives them back as
// CR LF, which the profile's reader takes); the profile's text is UTF-8.
constexpr UINT kEditCodePage = 54936;

std::string Convert(const std::string& text, UINT from, UINT to) {
    if (text.empty())
        return {};
    const int nText = static_cast<int>(text.size());
    const int nWide = ::MultiByteToWideChar(from, 0, text.data(), nText, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(nWide, 0)), L'\0');
    ::MultiByteToWideChar(from, 0, text.data(), nText, wide.data(), nWide);
    const int nOut = ::WideCharToMultiByte(to, 0, wide.data(), nWide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(nOut, 0)), '\0');
    ::WideCharToMultiByte(to, 0, wide.data(), nWide, out.data(), nOut, nullptr, nullptr);
    return out;
}

// A file name from the profile's name: no folder separators, no leading dot.
std::string FileNameOf(const std::string& name) {
    std::string out;
    for (char c : name)
        out.push_back(c == '/' || c == '\\' ? '_' : c);
    while (!out.empty() && out.front() == '.')
        out.erase(out.begin());
    return (out.empty() ? std::string("machine") : out) + CMachineProfiles::kExtension;
}

} // namespace

CMachineProfileDlg::CMachineProfileDlg(const MachineProfile& profile, CWnd* pParent)
    : CDialog(IDD_MACHINE_PROFILE, pParent), m_profile(profile) {}

BOOL CMachineProfileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROFILE_TEXT,
                   Convert(ProfileFile::Write(m_profile), CP_UTF8, kEditCodePage).c_str());
    if (CWnd* pEdit = GetDlgItem(IDC_PROFILE_TEXT))
        pEdit->SetFocus();
    return FALSE; // the focus is set
}

BOOL CMachineProfileDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == 'S') {
        OnSave();
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        OnCancel();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CMachineProfileDlg::ReadText(MachineProfile& profile) {
    CString strText;
    GetDlgItemText(IDC_PROFILE_TEXT, strText);
    const std::string text = Convert(strText.str(), kEditCodePage, CP_UTF8);
    if (const auto error = ProfileFile::Read(text, profile)) {
        SetDlgItemText(IDC_PROFILE_STATUS, CMachineProfiles::DescribeError(*error));
        if (CWnd* pEdit = GetDlgItem(IDC_PROFILE_TEXT))
            pEdit->SetFocus();
        return FALSE;
    }
    return TRUE;
}

void CMachineProfileDlg::OnOK() {
    MachineProfile profile;
    if (!ReadText(profile))
        return;
    m_profile = std::move(profile);
    EndDialog(IDOK);
}

void CMachineProfileDlg::OnSave() {
    MachineProfile profile;
    if (!ReadText(profile))
        return;
    CString strFilter;
    strFilter.LoadString(IDS_PROFILE_FILTER);
    const std::string name = FileNameOf(profile.name);
    CFileDialog dlg(FALSE, "profile", name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    strFilter, this, 0);
    // Offered in the user's profiles folder when there is one; it is never made here.
    const std::string folder = CMachineProfiles::GetUserFolder();
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_directory(folder, ec))
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    if (!WriteFile(strPath, ProfileFile::Write(profile)))
        return;
    m_strSavedPath = strPath;
    CString strFormat, strMessage;
    strFormat.LoadString(IDS_PROFILE_SAVED);
    strMessage.Format(strFormat, strPath.GetString());
    SetDlgItemText(IDC_PROFILE_STATUS, strMessage);
}

BOOL CMachineProfileDlg::WriteFile(const CString& strPath, const std::string& text) {
    try {
        CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    } catch (CException* e) {
        // Reported as the platform reports what leaves a handler.
        AfxGetApp()->ProcessWndProcException(e, AfxGetCurrentMessage());
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
