// The desktop connection: creating the application object, the input filter that keeps
// disabled windows from input and gives dialogs their keyboard interface, posted messages,
// timers, system metrics and the keyboard state.
#include "qt/Application.h"
#include "qt/Gdi.h"
#include "qt/Peers.h"
#include "qt/WindowManager.h"
#include "winapi/WinBase.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <map>

namespace vardel::qt {
namespace {

int g_argc = 1;
char g_arg0[] = "vardel";
char* g_argv[] = {g_arg0, nullptr};

// Input events that a disabled top-level window must not get.
bool IsInputEvent(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
        return true;
    default:
        return false;
    }
}

Window* TopLevelOf(const QWidget* widget) {
    Window* w = WindowOfWidget(widget);
    while (w && w->IsChild())
        w = WindowTable::Instance().Get(w->parent);
    return w;
}

// The dialog manager's keyboard interface: Enter presses the default button and Esc cancels,
// unless the control with the focus asks for those keys itself.
bool DialogKey(QWidget* target, QKeyEvent* key) {
    Window* top = TopLevelOf(target);
    if (!top || top->cls->peer != PeerKind::Dialog)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    if (!enter && !escape)
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    Window* focus = WindowOfWidget(target);
    if (focus && focus != top) {
        const LRESULT code = SendFromEvent(focus->handle, WM_GETDLGCODE,
                                           static_cast<WPARAM>(VirtualKeyOf(key->key())), 0);
        if (code & DLGC_WANTALLKEYS)
            return false;
        if (enter && (code & DLGC_BUTTON))
            return false; // a focused button presses itself
    }
    const HWND hDlg = top->handle;
    if (escape) {
        SendFromEvent(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDCANCEL)));
    } else {
        const int id = LOWORD(SendFromEvent(hDlg, DM_GETDEFID, 0, 0));
        SendFromEvent(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
    }
    return true;
}

class InputFilter : public QObject {
public:
    explicit InputFilter(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType() || !IsInputEvent(event->type()))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        Window* top = TopLevelOf(widget);
        if (top && !top->enabled) {
            if (event->type() == QEvent::ShortcutOverride)
                event->accept(); // keeps the window's shortcuts (menu mnemonics) from firing
            return true;
        }
        if (event->type() == QEvent::KeyPress && DialogKey(widget, static_cast<QKeyEvent*>(event)))
            return true;
        return false;
    }
};

struct PostedMessage : QEvent {
    static QEvent::Type Kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit PostedMessage(MSG m) : QEvent(Kind()), msg(m) {}
    MSG msg;
};

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != PostedMessage::Kind())
            return QObject::event(e);
        const MSG& m = static_cast<PostedMessage*>(e)->msg;
        if (m.hwnd && IsWindow(m.hwnd))
            SendFromEvent(m.hwnd, m.message, m.wParam, m.lParam);
        return true;
    }
};

Dispatcher& TheDispatcher() {
    static Dispatcher* d = new Dispatcher;
    return *d;
}

struct TimerKey {
    HWND hWnd;
    UINT_PTR id;
    auto operator<=>(const TimerKey&) const = default;
};
std::map<TimerKey, QTimer*>& Timers() {
    static std::map<TimerKey, QTimer*> timers;
    return timers;
}

std::atomic<bool> g_quit{false};
int g_quitCode = 0;

} // namespace

void EnsureApplication() {
    if (QApplication::instance())
        return;
    ApplicationSession::Create(g_argc, g_argv);
}

ApplicationSession::ApplicationSession(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    m_app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(FontOf(SystemFont()));
    m_app->installEventFilter(new InputFilter(m_app.get()));
}

ApplicationSession::~ApplicationSession() = default;

namespace {
// Never destroyed during exit processing: by then the desktop plugin's own state is gone.
// The entry point ends the session itself (Shutdown); a test process simply keeps it.
ApplicationSession* g_session = nullptr;
} // namespace

ApplicationSession& ApplicationSession::Create(int& argc, char** argv) {
    if (!g_session)
        g_session = new ApplicationSession(argc, argv);
    return *g_session;
}

void ApplicationSession::Shutdown() {
    if (!g_session)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete g_session;
    g_session = nullptr;
}

void KillWindowTimers(HWND hWnd) {
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first.hWnd == hWnd) {
            it->second->deleteLater();
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

int RunMessageLoop() {
    EnsureApplication();
    g_quit = false;
    while (!g_quit)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return g_quitCode;
}

} // namespace vardel::qt

using namespace vardel::qt;

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EnsureApplication();
    if (hWnd && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG m;
    m.hwnd = hWnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    QCoreApplication::postEvent(&TheDispatcher(), new PostedMessage(m));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    g_quitCode = exitCode;
    g_quit = true;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    EnsureApplication();
    if (hWnd && !IsWindow(hWnd))
        return 0;
    static UINT_PTR nextId = 1;
    if (!hWnd)
        id = nextId++;
    auto& timer = Timers()[{hWnd, id}];
    if (!timer) {
        timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
    }
    timer->disconnect();
    QObject::connect(timer, &QTimer::timeout, [hWnd, id, proc] {
        if (proc)
            proc(hWnd, WM_TIMER, id, GetTickCount());
        else if (IsWindow(hWnd))
            SendFromEvent(hWnd, WM_TIMER, id, 0);
    });
    timer->start(static_cast<int>(std::max<UINT>(elapseMs, 1)));
    return id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
    auto& timers = Timers();
    auto it = timers.find({hWnd, id});
    if (it == timers.end())
        return FALSE;
    it->second->stop();
    it->second->deleteLater();
    timers.erase(it);
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CYCAPTION:
        return 23;
    case SM_CYMENU:
        return 20;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        EnsureApplication();
        QScreen* s = QApplication::primaryScreen();
        if (!s)
            return 0;
        return index == SM_CXSCREEN ? s->geometry().width() : s->geometry().height();
    }
    default:
        return 0;
    }
}

UINT GetDoubleClickTime() {
    EnsureApplication();
    return static_cast<UINT>(QApplication::doubleClickInterval());
}

SHORT GetKeyState(int virtKey) {
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    bool down = false;
    switch (virtKey) {
    case VK_SHIFT:
        down = mods & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
        down = mods & Qt::ControlModifier;
        break;
    case VK_MENU:
        down = mods & Qt::AltModifier;
        break;
    default:
        break;
    }
    return down ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int virtKey) {
    return GetKeyState(virtKey);
}

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt)
        return FALSE;
    const QPoint p = QCursor::pos();
    pt->x = p.x();
    pt->y = p.y();
    return TRUE;
}

void InitCommonControls() {}
BOOL MessageBeep(UINT) {
    QApplication::beep();
    return TRUE;
}
