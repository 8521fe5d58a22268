// The Edit menu's NC commands on the editor control: renumbering (through CRenumberDlg) and the
// small edits of blocks, on the selected lines or, with nothing selected, the whole program.
// Each reads the document in windows and hands the control one batch of replacements: one
// change, one undo step.
#pragma once

#include "afx/AfxWin.h"
#include "ncedit/EditList.h"

class CCodeEditCtrl;

class CNcEditCommands {
public:
    static void Renumber(CCodeEditCtrl& editCtrl, CWnd* pParent);
    static void ToggleBlockDelete(CCodeEditCtrl& editCtrl);
    static void RemoveSpaces(CCodeEditCtrl& editCtrl);
    static void InsertSpaces(CCodeEditCtrl& editCtrl);
    // Removes the N words, keeping those that a jump names; a target no one can resolve stops
    // it with a message naming its lines.
    static void RemoveNumbers(CCodeEditCtrl& editCtrl);

    // Applies the edits as one undo step; FALSE when the control refused them.
    static BOOL Apply(CCodeEditCtrl& editCtrl, const vardel::ncedit::EditList& edits);
};
