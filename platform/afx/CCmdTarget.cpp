#include "afx/CCmdTarget.h"

#include "afx/CMenu.h"
#include "winapi/Commands.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT nMsg, UINT nCode,
                                                     UINT nID) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage == nMsg && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    // nCode carries the message in its high word for notifications (WM_NOTIFY), else 0.
    // An enable query (CN_UPDATE_COMMAND_UI, all bits set) is a command code, not a notification.
    UINT nMsg = HIWORD(static_cast<UINT>(nCode));
    UINT code = LOWORD(static_cast<UINT>(nCode));
    if (nMsg == 0 || static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI) {
        nMsg = WM_COMMAND;
        code = static_cast<UINT>(nCode);
    } else if (nMsg == WM_NOTIFY) {
        code = static_cast<UINT>(
            static_cast<int>(static_cast<short>(LOWORD(static_cast<UINT>(nCode)))));
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), nMsg, code, nID);
    if (!e)
        return FALSE;
    LRESULT result = 0;
    if (nMsg == WM_NOTIFY) {
        // pExtra: the notification record and where its answer goes.
        auto* notify = static_cast<std::pair<NMHDR*, LRESULT*>*>(pExtra);
        return e->pfn(this, reinterpret_cast<WPARAM>(notify->first), 0, notify->second);
    }
    if (pHandlerInfo) {
        // A question only: is there a handler? Nothing runs.
        static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo)->pTarget = this;
        return TRUE;
    }
    if (code == CN_UPDATE_COMMAND_UI)
        return e->pfn(this, 0, reinterpret_cast<LPARAM>(pExtra), &result);
    return e->pfn(this, 0, 0, &result);
}

void CCmdUI::Enable(BOOL bOn) {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
    if (m_pMenu)
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int nCheck) {
    m_bChecked = nCheck != 0;
    if (m_pMenu)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHndler) {
    if (!target)
        return FALSE;
    m_bEnableChanged = FALSE;
    const BOOL answered =
        target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // Asking with handler information only looks the command up; nothing runs.
        AFX_CMDHANDLERINFO info;
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return answered;
}

void CCmdUI::UpdateMenuItems(CMenu* pPopupMenu, CCmdTarget* target) {
    if (!pPopupMenu || !target)
        return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const UINT nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (nID == 0 || nID == static_cast<UINT>(-1))
            continue; // a separator or a sub-menu
        state.m_nID = nID;
        state.DoUpdate(target, TRUE);
    }
}
