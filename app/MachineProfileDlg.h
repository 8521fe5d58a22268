// The modal dialog that edits a machine profile: the profile as its file's text (every value,
// one "key = value" a line; machine/ProfileFile.h), checked when the user presses OK or
// "保存...". A text that is not a profile is refused on the dialog's status line, with its line
// and the reason, and the dialog stays open. "保存..." writes the profile to a file the user
// chooses in the file dialog (offered in the user's profiles folder when it exists); nothing
// is written otherwise.
#pragma once

#include "afx/AfxWin.h"
#include "machine/MachineProfile.h"

class CMachineProfileDlg : public CDialog {
public:
    explicit CMachineProfileDlg(const vardel::machine::MachineProfile& profile,
                                CWnd* pParent = nullptr);

    // After IDOK: the profile as edited.
    vardel::machine::MachineProfile m_profile;
    // The last file "保存..." wrote (empty when none).
    CString m_strSavedPath;

protected:
    BOOL OnInitDialog() override;
    // The text takes every key, Esc and Alt with a letter included: the dialog's own keys are
    // taken before it (Alt+S 保存..., Esc 取消).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    afx_msg void OnSave();

    DECLARE_MESSAGE_MAP()

private:
    // The text as a profile, or FALSE with the reason on the status line.
    BOOL ReadText(vardel::machine::MachineProfile& profile);
    BOOL WriteFile(const CString& strPath, const std::string& text);
};
