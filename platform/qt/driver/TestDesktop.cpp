// The desktop side of the tests: input delivered through Qt's window-system interface (the path
// an X server's events take), clipboard access, pixels of windows, event processing.
#include "qt/driver/TestModifiers.h"
#include "qt/session/Application.h"
#include "qt/session/KeyCodes.h"
#include "qt/windows/Geometry.h"
#include "qt/windows/Window.h"
#include "testing/Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

// Qt's own entry points for events that come from the window system (exported by Qt GUI; its
// test library feeds windows through them).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k,
                                    Qt::KeyboardModifiers mods, const QString& text, bool autorep,
                                    ushort count);

namespace vardel::testing {
namespace {

using namespace vardel::qt;

Qt::MouseButton QtButton(Button b) {
    return b == Button::Right    ? Qt::RightButton
           : b == Button::Middle ? Qt::MiddleButton
                                 : Qt::LeftButton;
}

Qt::MouseButtons& Held() {
    static Qt::MouseButtons held;
    return held;
}

// Event time in milliseconds, as the window system stamps its events. Each event is a little
// later than the one before, as a real user's are.
int Timestamp() {
    static QElapsedTimer clock;
    static qint64 last = 0;
    if (!clock.isValid())
        clock.start();
    last = std::max(last + 1, clock.elapsed());
    return static_cast<int>(last);
}

struct Where {
    QWindow* window = nullptr;
    QPointF local;
    QPointF global;
};

Where Locate(HWND hWnd, POINT at) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->client)
        return {};
    QWidget* client = w->client;
    QWidget* top = client->window();
    const QPoint inTop = client->mapTo(top, QPoint(at.x, at.y));
    return {top->windowHandle(), QPointF(inTop), QPointF(client->mapToGlobal(QPoint(at.x, at.y)))};
}

void SendMouse(HWND hWnd, POINT at, QEvent::Type type, Qt::MouseButton button, Modifiers m) {
    const Where where = Locate(hWnd, at);
    if (!where.window)
        return;
    qt_handleMouseEvent(where.window, where.local, where.global, Held(), button, type,
                        ToQtModifiers(m), Timestamp());
    QApplication::processEvents();
}

QWindow* KeyWindow() {
    if (QWindow* w = QGuiApplication::focusWindow())
        return w;
    if (QWidget* active = QApplication::activeWindow())
        return active->windowHandle();
    return nullptr;
}

QString KeyText(int vk, Modifiers m, const std::string& text) {
    if (!text.empty())
        return QString::fromStdString(text);
    const auto bits = static_cast<unsigned>(m);
    const bool shift = bits & static_cast<unsigned>(Modifiers::Shift);
    const bool control = bits & static_cast<unsigned>(Modifiers::Control);
    if (control && vk >= 'A' && vk <= 'Z')
        return QString(QChar(vk - 'A' + 1)); // what the X keyboard map gives
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(shift ? vk : vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9' && !shift)
        return QString(QChar(vk));
    switch (vk) {
    case VK_SPACE:
        return QStringLiteral(" ");
    case VK_RETURN:
        return QStringLiteral("\r");
    case VK_TAB:
        return QStringLiteral("\t");
    case VK_BACK:
        return QString(QChar(8));
    case VK_ESCAPE:
        return QString(QChar(27));
    default:
        return {};
    }
}

Image ToImage(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    Image out;
    out.width = img.width();
    out.height = img.height();
    out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        std::copy(line, line + out.width,
                  out.argb.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return out;
}

} // namespace

bool Image::SavePng(const std::string& path) const {
    QImage img(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, At(x, y));
    return img.save(QString::fromStdString(path), "PNG");
}

void ProcessEvents(std::chrono::milliseconds wait) {
    EnsureApplication();
    QApplication::processEvents();
    if (wait.count() > 0) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(wait.count()), &loop, &QEventLoop::quit);
        loop.exec();
    }
    QApplication::processEvents();
    // A running loop deletes what was handed to deleteLater (destroyed windows' widgets, killed
    // timers) once control is back in it. processEvents() at the outermost level never does
    // that for objects given up outside any event, so ask for it: the caller is a test at the
    // top, with no widget of ours on the stack. Qt still keeps back deletions that belong to
    // an event loop running further down the stack.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Image CaptureClient(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->client)
        return {};
    // The pixels on the screen (the window's backing store here), not a fresh rendering: what
    // was not painted again since shows as it was.
    QApplication::processEvents();
    QWidget* client = w->client;
    QWidget* top = client->window();
    QScreen* screen = top->screen();
    if (!screen || !top->windowHandle())
        return ToImage(client->grab().toImage());
    const QPoint at = client->mapTo(top, QPoint(0, 0));
    return ToImage(
        screen->grabWindow(top->winId(), at.x(), at.y(), client->width(), client->height())
            .toImage());
}

Image CaptureWindow(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->widget)
        return {};
    return ToImage(w->widget->grab().toImage());
}

void MousePress(HWND hWnd, POINT at, Button button, Modifiers modifiers) {
    Held() |= QtButton(button);
    SendMouse(hWnd, at, QEvent::MouseButtonPress, QtButton(button), modifiers);
}

void MouseRelease(HWND hWnd, POINT at, Button button, Modifiers modifiers) {
    Held() &= ~QtButton(button);
    SendMouse(hWnd, at, QEvent::MouseButtonRelease, QtButton(button), modifiers);
}

void MouseMove(HWND hWnd, POINT at, std::vector<Button> held, Modifiers modifiers) {
    Held() = {};
    for (Button b : held)
        Held() |= QtButton(b);
    SendMouse(hWnd, at, QEvent::MouseMove, Qt::NoButton, modifiers);
}

void Click(HWND hWnd, POINT at, Button button, Modifiers modifiers) {
    MousePress(hWnd, at, button, modifiers);
    MouseRelease(hWnd, at, button, modifiers);
}

void DoubleClick(HWND hWnd, POINT at, Modifiers modifiers) {
    Click(hWnd, at, Button::Left, modifiers);
    Click(hWnd, at, Button::Left, modifiers);
}

void Drag(HWND hWnd, POINT from, POINT to, int steps, Modifiers modifiers) {
    MousePress(hWnd, from, Button::Left, modifiers);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        const POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        MouseMove(hWnd, p, {Button::Left}, modifiers);
    }
    MouseRelease(hWnd, to, Button::Left, modifiers);
}

void Wheel(HWND hWnd, POINT at, int delta, Modifiers modifiers) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->client)
        return;
    // The widget under the pointer takes it (or passes it on to its parents).
    QWidget* client = w->client;
    QWidget* top = client->window();
    const QPoint inTop = client->mapTo(top, QPoint(at.x, at.y));
    QWidget* target = top->childAt(inTop);
    if (!target)
        target = top;
    const QPointF local = target->mapFrom(top, inTop);
    QWheelEvent event(local, QPointF(client->mapToGlobal(QPoint(at.x, at.y))), QPoint(),
                      QPoint(0, delta), Held(), ToQtModifiers(modifiers), Qt::NoScrollPhase, false);
    event.setTimestamp(static_cast<quint64>(Timestamp()));
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
}

void KeyDown(int virtualKey, Modifiers modifiers, const std::string& text, bool autoRepeat) {
    QWindow* window = KeyWindow();
    if (!window)
        return;
    qt_handleKeyEvent(window, QEvent::KeyPress, QtKeyOf(virtualKey), ToQtModifiers(modifiers),
                      KeyText(virtualKey, modifiers, text), autoRepeat, 1);
    QApplication::processEvents();
}

void KeyUp(int virtualKey, Modifiers modifiers) {
    QWindow* window = KeyWindow();
    if (!window)
        return;
    qt_handleKeyEvent(window, QEvent::KeyRelease, QtKeyOf(virtualKey), ToQtModifiers(modifiers),
                      KeyText(virtualKey, modifiers, ""), false, 1);
    QApplication::processEvents();
}

void Key(int virtualKey, Modifiers modifiers, const std::string& text) {
    // The modifier keys go down before the key and up after it, as a user's fingers do.
    struct ModifierKey {
        Modifiers bit;
        int vk;
    };
    const ModifierKey order[] = {
        {Modifiers::Control, VK_CONTROL}, {Modifiers::Alt, VK_MENU}, {Modifiers::Shift, VK_SHIFT}};
    unsigned held = 0;
    for (const ModifierKey& m : order)
        if (static_cast<unsigned>(modifiers) & static_cast<unsigned>(m.bit)) {
            held |= static_cast<unsigned>(m.bit);
            KeyDown(m.vk, static_cast<Modifiers>(held));
        }
    KeyDown(virtualKey, modifiers, text);
    KeyUp(virtualKey, modifiers);
    for (auto it = std::rbegin(order); it != std::rend(order); ++it)
        if (held & static_cast<unsigned>(it->bit)) {
            held &= ~static_cast<unsigned>(it->bit);
            KeyUp(it->vk, static_cast<Modifiers>(held));
        }
}

void InputMethodText(const std::string& utf8) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    QInputMethodEvent event;
    event.setCommitString(QString::fromStdString(utf8));
    QApplication::sendEvent(focus, &event);
    QApplication::processEvents();
}

std::string ClipboardText() {
    EnsureApplication();
    return QApplication::clipboard()->text().toStdString();
}

void SetClipboardText(const std::string& utf8) {
    EnsureApplication();
    QApplication::clipboard()->setText(QString::fromStdString(utf8));
}

HWND FocusedWindow() {
    return FocusWindow();
}

} // namespace vardel::testing
