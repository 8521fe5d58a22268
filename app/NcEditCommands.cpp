#include "app/NcEditCommands.h"

#include "app/NcEditSource.h"
#include "app/RenumberDlg.h"
#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"
#include "ncedit/BlockEdits.h"
#include "ncedit/Renumberer.h"

#include <vector>

using namespace vardel::ncedit;

namespace {

// The selected lines; every line when the selection is empty.
LineRange TargetLines(CCodeEditCtrl& editCtrl) {
    if (!editCtrl.HasSelection())
        return LineRange{};
    int nFirst = 0;
    int nLast = 0;
    editCtrl.GetSelectedLines(nFirst, nLast);
    return LineRange{static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nLast)};
}

void RunBlockEdit(CCodeEditCtrl& editCtrl, EditList (*edit)(TextSource&, LineRange)) {
    if (!editCtrl.m_hSciLexer)
        return;
    CWaitCursor wait;
    CNcEditSource source(editCtrl.GetSafeHwnd());
    CNcEditCommands::Apply(editCtrl, edit(source, TargetLines(editCtrl)));
}

} // namespace

BOOL CNcEditCommands::Apply(CCodeEditCtrl& editCtrl, const EditList& edits) {
    if (edits.Empty())
        return TRUE;
    std::vector<Sci_RangeEdit> ranges;
    ranges.reserve(edits.Count());
    for (const EditList::Edit& e : edits.Edits()) {
        Sci_RangeEdit r;
        r.position = static_cast<Sci_Position>(e.position);
        r.removedLength = static_cast<Sci_Position>(e.removed);
        r.insertedLength = static_cast<Sci_Position>(e.inserted);
        ranges.push_back(r);
    }
    const std::string& inserted = edits.InsertedBytes();
    return editCtrl.ReplaceRanges(ranges.data(), static_cast<int>(ranges.size()), inserted.data(),
                                  static_cast<int>(inserted.size()));
}

void CNcEditCommands::Renumber(CCodeEditCtrl& editCtrl, CWnd* pParent) {
    if (!editCtrl.m_hSciLexer)
        return;
    CRenumberDlg dlg(editCtrl, pParent);
    if (dlg.DoModal() == IDOK)
        Apply(editCtrl, dlg.m_result.edits);
}

void CNcEditCommands::ToggleBlockDelete(CCodeEditCtrl& editCtrl) {
    RunBlockEdit(editCtrl, &vardel::ncedit::ToggleBlockDelete);
}

void CNcEditCommands::RemoveSpaces(CCodeEditCtrl& editCtrl) {
    RunBlockEdit(editCtrl, &vardel::ncedit::RemoveSpaces);
}

void CNcEditCommands::InsertSpaces(CCodeEditCtrl& editCtrl) {
    RunBlockEdit(editCtrl, &vardel::ncedit::InsertSpaces);
}

void CNcEditCommands::RemoveNumbers(CCodeEditCtrl& editCtrl) {
    if (!editCtrl.m_hSciLexer)
        return;
    RenumberOptions options;
    options.mode = RenumberMode::Remove;
    const LineRange lines = TargetLines(editCtrl);
    options.scope = RenumberScope::Lines;
    options.firstLine = lines.first;
    options.lastLine = lines.last;
    CWaitCursor wait;
    CNcEditSource source(editCtrl.GetSafeHwnd());
    const RenumberResult result = vardel::ncedit::Renumber(source, options);
    if (result.status != RenumberStatus::Ready) {
        AfxMessageBox(CRenumberDlg::Describe(result, options), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Apply(editCtrl, result.edits);
}
