// The modal renumbering dialog: the scope (the whole program, the selected lines, or the
// blocks from Na to Nb), the numbers (start, increment, width), the mode, the lines that
// numbering every block skips, and what a target no one can resolve does. Preview shows the
// counts (or why it would refuse) without changing anything; OK works the renumbering out
// again from what the dialog shows and closes only when it can be applied.
#pragma once

#include "afx/AfxWin.h"
#include "ncedit/Renumberer.h"

class CCodeEditCtrl;

class CRenumberDlg : public CDialog {
public:
    CRenumberDlg(CCodeEditCtrl& editCtrl, CWnd* pParent = nullptr);

    // After IDOK: the renumbering to apply.
    vardel::ncedit::RenumberResult m_result;

    // The preview's text for a result: its counts, or why it was refused.
    static CString Describe(const vardel::ncedit::RenumberResult& result,
                            const vardel::ncedit::RenumberOptions& options);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPreview();

    DECLARE_MESSAGE_MAP()

private:
    // The options as the dialog shows them; false when a number cannot be read.
    bool ReadOptions(vardel::ncedit::RenumberOptions& options);
    // Works the renumbering out and shows its description; true when it can be applied.
    bool Plan();

    CCodeEditCtrl& m_editCtrl;
};
