// Windows: creation and destruction, message sending, default processing, and the window
// properties that live in the record behind a handle.
#include "qt/windows/WindowManager.h"

#include "qt/controls/ClientFrame.h"
#include "qt/controls/Controls.h"
#include "qt/gdi/Gdi.h"
#include "qt/session/Application.h"
#include "qt/windows/TopLevelFrame.h"
#include "qt/windows/Window.h"
#include "qt/windows/WindowWidget.h"
#include "winapi/MenuHandle.h"
#include "winapi/Utf8.h"
#include "winapi/WinBase.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace vardel::qt {
namespace {

struct HookRecord {
    int id;
    HOOKPROC proc;
};
std::vector<HookRecord>& Hooks() {
    static std::vector<HookRecord> hooks;
    return hooks;
}

QWidget* ClientWidgetOf(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return w ? w->client.data() : nullptr;
}

QWidget* TopWidgetOf(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return w ? w->widget.data() : nullptr;
}

void CreatePeer(Window& w, HWND parent, HWND owner, QRect rect) {
    const HWND h = w.handle;
    if (w.IsChild()) {
        QWidget* host = ClientWidgetOf(parent);
        QWidget* outer = nullptr;
        QWidget* inner = nullptr;
        switch (w.cls->peer) {
        case PeerKind::Edit: {
            auto* edit = new EditWidget(h, host);
            if (w.exStyle & WS_EX_CLIENTEDGE)
                edit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            else if (w.style & WS_BORDER) // a dialog's EDITTEXT: a thin line around it
                edit->setFrameStyle(QFrame::Box | QFrame::Plain);
            else
                edit->setFrameStyle(QFrame::NoFrame);
            outer = inner = edit;
            break;
        }
        case PeerKind::Static:
            outer = inner = new StaticWidget(h, host);
            break;
        case PeerKind::Button:
            outer = inner = ButtonWidget::Create(h, host);
            break;
        case PeerKind::Generic:
        case PeerKind::Dialog:
            // A child window of a program's own class may show scroll bars later
            // (ShowScrollBar): it gets the frame that holds them from the start.
            if (w.exStyle & WS_EX_CLIENTEDGE || w.style & (WS_VSCROLL | WS_HSCROLL) ||
                w.cls->peer == PeerKind::Generic) {
                auto* frame = new ClientFrame(h, host, (w.exStyle & WS_EX_CLIENTEDGE) != 0);
                inner = new WindowWidget(h, frame);
                frame->SetClient(inner);
                outer = frame;
            } else {
                outer = inner = new WindowWidget(h, host);
            }
            break;
        }
        BindWidget(outer, h);
        BindWidget(inner, h);
        outer->setGeometry(rect);
        outer->hide();
        w.widget = outer;
        w.client = inner;
    } else {
        auto* frame = new TopLevelFrame(h, TopWidgetOf(owner));
        BindWidget(frame, h);
        QWidget* client = nullptr;
        if (w.style & (WS_VSCROLL | WS_HSCROLL)) {
            auto* bars = new ClientFrame(h, frame, false);
            client = new WindowWidget(h, bars);
            bars->SetClient(client);
            BindWidget(bars, h);
            frame->SetClient(bars);
        } else {
            client = new WindowWidget(h, frame);
            frame->SetClient(client);
        }
        BindWidget(client, h);
        w.widget = frame;
        w.client = client;
        frame->setWindowTitle(QString::fromUtf8(w.text.c_str()));
        // Without a sizing border the user cannot resize the window.
        if (!(w.style & WS_THICKFRAME))
            frame->setFixedSize(rect.size());
        frame->setGeometry(rect);
    }
}

LRESULT CallHooks(int code, WPARAM wParam, LPARAM lParam) {
    // Copy: a hook may unhook itself.
    auto hooks = Hooks();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        if (it->id == WH_CBT && it->proc(code, wParam, lParam))
            return 1;
    return 0;
}

} // namespace

int SizeTypeOf(const Window& w) {
    return w.iconic ? SIZE_MINIMIZED : w.zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void SendSize(HWND hWnd) {
    auto w = WindowTable::Instance().Find(hWnd);
    if (!w || w->destroyed)
        return;
    RECT rc{};
    GetClientRect(hWnd, &rc);
    SendFromEvent(hWnd, WM_SIZE, static_cast<WPARAM>(SizeTypeOf(*w)),
                  MAKELPARAM(rc.right, rc.bottom));
}

} // namespace vardel::qt

using namespace vardel::qt;

// ---- classes ---------------------------------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowClass cls;
    cls.name = wc->lpszClassName;
    cls.proc = wc->lpfnWndProc;
    cls.instance = wc->hInstance;
    cls.style = wc->style;
    cls.windowExtra = wc->cbWndExtra;
    cls.icon = wc->hIcon;
    cls.cursor = wc->hCursor;
    cls.background = wc->hbrBackground;
    if (!ClassRegistry::Instance().Add(std::move(cls))) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    static ATOM next = 0xC000;
    return next++;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE hInstance) {
    if (!className)
        return FALSE;
    const WindowClass* cls = ClassRegistry::Instance().Find(className);
    if (!cls)
        return FALSE;
    for (HWND h : WindowTable::Instance().All())
        if (WindowTable::Instance().Get(h)->cls == cls)
            return FALSE; // windows of the class still exist
    return ClassRegistry::Instance().Remove(className, hInstance);
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
    const WindowClass* cls = className ? ClassRegistry::Instance().Find(className) : nullptr;
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (wc) {
        wc->style = cls->style;
        wc->lpfnWndProc = cls->proc;
        wc->cbWndExtra = cls->windowExtra;
        wc->hInstance = cls->instance;
        wc->hIcon = cls->icon;
        wc->hCursor = cls->cursor;
        wc->hbrBackground = cls->background;
        wc->lpszClassName = cls->name.c_str();
    }
    return TRUE;
}

int GetClassNameA(HWND hWnd, LPSTR className, int maxCount) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !className || maxCount <= 0)
        return 0;
    const auto n =
        std::min<std::size_t>(w->cls->name.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(className, w->cls->name.data(), n);
    className[n] = '\0';
    return static_cast<int>(n);
}

// ---- hooks -------------------------------------------------------------------------------
HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
    if (idHook != WH_CBT || !proc)
        return nullptr;
    Hooks().push_back({idHook, proc});
    return reinterpret_cast<HHOOK>(proc);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& hooks = Hooks();
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const HookRecord& r) {
        return reinterpret_cast<HHOOK>(r.proc) == hook;
    });
    if (it == hooks.end())
        return FALSE;
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) {
    return 0;
}
DWORD GetCurrentThreadId() {
    return 1;
}

// ---- creation and destruction ----------------------------------------------------------
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE hInstance,
                     LPVOID param) {
    vardel::qt::EnsureApplication();
    const WindowClass* cls = className ? ClassRegistry::Instance().Find(className) : nullptr;
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    if (child && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto record = std::make_shared<Window>();
    record->cls = cls;
    record->proc = cls->proc;
    record->style = style;
    record->exStyle = exStyle;
    record->instance = hInstance;
    record->text = windowName ? windowName : "";
    record->extra.assign(
        static_cast<std::size_t>(std::max(0, cls->windowExtra)) / sizeof(LONG_PTR) + 1, 0);
    if (child) {
        record->parent = parent;
        record->id = static_cast<LONG_PTR>(reinterpret_cast<UINT_PTR>(menuOrId));
    } else {
        // The owner of a top-level window is always a top-level window.
        HWND owner = parent;
        while (owner && (GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD))
            owner = GetParent(owner);
        record->owner = owner;
    }
    auto w = WindowTable::Instance().Add(record);
    const HWND h = w->handle;

    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    CREATESTRUCTA cs;
    cs.lpCreateParams = param;
    cs.hInstance = hInstance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    CBT_CREATEWNDA cbt{&cs, nullptr};
    if (CallHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cbt))) {
        WindowTable::Instance().Remove(h);
        return nullptr;
    }
    CreatePeer(*w, parent, w->owner, QRect(x, y, std::max(0, width), std::max(0, height)));
    if (!child && menuOrId)
        SetMenu(h, menuOrId);

    if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!IsWindow(h))
        return nullptr;
    SendSize(h);
    if (!IsWindow(h))
        return nullptr;
    SendMessageA(h, WM_MOVE, 0, MAKELPARAM(x, y));
    if (style & WS_VISIBLE) {
        w->style &= ~WS_VISIBLE;
        ShowWindow(h, SW_SHOW);
    }
    return h;
}

BOOL DestroyWindow(HWND hWnd) {
    auto w = WindowTable::Instance().Find(hWnd);
    if (!w || w->destroyed)
        return FALSE;
    w->destroyed = true;
    // Owned windows go first, then this window, its children after it has heard WM_DESTROY.
    for (HWND owned : WindowTable::Instance().OwnedBy(hWnd))
        DestroyWindow(owned);
    if (w->widget)
        w->widget->hide();
    if (w->modalLoop && !w->modalEnded)
        EndModalLoop(hWnd, IDCANCEL);
    SendFromEvent(hWnd, WM_DESTROY, 0, 0);
    for (HWND child : WindowTable::Instance().ChildrenOf(hWnd))
        DestroyWindow(child);
    SendFromEvent(hWnd, WM_NCDESTROY, 0, 0);
    if (GetCapture() == hWnd)
        ReleaseCapture();
    NotifyWindowDestroyed(hWnd); // its caret and timers
    if (w->systemMenu)
        DestroyMenu(w->systemMenu);
    if (w->menu && w->IsTopLevel())
        DestroyMenu(w->menu);
    WindowTable::Instance().Remove(hWnd);
    if (w->widget) {
        // Later: the widget may be on the stack of the event that destroyed it.
        w->widget->setProperty("vardel_hwnd", QVariant());
        w->widget->deleteLater();
        if (w->widget != w->client && w->client)
            w->client->setProperty("vardel_hwnd", QVariant());
    }
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return w != nullptr;
}

BOOL IsChild(HWND parent, HWND hWnd) {
    for (HWND h = GetParent(hWnd); h; h = GetParent(h))
        if (h == parent)
            return TRUE;
    return FALSE;
}

// ---- messages ---------------------------------------------------------------------------
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = WindowTable::Instance().Find(hWnd); // keeps the record alive during the call
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return w->proc(hWnd, msg, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = WindowTable::Instance().Find(hWnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName)
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (w->IsTopLevel() && w->widget)
            w->widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));
        return TRUE;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<LPSTR>(lParam);
        if (!out || wParam == 0)
            return 0;
        const auto n = std::min<std::size_t>(w->text.size(), wParam - 1);
        std::memcpy(out, w->text.data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
        HICON old = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        (wParam == ICON_BIG ? w->bigIcon : w->smallIcon) = reinterpret_cast<HICON>(lParam);
        if (auto* frame = qobject_cast<TopLevelFrame*>(w->widget.data()))
            frame->UpdateIcon();
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        DefaultSysCommand(hWnd, static_cast<UINT>(wParam & 0xFFF0));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
        if (w->cls->background) {
            RECT rc{};
            GetClipBox(reinterpret_cast<HDC>(wParam), &rc);
            FillRect(reinterpret_cast<HDC>(wParam), &rc, w->cls->background);
        }
        return 1;
    case WM_CHAR: {
        // Printable characters become text; control characters are the window's business.
        const auto c = static_cast<char32_t>(wParam);
        if (c < 0x20 || c == 0x7F || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return 0;
        char bytes[4];
        const int n = vardel::utf8::Encode(c, bytes);
        SendMessageA(hWnd, WM_VARDEL_TEXTINPUT, static_cast<WPARAM>(n),
                     reinterpret_cast<LPARAM>(bytes));
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, through its system menu's Close.
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            HWND top = hWnd;
            while (GetWindowLongPtrA(top, GWL_STYLE) & WS_CHILD)
                top = GetParent(top);
            PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // Unhandled, the wheel goes on to the parent.
        return w->IsChild() ? SendMessageA(w->parent, msg, wParam, lParam) : 0;
    case WM_SETCURSOR:
        // The parent may decide first; then the class cursor.
        if (w->IsChild() && SendMessageA(w->parent, msg, wParam, lParam))
            return TRUE;
        if (LOWORD(lParam) == HTCLIENT && w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        return FALSE;
    default:
        return 0;
    }
}

// ---- window data ---------------------------------------------------------------------------
LONG_PTR GetWindowLongPtrA(HWND hWnd, int index) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    case GWLP_ID:
        return w->id;
    case GWLP_USERDATA:
        return w->userData;
    default:
        if (w->cls->peer == PeerKind::Dialog) {
            if (index == DWLP_MSGRESULT)
                return w->dialogResultValue;
            if (index == DWLP_DLGPROC)
                return reinterpret_cast<LONG_PTR>(w->dialogProc);
            if (index == DWLP_USER)
                return w->dialogUser;
        }
        if (index >= 0 && static_cast<std::size_t>(index) / sizeof(LONG_PTR) < w->extra.size())
            return w->extra[static_cast<std::size_t>(index) / sizeof(LONG_PTR)];
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = GetWindowLongPtrA(hWnd, index);
    switch (index) {
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        if (w->widget)
            w->widget->setAcceptDrops((w->exStyle & WS_EX_ACCEPTFILES) != 0);
        break;
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_ID:
        w->id = value;
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        if (w->cls->peer == PeerKind::Dialog) {
            if (index == DWLP_MSGRESULT) {
                w->dialogResultValue = value;
                break;
            }
            if (index == DWLP_DLGPROC) {
                w->dialogProc = reinterpret_cast<DLGPROC>(value);
                break;
            }
            if (index == DWLP_USER) {
                w->dialogUser = value;
                break;
            }
        }
        if (index >= 0 && static_cast<std::size_t>(index) / sizeof(LONG_PTR) < w->extra.size()) {
            w->extra[static_cast<std::size_t>(index) / sizeof(LONG_PTR)] = value;
            break;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return old;
}

HWND GetParent(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w)
        return nullptr;
    return w->IsChild() ? w->parent : w->owner;
}

HWND GetWindow(HWND hWnd, UINT cmd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w)
        return nullptr;
    if (cmd == GW_OWNER)
        return w->IsTopLevel() ? w->owner : nullptr;
    if (cmd == GW_CHILD) {
        auto children = WindowTable::Instance().ChildrenOf(hWnd);
        return children.empty() ? nullptr : children.front();
    }
    if (cmd == GW_HWNDNEXT && w->IsChild()) {
        auto siblings = WindowTable::Instance().ChildrenOf(w->parent);
        auto it = std::find(siblings.begin(), siblings.end(), hWnd);
        return (it != siblings.end() && std::next(it) != siblings.end()) ? *std::next(it) : nullptr;
    }
    return nullptr;
}

HWND GetDlgItem(HWND hDlg, int id) {
    for (HWND child : WindowTable::Instance().ChildrenOf(hDlg))
        if (WindowTable::Instance().Get(child)->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return (w && w->IsChild()) ? static_cast<int>(w->id) : 0;
}

HWND GetDesktopWindow() {
    return nullptr;
}

// ---- text ----------------------------------------------------------------------------------
BOOL SetWindowTextA(HWND hWnd, LPCSTR text) {
    return static_cast<BOOL>(
        SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowTextA(HWND hWnd, LPSTR text, int maxCount) {
    if (!text || maxCount <= 0)
        return 0;
    text[0] = '\0';
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND hWnd) {
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    const WindowClass* cls = className ? ClassRegistry::Instance().Find(className) : nullptr;
    if (className && !cls)
        return nullptr;
    for (HWND h : WindowTable::Instance().All()) {
        Window* w = WindowTable::Instance().Get(h);
        if (!w->IsTopLevel() || w->destroyed || (cls && w->cls != cls))
            continue;
        if (windowName && w->text != windowName)
            continue;
        return h;
    }
    return nullptr;
}
