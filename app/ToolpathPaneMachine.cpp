// The toolpath pane's machine profile: the guess, the user's choice from the 机床 submenu, the
// dialog that edits one, and the run started again under a new profile.
#include "app/ToolpathPane.h"

#include "app/EditorSource.h"
#include "app/MachineProfileDlg.h"
#include "editctrl/CodeEditCtrl.h"
#include "res/resource.h"
#include "toolpath/ProfileGuess.h"

#include <string>

using namespace vardel::toolpath;
using vardel::machine::MachineProfile;

std::size_t CToolpathPane::ProfileInUse() const {
    return m_nChosenProfile == kGuessProfile ? m_nGuessedProfile
                                             : static_cast<std::size_t>(m_nChosenProfile);
}

const MachineProfile& CToolpathPane::GetProfile() const {
    return m_profiles.Get(ProfileInUse());
}

void CToolpathPane::GuessProfile() {
    const CString& strPath = m_pEditCtrl->GetDocumentFile();
    if (!m_bGuessPending && strPath == m_strGuessedPath && m_nAppliedProfile != SIZE_MAX)
        return;
    m_bGuessPending = FALSE;
    m_strGuessedPath = strPath;
    m_pSource->Invalidate();
    m_nGuessedProfile = m_profiles.IndexOf(ProfileGuess::Guess(strPath.str(), *m_pSource));
    m_pSource->Invalidate();
    ApplyProfile();
}

void CToolpathPane::ChooseProfile(int nIndex) {
    if (nIndex != kGuessProfile &&
        (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_profiles.GetCount()))
        return;
    m_nChosenProfile = nIndex;
    m_nAppliedProfile = SIZE_MAX; // a choice of the guessed profile itself changes the rules
    ApplyProfile();
}

void CToolpathPane::SetMachineProfile(const MachineProfile& profile) {
    ChooseProfile(static_cast<int>(m_profiles.AddEdited(profile, ProfileInUse())));
}

void CToolpathPane::ApplyProfile() {
    const std::size_t nProfile = ProfileInUse();
    if (nProfile == m_nAppliedProfile || !m_pInterpreter)
        return;
    m_nAppliedProfile = nProfile;
    InterpreterOptions options;
    options.profile = m_profiles.Get(nProfile);
    if (m_nChosenProfile != kGuessProfile) {
        // The user's choice wins over what the program's beginning suggests.
        const bool bLathe = options.profile.kind == vardel::machine::MachineKind::Lathe;
        options.machine =
            bLathe ? InterpreterOptions::Machine::Lathe : InterpreterOptions::Machine::Mill;
        switch (options.profile.control) {
        case vardel::machine::Control::LinuxCnc:
            options.dialect = InterpreterOptions::Dialect::LinuxCnc;
            break;
        case vardel::machine::Control::Sinumerik:
            options.dialect = InterpreterOptions::Dialect::Sinumerik;
            break;
        default:
            options.dialect = InterpreterOptions::Dialect::Fanuc;
            break;
        }
    }
    DropMarkers();
    m_pInterpreter->SetOptions(options);
    m_warningList.SetProfile(&GetProfile());
    UpdatePathView(0);
    m_contourView.Update(m_pInterpreter->Contour());
    m_warningList.WarningsChanged();
    m_vecCaretMoves.clear();
    m_hoverMove.reset();
    m_nLastRefreshMs = 0;
    StartRun();
    UpdateCaretState();
    Invalidate(FALSE);
}

void CToolpathPane::AppendMachineMenu(HMENU hMenu) {
    HMENU hSub = ::CreatePopupMenu();
    CString strFormat, strText;
    strFormat.LoadString(IDS_MACHINE_GUESS);
    strText.Format(strFormat, m_profiles.Get(m_nGuessedProfile).name.c_str());
    ::AppendMenuA(hSub, MF_STRING | (m_nChosenProfile == kGuessProfile ? MF_CHECKED : 0),
                  ID_MACHINE_GUESS, strText);
    ::AppendMenuA(hSub, MF_SEPARATOR, 0, nullptr);
    const std::size_t nItems = ID_MACHINE_LAST - ID_MACHINE_FIRST + 1;
    for (std::size_t i = 0; i < m_profiles.GetCount() && i < nItems; ++i) {
        // The first nine by their digit, as the view items are.
        std::string item = i < 9 ? "&" + std::to_string(i + 1) + " " : "   ";
        item += m_profiles.Get(i).name;
        const bool bChosen = m_nChosenProfile == static_cast<int>(i);
        ::AppendMenuA(hSub, MF_STRING | (bChosen ? MF_CHECKED : 0),
                      ID_MACHINE_FIRST + static_cast<UINT>(i), item.c_str());
    }
    ::AppendMenuA(hSub, MF_SEPARATOR, 0, nullptr);
    strText.LoadString(IDS_MACHINE_EDIT);
    ::AppendMenuA(hSub, MF_STRING, ID_MACHINE_EDIT, strText);
    strText.LoadString(IDS_MACHINE_MENU);
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), strText);
}

BOOL CToolpathPane::OnMachineCommand(UINT nCmd) {
    if (nCmd == ID_MACHINE_GUESS) {
        ChooseProfile(kGuessProfile);
    } else if (nCmd == ID_MACHINE_EDIT) {
        EditProfile();
    } else if (nCmd >= ID_MACHINE_FIRST && nCmd <= ID_MACHINE_LAST) {
        ChooseProfile(static_cast<int>(nCmd - ID_MACHINE_FIRST));
    } else {
        return FALSE;
    }
    return TRUE;
}

void CToolpathPane::EditProfile() {
    CMachineProfileDlg dlg(GetProfile(), GetParent());
    if (dlg.DoModal() != IDOK)
        return;
    const std::size_t nIndex = m_profiles.AddEdited(dlg.m_profile, ProfileInUse());
    ChooseProfile(static_cast<int>(nIndex));
}
