// Internal to the platform: the record behind a window handle, the registry of window
// classes, and the table that turns handles into records.
#pragma once

#include "winapi/WinUser.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;

namespace vardel::qt {

// Which of the platform's own peers a window class uses for its visible part.
enum class PeerKind { Generic, Dialog, Edit, Static, Button };

struct WindowClass {
    std::string name;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    UINT style = 0;
    int windowExtra = 0; // bytes of GetWindowLongPtr storage, from offset 0
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    PeerKind peer = PeerKind::Generic;
    bool system = false; // registered by the platform itself
};

// A window's own scroll bar (SB_HORZ or SB_VERT), as the program set it.
struct ScrollBarState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false; // the user drags the thumb
    bool enabled = true;
};

struct Window {
    HWND handle = nullptr;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // child windows
    HWND owner = nullptr;  // top-level windows
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::string text;
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra;
    HMENU menu = nullptr;       // the menu bar of a top-level window
    HMENU systemMenu = nullptr; // this window's own copy, made by GetSystemMenu
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    HFONT font = nullptr;
    bool enabled = true;
    bool iconic = false;
    bool zoomed = false;
    bool destroyed = false;
    ScrollBarState scroll[2]; // SB_HORZ, SB_VERT

    // Dialog state
    DLGPROC dialogProc = nullptr;
    LONG_PTR dialogResultValue = 0; // DWLP_MSGRESULT
    LONG_PTR dialogUser = 0;        // DWLP_USER
    int defaultId = IDOK;
    QSize dialogBaseUnits{1, 1}; // pixels per 4 horizontal and 8 vertical dialog units

    // Modal loop state
    QEventLoop* modalLoop = nullptr;
    bool modalEnded = false;
    INT_PTR modalResult = 0;

    // The visible part. Owned by Qt's parent chain (children) or by the record (top-level).
    QPointer<QWidget> widget;
    // The widget that holds child windows and defines the client area (for a top-level window
    // with a menu bar, the area below it).
    QPointer<QWidget> client;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool IsTopLevel() const { return !IsChild(); }
};

// Handles live in one table. Records are shared: a message being delivered keeps its window's
// record alive even if the window is destroyed while its procedure runs.
class WindowTable {
public:
    static WindowTable& Instance();

    std::shared_ptr<Window> Add(std::shared_ptr<Window> window);
    std::shared_ptr<Window> Find(HWND hWnd) const;
    Window* Get(HWND hWnd) const { return Find(hWnd).get(); }
    void Remove(HWND hWnd);
    std::vector<HWND> ChildrenOf(HWND parent) const; // in creation order
    std::vector<HWND> OwnedBy(HWND owner) const;
    std::vector<HWND> All() const;

private:
    std::map<std::uintptr_t, std::shared_ptr<Window>> m_windows;
    std::uintptr_t m_next = 0x10000;
};

class ClassRegistry {
public:
    static ClassRegistry& Instance();
    const WindowClass* Find(std::string_view name) const; // case-insensitive
    bool Add(WindowClass cls);
    bool Remove(std::string_view name, HINSTANCE instance);
    // One of the platform's own classes (global, never unregistered). The controls and the
    // dialog manager add theirs as the library is loaded, so that the table below them knows
    // nothing of their procedures.
    void AddSystem(const char* name, WNDPROC proc, PeerKind peer, int windowExtra);

private:
    ClassRegistry() = default;
    std::vector<std::unique_ptr<WindowClass>> m_classes;
};

// What other parts of the session keep for a window (its caret, its timers) is let go through
// these hooks, each called for every window being destroyed, after WM_NCDESTROY. Those parts
// add theirs as the library is loaded, so the window manager calls none of them by name.
using WindowDestroyedHook = void (*)(HWND);
void AddWindowDestroyedHook(WindowDestroyedHook hook);
void NotifyWindowDestroyed(HWND hWnd);

// The window that owns a widget (the nearest peer up the widget tree), or null.
Window* WindowOfWidget(const QWidget* widget);
void BindWidget(QWidget* widget, HWND hWnd);

} // namespace vardel::qt
