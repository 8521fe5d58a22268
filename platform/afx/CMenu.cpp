#include "afx/CMenu.h"

#include "afx/AfxThreadState.h"
#include "afx/CFont.h"
#include "afx/CWnd.h"

#include <vector>

AfxThreadStateData& AfxThreadState() {
    static AfxThreadStateData state;
    return state;
}

void AfxFreeTemporaryObjects() {
    auto& state = AfxThreadState();
    for (auto& [h, menu] : state.temporaryMenus)
        menu->m_hMenu = nullptr; // a wrapper never destroys the menu it wraps
    for (auto& [h, font] : state.temporaryFonts)
        font->m_hObject = nullptr;
    for (auto& [h, wnd] : state.temporaryWindows)
        wnd->m_hWnd = nullptr;
    state.temporaryMenus.clear();
    state.temporaryFonts.clear();
    state.temporaryWindows.clear();
}

CMenu::~CMenu() {
    if (m_hMenu && !m_temporary)
        ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (!hMenu)
        return nullptr;
    auto& temps = AfxThreadState().temporaryMenus;
    auto it = temps.find(hMenu);
    if (it != temps.end())
        return it->second.get();
    auto menu = std::make_unique<CMenu>();
    menu->m_hMenu = hMenu;
    menu->m_temporary = true;
    CMenu* p = menu.get();
    temps.emplace(hMenu, std::move(menu));
    return p;
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
    return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CMenu::Attach(HMENU hMenu) {
    if (!hMenu || m_hMenu)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

UINT CMenu::GetMenuItemCount() const {
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    const int n = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    char* buf = rString.GetBuffer(n);
    const int copied = ::GetMenuStringA(m_hMenu, nIDItem, buf, n + 1, nFlags);
    rString.ReleaseBuffer(copied);
    return copied;
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

// ---- CFont ------------------------------------------------------------------------------------
CFont::~CFont() {
    if (m_hObject && !m_temporary)
        ::DeleteObject(m_hObject);
}

BOOL CFont::CreatePointFont(int nPointSize10, LPCTSTR lpszFaceName) {
    LOGFONTA lf;
    lf.lfHeight = -::MulDiv(nPointSize10, ::GetDeviceCaps(nullptr, LOGPIXELSY), 720);
    if (lpszFaceName)
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", lpszFaceName);
    m_hObject = ::CreateFontIndirectA(&lf);
    return m_hObject != nullptr;
}

BOOL CFont::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

CFont* CFont::FromHandle(HFONT hFont) {
    if (!hFont)
        return nullptr;
    auto& temps = AfxThreadState().temporaryFonts;
    auto it = temps.find(hFont);
    if (it != temps.end())
        return it->second.get();
    auto font = std::make_unique<CFont>();
    font->m_hObject = hFont;
    font->m_temporary = true;
    CFont* p = font.get();
    temps.emplace(hFont, std::move(font));
    return p;
}
