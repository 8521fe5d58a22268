#include "afx/CCmdTarget.h"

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

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void*) {
    // nCode carries the message in its high word for notifications (WM_NOTIFY), else 0; the
    // enable query's code (all bits set) is a command's.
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
    if (code == CN_UPDATE_COMMAND_UI)
        return e->pfn(this, 0, reinterpret_cast<LPARAM>(pExtra), &result);
    return e->pfn(this, 0, 0, &result);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target) {
    return target && target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
}
