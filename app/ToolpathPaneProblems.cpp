// The toolpath pane's problems beyond its list: the editor's margin markers, one per problem
// (up to kMaxMarkers), which the component keeps on their lines through edits. An edit takes back
// the problems after the run's checkpoint; their markers go at the next slice, since the component
// refuses marker changes while it notifies.
#include "app/ToolpathPane.h"

#include "app/EditorSource.h"
#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"

#include <algorithm>

using namespace vardel::toolpath;
using vardel::machine::Severity;

void CToolpathPane::DefineMarkers() {
    if (!m_pEditCtrl)
        return;
    m_pEditCtrl->DefineMarker(kMarkerNote, SC_MARK_CIRCLE, RGB(30, 70, 160), RGB(60, 120, 220));
    m_pEditCtrl->DefineMarker(kMarkerWarning, SC_MARK_ARROW, RGB(150, 80, 0), RGB(240, 150, 0));
    m_pEditCtrl->DefineMarker(kMarkerError, SC_MARK_CIRCLE, RGB(130, 0, 0), RGB(210, 30, 30));
}

void CToolpathPane::DropMarkers() {
    if (m_pEditCtrl)
        for (int nHandle : m_vecMarkers)
            m_pEditCtrl->DeleteMarker(nHandle);
    m_vecMarkers.clear();
    m_nMarkersValid = 0;
}

void CToolpathPane::SyncMarkers() {
    if (!m_pEditCtrl || !m_pInterpreter)
        return;
    const auto& warnings = m_pInterpreter->Warnings();
    m_nMarkersValid = std::min(m_nMarkersValid, warnings.size());
    // Problems taken back by an edit: their markers go (handles kept in the problems' order).
    while (m_vecMarkers.size() > m_nMarkersValid) {
        m_pEditCtrl->DeleteMarker(m_vecMarkers.back());
        m_vecMarkers.pop_back();
    }
    const std::size_t nEnd = std::min(warnings.size(), kMaxMarkers);
    for (std::size_t i = m_vecMarkers.size(); i < nEnd; ++i) {
        const Severity s = CWarningList::SeverityOf(warnings[i], &GetProfile());
        const int nNumber = s == Severity::Error     ? kMarkerError
                            : s == Severity::Warning ? kMarkerWarning
                                                     : kMarkerNote;
        m_vecMarkers.push_back(m_pEditCtrl->AddMarker(static_cast<int>(warnings[i].line), nNumber));
    }
    m_nMarkersValid = m_vecMarkers.size();
}
