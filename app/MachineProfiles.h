// The machine profiles the toolpath pane offers: the built-in ones, named from the string
// table, then those in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config, then
// vardel/profiles/*.profile), read once at start in the order of their file names; a file
// that is not a profile is left out. Nothing is written to that folder but by the user's own
// save (CMachineProfileDlg). Profiles the user edits in the dialog join the list.
#pragma once

#include "afx/AfxWin.h"
#include "machine/BuiltinProfiles.h"
#include "machine/ProfileFile.h"

#include <string>
#include <vector>

class CMachineProfiles {
public:
    static constexpr std::size_t kMaxUserProfiles = 16;
    static constexpr const char* kExtension = ".profile";

    // The built-ins and the user folder's profiles.
    void Load();

    std::size_t GetCount() const { return m_vecProfiles.size(); }
    const vardel::machine::MachineProfile& Get(std::size_t nIndex) const {
        return m_vecProfiles[nIndex];
    }
    std::size_t IndexOf(vardel::machine::BuiltinMachine which) const {
        return static_cast<std::size_t>(which);
    }
    // Adds an edited profile (or replaces the one at nIndex when it was edited before);
    // returns its index.
    std::size_t AddEdited(const vardel::machine::MachineProfile& profile, std::size_t nIndex);

    // The user's folder of profiles; empty when neither variable names a home.
    static std::string GetUserFolder();
    // "第 %1 行：" and the reason, from the string table.
    static CString DescribeError(const vardel::machine::ProfileError& error);

private:
    std::vector<vardel::machine::MachineProfile> m_vecProfiles;
    std::vector<bool> m_vecEdited;
};
