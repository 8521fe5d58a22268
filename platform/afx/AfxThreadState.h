// Internal to the class library: the state of the user-interface thread. The stack of
// messages being handled (nested sends push), and the temporary wrappers of handles that have
// no object, freed when the outermost message has been handled.
#pragma once

#include "winapi/WinUser.h"

#include <map>
#include <memory>
#include <vector>

class CWnd;
class CMenu;
class CFont;

struct AfxThreadStateData {
    std::vector<MSG> messages;
    std::map<HWND, std::unique_ptr<CWnd>> temporaryWindows;
    std::map<HMENU, std::unique_ptr<CMenu>> temporaryMenus;
    std::map<HFONT, std::unique_ptr<CFont>> temporaryFonts;
};

AfxThreadStateData& AfxThreadState();
void AfxFreeTemporaryObjects();

// The temporary wrapper of handle h in `temps`, made with `make` on first use.
template <class Object, class Handle, class Make>
Object* AfxTemporaryObject(std::map<Handle, std::unique_ptr<Object>>& temps, Handle h, Make make) {
    auto it = temps.find(h);
    if (it == temps.end())
        it = temps.emplace(h, make()).first;
    return it->second.get();
}
