#include "afx/AfxThreadState.h"

#include "afx/CFont.h"
#include "afx/CMenu.h"
#include "afx/CWnd.h"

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
