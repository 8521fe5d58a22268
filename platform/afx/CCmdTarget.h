// The root of the class library's message handling: objects with a static message map.
// A message map is a table of entries, each binding a message (or a command id range and
// notification code) to a thunk that calls the handler with its arguments unpacked. Maps chain
// to the base class's map; the most derived entry wins.
// Implements window messages, commands and command-enable queries; leaves out automation,
// OLE dispatch maps and connection points.
#pragma once

#include "afx/AfxGlobals.h"
#include "afx/CString.h"

class CCmdTarget;
class CCmdUI;

// Calls the handler; TRUE when the message was handled, its result in *pResult.
using AFX_PMSG_THUNK = BOOL (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // window message, or WM_COMMAND / WM_NOTIFY for command entries
    UINT nCode;    // notification code (CN_COMMAND, CN_UPDATE_COMMAND_UI, ...)
    UINT nID;      // first command id
    UINT nLastID;  // last command id
    AFX_PMSG_THUNK pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<UINT>(-1))

#define afx_msg

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;                                              \
                                                                                                   \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass; /* named by the entries */                    \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

#define AFX_THUNK(body)                                                                            \
    [](CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> BOOL {              \
        auto* pThis = static_cast<ThisClass*>(pTarget);                                            \
        (void)pThis;                                                                               \
        (void)wParam;                                                                              \
        (void)lParam;                                                                              \
        (void)pResult;                                                                             \
        body;                                                                                      \
        return TRUE;                                                                               \
    }

#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),                         \
     AFX_THUNK(pThis->memberFxn())},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id),               \
     AFX_THUNK(pThis->memberFxn(reinterpret_cast<CCmdUI*>(lParam)))},
#define ON_NOTIFY(code, id, memberFxn)                                                             \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),             \
     AFX_THUNK(pThis->memberFxn(reinterpret_cast<NMHDR*>(wParam), pResult))},
#define ON_MESSAGE(message, memberFxn)                                                             \
    {static_cast<UINT>(message), 0, 0, 0, AFX_THUNK(*pResult = pThis->memberFxn(wParam, lParam))},

#define ON_WM_CREATE()                                                                             \
    {WM_CREATE, 0, 0, 0,                                                                           \
     AFX_THUNK(*pResult = pThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))},
#define ON_WM_DESTROY()                                                                            \
    { WM_DESTROY, 0, 0, 0, AFX_THUNK(pThis->OnDestroy(); *pResult = 0) }                           \
    ,
#define ON_WM_SIZE()                                                                               \
    {                                                                                              \
        WM_SIZE, 0, 0, 0,                                                                          \
            AFX_THUNK(pThis->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));    \
                      *pResult = 0)                                                                \
    }                                                                                              \
    ,
#define ON_WM_PAINT()                                                                              \
    { WM_PAINT, 0, 0, 0, AFX_THUNK(pThis->OnPaint(); *pResult = 0) }                               \
    ,
#define ON_WM_QUERYDRAGICON()                                                                      \
    {WM_QUERYDRAGICON, 0, 0, 0,                                                                    \
     AFX_THUNK(*pResult = reinterpret_cast<LRESULT>(pThis->OnQueryDragIcon()))},
#define ON_WM_SYSCOMMAND()                                                                         \
    {                                                                                              \
        WM_SYSCOMMAND, 0, 0, 0,                                                                    \
            AFX_THUNK(pThis->OnSysCommand(static_cast<UINT>(wParam), lParam); *pResult = 0)        \
    }                                                                                              \
    ,
#define ON_WM_ACTIVATE()                                                                           \
    {                                                                                              \
        WM_ACTIVATE, 0, 0, 0,                                                                      \
            AFX_THUNK(pThis->OnActivate(                                                           \
                LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam)); \
                      *pResult = 0)                                                                \
    }                                                                                              \
    ,
#define ON_WM_DROPFILES()                                                                          \
    {                                                                                              \
        WM_DROPFILES, 0, 0, 0,                                                                     \
            AFX_THUNK(pThis->OnDropFiles(reinterpret_cast<HDROP>(wParam)); *pResult = 0)           \
    }                                                                                              \
    ,
#define ON_WM_INITMENUPOPUP()                                                                      \
    {                                                                                              \
        WM_INITMENUPOPUP, 0, 0, 0,                                                                 \
            AFX_THUNK(pThis->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),   \
                                             LOWORD(lParam), HIWORD(lParam) != 0);                 \
                      *pResult = 0)                                                                \
    }                                                                                              \
    ,
#define ON_WM_CLOSE()                                                                              \
    { WM_CLOSE, 0, 0, 0, AFX_THUNK(pThis->OnClose(); *pResult = 0) }                               \
    ,
#define ON_WM_TIMER()                                                                              \
    { WM_TIMER, 0, 0, 0, AFX_THUNK(pThis->OnTimer(static_cast<UINT_PTR>(wParam)); *pResult = 0) }  \
    ,

// Mouse and key messages. Points are client coordinates, except the wheel's, which are the
// screen's (as the message carries them).
#define AFX_MOUSE_THUNK(fn)                                                                        \
    AFX_THUNK(                                                                                     \
        pThis->fn(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});   \
        *pResult = 0)
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, AFX_MOUSE_THUNK(OnLButtonDown)},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, AFX_MOUSE_THUNK(OnLButtonUp)},
#define ON_WM_RBUTTONUP() {WM_RBUTTONUP, 0, 0, 0, AFX_MOUSE_THUNK(OnRButtonUp)},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, 0, AFX_MOUSE_THUNK(OnMouseMove)},
#define ON_WM_MOUSEWHEEL()                                                                         \
    {WM_MOUSEWHEEL, 0, 0, 0,                                                                       \
     AFX_THUNK(*pResult =                                                                          \
                   pThis->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),         \
                                       POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))},
#define ON_WM_KEYDOWN()                                                                            \
    {                                                                                              \
        WM_KEYDOWN, 0, 0, 0,                                                                       \
            AFX_THUNK(pThis->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
                      *pResult = 0)                                                                \
    }                                                                                              \
    ,
#define ON_WM_GETDLGCODE() {WM_GETDLGCODE, 0, 0, 0, AFX_THUNK(*pResult = pThis->OnGetDlgCode())},

// Filled by OnCmdMsg when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Routes a command (CN_COMMAND) or an enable query (CN_UPDATE_COMMAND_UI, pExtra a CCmdUI)
    // or a notification (WM_NOTIFY codes, pExtra the NMHDR) to this object's map. TRUE when an
    // entry took it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // Looks up the entry of the most derived map for a message, or for a command id and code.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT nMsg, UINT nCode,
                                                    UINT nID);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state of a command's user-interface item during an enable query. Starts enabled; only an
// update handler changes it. For an item of a pop-up menu (m_pMenu set) the changes go to the
// menu item at m_nIndex: greyed or enabled, checked or not.
class CMenu;

class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;    // the item's position in m_pMenu
    UINT m_nIndexMax = 0; // the number of items in m_pMenu
    CMenu* m_pMenu = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bChecked = FALSE;
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    // 0 clears the check mark, 1 sets it.
    virtual void SetCheck(int nCheck = 1);
    // Routes the query to target; TRUE when some handler answered it. With bDisableIfNoHndler
    // an item that no update handler answered and that no command handler would run is
    // disabled, as a program's menus grey commands it cannot carry out.
    BOOL DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHndler = FALSE);

    // Asks target about every command item of the pop-up (sub-menus left alone), as a window
    // does when the pop-up is about to open (WM_INITMENUPOPUP).
    static void UpdateMenuItems(CMenu* pPopupMenu, CCmdTarget* target);
};
