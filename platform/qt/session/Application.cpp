// The desktop connection: creating the application object, the input filter that keeps
// disabled windows from input and gives dialogs their keyboard interface, posted messages,
// timers, system metrics and the keyboard state.
#include "qt/session/Application.h"

#include "qt/dialogs/Dialogs.h"
#include "qt/gdi/Gdi.h"
#include "qt/session/Input.h"
#include "qt/session/KeyCodes.h"
#include "qt/windows/MoveSizeLoop.h"
#include "qt/windows/Window.h"
#include "qt/windows/WindowWidget.h"
#include "winapi/Commands.h"
#include "winapi/WinBase.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vardel::qt {
namespace {

// The one argument list Qt ever sees (QApplication keeps a reference to the count): the
// executable's file name alone, which names the program to the desktop (its window class).
int g_argc = 1;
std::string g_arg0;
char* g_argv[] = {nullptr, nullptr};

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

// The window that a key arriving at this widget is for: the window whose peer (frame, client,
// or a widget inside a child window) it is. Null for parts of a top-level frame such as the
// menu bar or the system-menu button, whose keys are the menus' own.
Window* WindowForKeys(const QWidget* widget) {
    Window* w = WindowOfWidget(widget);
    if (w && w->IsTopLevel() && widget != w->widget && widget != w->client)
        return nullptr;
    return w;
}

// Whether the key types a character. With Alt (and not Ctrl) it does not: the key is a menu's
// or a mnemonic's, as the desktop the program was written for makes of it.
bool TypesCharacter(const QKeyEvent& key) {
    const auto mods = key.modifiers();
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier))
        return false;
    return !key.text().isEmpty() && key.text().at(0).isPrint();
}

// Whether the focused child control asks for this key itself (its WM_GETDLGCODE answer).
bool ControlWantsKey(const Window& control, const QKeyEvent& key) {
    const int vk = VirtualKeyOf(key.key(), key.modifiers());
    const LRESULT code = SendFromEvent(control.handle, WM_GETDLGCODE, static_cast<WPARAM>(vk), 0);
    return ControlKeepsKey(code, vk, TypesCharacter(key));
}

// The character a key stands for as a mnemonic: its letter or digit whatever the modifiers and
// the keyboard's case, else what it types.
char32_t MnemonicCharOf(const QKeyEvent& key) {
    const int k = key.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<char32_t>('a' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<char32_t>('0' + (k - Qt::Key_0));
    const QString text = key.text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return 0;
    return text.toUcs4().value(0, 0);
}

// The dialog manager's keyboard interface (Tab, Enter, Esc, mnemonics), the processing
// IsDialogMessage gives every dialog, modal or modeless. Called once for a key, where it first
// arrives, and only for keys that no control asked for: a character here is a mnemonic with Alt
// or without it.
bool DialogKey(Window& top, const Window* focus, const QKeyEvent& key) {
    if (top.cls->peer != PeerKind::Dialog)
        return false;
    const auto mods = key.modifiers();
    const HWND hFocus = focus ? focus->handle : nullptr;
    if (DialogKeyboard(top.handle, hFocus, VirtualKeyOf(key.key(), mods),
                       (mods & Qt::ShiftModifier) != 0,
                       (mods & (Qt::ControlModifier | Qt::AltModifier)) != 0))
        return true;
    if (mods & Qt::ControlModifier)
        return false;
    const char32_t ch = MnemonicCharOf(key);
    return ch != 0 && DialogMnemonic(top.handle, hFocus, ch);
}

MESSAGELOOPFILTER g_loopFilter = nullptr;

// The program's message loop looks at a key press before anybody else: its accelerators win
// over the focus control's wish for the key and over the dialog manager.
bool PreTranslateKey(const Window& target, const QKeyEvent& key) {
    if (!g_loopFilter || key.key() == 0)
        return false;
    NoteInputState(&key); // the key state a translation asks for includes this key
    const int vk = VirtualKeyOf(key.key(), key.modifiers());
    MSG msg;
    msg.hwnd = target.handle;
    msg.message = (key.modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = static_cast<WPARAM>(vk);
    msg.lParam = KeyParam(key, vk, false);
    msg.time = GetTickCount();
    return g_loopFilter(&msg) != FALSE;
}

// A key being delivered to a control that asked for it. Qt hands a key that a widget leaves
// unaccepted on to the widget's parents; a key a control asked for belongs to that control
// alone, so the input filter stops it before any parent (the dialog among them) sees it.
struct OwnedKey {
    const QEvent* event;
    const QObject* control;
};
std::vector<OwnedKey> g_ownedKeys; // innermost delivery last

class OwnedKeyScope {
public:
    OwnedKeyScope(const QEvent* event, const QObject* control) {
        g_ownedKeys.push_back({event, control});
    }
    ~OwnedKeyScope() { g_ownedKeys.pop_back(); }
    OwnedKeyScope(const OwnedKeyScope&) = delete;
    OwnedKeyScope& operator=(const OwnedKeyScope&) = delete;
};

bool IsOwnedElsewhere(const QObject* receiver, const QEvent* event) {
    for (auto it = g_ownedKeys.rbegin(); it != g_ownedKeys.rend(); ++it)
        if (it->event == event)
            return it->control != receiver;
    return false;
}

// The desktop connection. notify() sees each key once, at the widget Qt gives it to first
// (the focus widget, or an open pop-up), before Qt passes it on to parents: that is where the
// dialog manager decides whose key it is.
class DesktopApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (MoveSizeLoop::TakesKey(event))
            return true;
        const auto type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !receiver->isWidgetType())
            return QApplication::notify(receiver, event);
        auto* widget = static_cast<QWidget*>(receiver);
        const auto* key = static_cast<QKeyEvent*>(event);
        Window* target = WindowForKeys(widget);
        Window* top = TopLevelOf(widget);
        if (!target || !top || !top->enabled)
            return QApplication::notify(receiver, event);
        if (type == QEvent::KeyPress && PreTranslateKey(*target, *key))
            return true;
        if (target != top && ControlWantsKey(*target, *key)) {
            OwnedKeyScope owned(event, receiver);
            return QApplication::notify(receiver, event);
        }
        if (type == QEvent::KeyPress && DialogKey(*top, target != top ? target : nullptr, *key))
            return true;
        return QApplication::notify(receiver, event);
    }
};

class InputFilter : public QObject {
public:
    explicit InputFilter(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        NoteInputState(event);
        if (!IsInputEvent(event->type()))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        Window* top = TopLevelOf(widget);
        if (top && !top->enabled) {
            if (event->type() == QEvent::ShortcutOverride)
                event->accept(); // keeps the window's shortcuts (menu mnemonics) from firing
            return true;
        }
        if (IsOwnedElsewhere(watched, event)) {
            event->accept(); // ends Qt's walk up the parents here
            return true;
        }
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
    ApplicationSession::Create();
}

namespace {
// The desktop's own texts (file dialogs, standard buttons) in the program's one language,
// Chinese, whatever the process's locale: the system of a Chinese desktop speaks it.
void InstallChineseTexts(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}
} // namespace

ApplicationSession::ApplicationSession() {
    std::error_code error;
    g_arg0 = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
    if (g_arg0.empty())
        g_arg0 = "vardel";
    g_argv[0] = g_arg0.data();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    m_app = std::make_unique<DesktopApplication>(g_argc, g_argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(FontOf(SystemFont()));
    InstallChineseTexts(*m_app);
    m_app->installEventFilter(new InputFilter(m_app.get()));
}

ApplicationSession::~ApplicationSession() = default;

namespace {
// Never destroyed during exit processing: by then the desktop plugin's own state is gone.
// The entry point ends the session itself (Shutdown); a test process simply keeps it.
ApplicationSession* g_session = nullptr;
} // namespace

ApplicationSession& ApplicationSession::Create() {
    if (!g_session)
        g_session = new ApplicationSession();
    return *g_session;
}

void ApplicationSession::Shutdown() {
    if (!g_session)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete g_session;
    g_session = nullptr;
}

// A window is being destroyed (a hook of the window table): its timers stop.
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

MESSAGELOOPFILTER SetMessageLoopFilter(MESSAGELOOPFILTER filter) {
    return std::exchange(g_loopFilter, filter);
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

namespace {
const bool g_timersHooked = [] {
    vardel::qt::AddWindowDestroyedHook(vardel::qt::KillWindowTimers);
    return true;
}();
} // namespace
