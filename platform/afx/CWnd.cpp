#include "afx/CWnd.h"

#include "afx/AfxThreadState.h"
#include "afx/CFont.h"
#include "afx/CMenu.h"
#include "afx/CWinApp.h"
#include "afx/CException.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

std::map<HWND, CWnd*>& PermanentMap() {
    static std::map<HWND, CWnd*> map;
    return map;
}

CWnd* g_pWndInit = nullptr;
HHOOK g_hHookOldCbtFilter = nullptr;

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM) {
    if (code != HCBT_CREATEWND || !g_pWndInit)
        return 0;
    // The window is being created: attach it before its first message, and route its messages
    // through AfxWndProc.
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    CWnd* pWnd = g_pWndInit;
    g_pWndInit = nullptr;
    pWnd->Attach(hWnd);
    *pWnd->GetSuperWndProcAddr() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return 0;
}

} // namespace

void AfxHookWindowCreate(CWnd* pWnd) {
    if (!g_hHookOldCbtFilter)
        g_hHookOldCbtFilter =
            SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, nullptr, GetCurrentThreadId());
    g_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate() {
    if (g_hHookOldCbtFilter) {
        UnhookWindowsHookEx(g_hHookOldCbtFilter);
        g_hHookOldCbtFilter = nullptr;
    }
    if (g_pWndInit) {
        g_pWndInit = nullptr;
        return FALSE; // the hook never fired: creation failed early
    }
    return TRUE;
}

const MSG* AfxGetCurrentMessage() {
    auto& stack = AfxThreadState().messages;
    return stack.empty() ? nullptr : &stack.back();
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

namespace {
// The message being handled, on the thread's stack for as long as its handler runs. Popped on
// every way out, also when something other than a CException leaves the handler: a stale entry
// would be taken for the current message ever after, and the temporary objects, freed once the
// stack is empty, would never be freed again.
class CurrentMessageFrame {
public:
    CurrentMessageFrame(AfxThreadStateData& state, const MSG& msg) : m_state(state) {
        m_state.messages.push_back(msg);
    }
    ~CurrentMessageFrame() {
        m_state.messages.pop_back();
        if (m_state.messages.empty())
            AfxFreeTemporaryObjects();
    }
    CurrentMessageFrame(const CurrentMessageFrame&) = delete;
    CurrentMessageFrame& operator=(const CurrentMessageFrame&) = delete;

private:
    AfxThreadStateData& m_state;
};
} // namespace

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = nMsg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    const CurrentMessageFrame frame(AfxThreadState(), msg);
    try {
        return pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // What a handler raised is reported here and deleted; the program goes on.
        CWinThread* pThread = AfxGetThread();
        const LRESULT lResult = pThread ? pThread->ProcessWndProcException(e, &msg) : 0;
        e->Delete();
        return lResult;
    }
}

CWnd::~CWnd() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // The object goes before its window: the window goes too.
        ::DestroyWindow(m_hWnd);
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto it = PermanentMap().find(hWnd);
    return it == PermanentMap().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd))
        return p;
    return AfxTemporaryObject(AfxThreadState().temporaryWindows, hWnd, [hWnd] {
        auto temp = std::make_unique<CWnd>();
        temp->m_hWnd = hWnd;
        return temp;
    });
}

BOOL CWnd::Attach(HWND hWnd) {
    if (!hWnd || m_hWnd)
        return FALSE;
    m_hWnd = hWnd;
    PermanentMap()[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        auto it = PermanentMap().find(h);
        if (it != PermanentMap().end() && it->second == this)
            PermanentMap().erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd))
        return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(
        dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), AfxGetInstanceHandle(), lpParam);
    AfxUnhookWindowCreate();
    if (!hWnd && m_hWnd)
        Detach(); // attached by the hook, then refused during creation
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    HWND h = m_hWnd;
    const bool permanent = FromHandlePermanent(h) == this;
    const BOOL result = ::DestroyWindow(h);
    if (permanent && m_hWnd == h)
        Detach(); // the window's procedure was not ours any more
    return result;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (lpRect && !::GetClientRect(m_hWnd, lpRect))
        *lpRect = RECT{};
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (lpRect && !::GetWindowRect(m_hWnd, lpRect))
        *lpRect = RECT{};
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
    ::SetDlgItemTextA(m_hWnd, nID, lpszString);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    rString.Empty();
    if (HWND hItem = ::GetDlgItem(m_hWnd, nID)) {
        const int n = ::GetWindowTextLengthA(hItem);
        char* buf = rString.GetBuffer(n);
        ::GetWindowTextA(hItem, buf, n + 1);
        rString.ReleaseBuffer();
    }
    return rString.GetLength();
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
void CWnd::SetWindowText(LPCTSTR lpszString) {
    ::SetWindowTextA(m_hWnd, lpszString);
}

void CWnd::GetWindowText(CString& rString) const {
    const int n = ::GetWindowTextLengthA(m_hWnd);
    char* buf = rString.GetBuffer(n);
    ::GetWindowTextA(m_hWnd, buf, n + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLengthA(m_hWnd);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr),
                   bRedraw);
}

CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(::SendMessageA(
        m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}
CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}
void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
void CWnd::DragAcceptFiles(BOOL bAccept) {
    ::DragAcceptFiles(m_hWnd, bAccept);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange* pDX = nullptr; // no controls are exchanged: the context carries nothing
    const BOOL old = m_bInDataExchange;
    m_bInDataExchange = TRUE; // notifications sent meanwhile are held back
    (void)bSaveAndValidate;
    DoDataExchange(pDX);
    m_bInDataExchange = old;
    return TRUE;
}

// ---- dispatch -------------------------------------------------------------------------------
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // Only a notification that names its sender reaches OnNotify.
        if (pNMHDR && pNMHDR->hwndFrom)
            handled = OnNotify(wParam, lParam, &lResult);
    } else if (message == WM_NCDESTROY) {
        OnNcDestroy();
        handled = TRUE;
    } else if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, 0, 0)) {
        handled = e->pfn(this, wParam, lParam, &lResult);
    }
    if (handled && pResult)
        *pResult = lResult;
    return handled;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG* msg = AfxGetCurrentMessage();
    return msg ? DefWindowProc(msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        if (nID == 0)
            return FALSE;
        // A menu command runs only when nobody disabled it.
        CCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    } else if (CWnd* child = FromHandlePermanent(hWndCtrl); child && child != this) {
        if (child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    const UINT nID = static_cast<UINT>(::GetDlgCtrlID(hWndCtrl));
    const int nCode = static_cast<int>(pNMHDR->code);
    if (m_bInDataExchange)
        return TRUE; // held back during data exchange
    // The sending control's own object sees it first (reflection).
    if (CWnd* child = FromHandlePermanent(hWndCtrl); child && child != this)
        if (child->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
            return TRUE;
    std::pair<NMHDR*, LRESULT*> notify{pNMHDR, pResult};
    return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    // Reflected notifications would be looked up in this object's map as reflect entries; the
    // class library's windows declare none.
    return FALSE;
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnDropFiles(HDROP) {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        if (CWnd* pWnd = FromHandlePermanent(hWnd); pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}
HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}

void CWnd::OnNcDestroy() {
    // The window is gone: the application forgets it as its main window, and the object is
    // detached from the handle.
    if (CWinThread* pThread = AfxGetThread(); pThread && pThread->m_pMainWnd == this)
        pThread->m_pMainWnd = nullptr;
    Default();
    Detach();
    PostNcDestroy();
}
