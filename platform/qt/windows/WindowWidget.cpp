// The generic peer and the translation of Qt's input events into window messages.
#include "qt/windows/WindowWidget.h"

#include "qt/gdi/Gdi.h"
#include "qt/session/Caret.h"
#include "qt/session/Input.h"
#include "qt/session/KeyCodes.h"
#include "qt/session/ShellDrop.h"
#include "qt/windows/Geometry.h"
#include "qt/windows/Window.h"
#include "qt/windows/WindowManager.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QPaintEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <exception>

namespace vardel::qt {

LRESULT SendFromEvent(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        return SendMessageA(hWnd, msg, wParam, lParam);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vardel: message 0x%04x: unhandled exception: %s\n", msg, e.what());
    } catch (...) {
        std::fprintf(stderr, "vardel: message 0x%04x: unhandled exception\n", msg);
    }
    return 0;
}

namespace {

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton)
        k |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        k |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        k |= MK_CONTROL;
    return k;
}

LPARAM PointParam(QPointF p) {
    return MAKELPARAM(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

void SendText(HWND hWnd, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return;
    SendFromEvent(hWnd, WM_VARDEL_TEXTINPUT, static_cast<WPARAM>(bytes.size()),
                  reinterpret_cast<LPARAM>(bytes.constData()));
}

} // namespace

namespace {

// Alt (without Ctrl: Ctrl+Alt is AltGr, which types), F10 and Alt itself are system keys.
bool SystemKey(const QKeyEvent& e, int vk) {
    const auto mods = e.modifiers();
    return ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier)) || vk == VK_F10 ||
           vk == VK_MENU;
}

// The characters a key press gives, as the original keyboard driver makes them: control keys
// their control characters, Ctrl+letter 1-26, text otherwise; nothing printable while Ctrl
// alone is held.
std::vector<char32_t> KeyChars(const QKeyEvent& e, int vk) {
    const auto mods = e.modifiers();
    const bool ctrl = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
    switch (vk) {
    case VK_RETURN:
        return {U'\r'};
    case VK_TAB:
        return ctrl ? std::vector<char32_t>{} : std::vector<char32_t>{U'\t'};
    case VK_BACK:
        return {ctrl ? char32_t{0x7F} : char32_t{8}};
    case VK_ESCAPE:
        return {char32_t{27}};
    case VK_DELETE:
        return {};
    default:
        break;
    }
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z')
            return {static_cast<char32_t>(vk - 'A' + 1)};
        return {};
    }
    std::vector<char32_t> out;
    for (const char32_t c : e.text().toUcs4())
        if (c >= 0x20 && c != 0x7F)
            out.push_back(c);
    return out;
}

// The window that had the focus before the current change, for WM_SETFOCUS's wParam.
HWND& LostFocus() {
    static HWND lost = nullptr;
    return lost;
}

// The last press, so that a double-click event for a press already delivered is not a second
// press.
struct LastPress {
    HWND hWnd = nullptr;
    Qt::MouseButton button = Qt::NoButton;
    qint64 time = 0;
    QPoint where;
    bool wasDouble = false;
};
LastPress& Last() {
    static LastPress last;
    return last;
}

qint64 EventTime(const QInputEvent& e) {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return e.timestamp() ? static_cast<qint64>(e.timestamp()) : clock.elapsed();
}

UINT ButtonMessage(Qt::MouseButton b, UINT left, UINT right, UINT middle) {
    return b == Qt::RightButton ? right : b == Qt::MiddleButton ? middle : left;
}

} // namespace

WindowWidget::WindowWidget(HWND hWnd, QWidget* parent) : QWidget(parent), m_hWnd(hWnd) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    setAutoFillBackground(true);
    Window* w = WindowTable::Instance().Get(hWnd);
    setAcceptDrops(w && (w->exStyle & WS_EX_ACCEPTFILES));
}

void WindowWidget::PaintWindow(QPainter& painter, const QRect& area) {
    HDC dc = MakePaintDC(m_hWnd, &painter, area);
    setProperty("vardel_paint_dc",
                QVariant::fromValue<qulonglong>(reinterpret_cast<std::uintptr_t>(dc)));
    SendFromEvent(m_hWnd, WM_PAINT, 0, 0);
    setProperty("vardel_paint_dc", QVariant());
    ReleaseDCHandle(dc);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    if (!m_buffered) {
        QPainter painter(this);
        PaintWindow(painter, event->rect());
        PaintCaret(m_hWnd, painter);
        return;
    }
    if (m_buffer.size() != size()) {
        m_buffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_buffer.fill(palette().color(backgroundRole()));
        m_valid = QRegion();
    }
    const QRegion need = event->region() - m_valid;
    if (!need.isEmpty()) {
        QPainter painter(&m_buffer);
        painter.setClipRegion(need);
        m_valid += need; // before the message: what it invalidates while painting stays invalid
        PaintWindow(painter, need.boundingRect());
    }
    QPainter painter(this);
    for (const QRect& r : event->region())
        painter.drawImage(r, m_buffer, r);
    PaintCaret(m_hWnd, painter);
}

void WindowWidget::Invalidate(const QRect& area) {
    m_valid -= area;
    update(area);
}

void WindowWidget::RefreshOverlay(const QRect& area) {
    update(area);
}

void WindowWidget::UseBuffer() {
    if (m_buffered)
        return;
    m_buffered = true;
    m_valid = QRegion();
    update();
}

void WindowWidget::ScrollArea(int dx, int dy, const QRect& area, InvalidateExposed invalidate) {
    if (area.isEmpty() || (dx == 0 && dy == 0))
        return;
    const QRect target = area.translated(dx, dy).intersected(area);
    if (!m_buffered) {
        scroll(dx, dy, area);
        return;
    }
    if (m_buffer.size() == size() && !target.isEmpty()) {
        const QRect source = target.translated(-dx, -dy);
        const QImage moved = m_buffer.copy(source);
        QPainter painter(&m_buffer);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(target.topLeft(), moved);
    }
    // What was valid moves with the pixels; what they leave uncovered is left to the window.
    const QRegion movedValid = (m_valid & area).translated(dx, dy) & target;
    m_valid = (m_valid - area) + movedValid;
    if (invalidate == InvalidateExposed::Yes)
        m_valid -= QRegion(area) - QRegion(target);
    else
        m_valid += QRegion(area) - QRegion(target); // the window draws there itself
    update(area);
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    Window* w = WindowTable::Instance().Get(m_hWnd);
    if (w && w->client == this)
        SendSize(m_hWnd);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const QPointer<WindowWidget> self(this);
    const int vk = VirtualKeyOf(event->key(), event->modifiers());
    const bool system = SystemKey(*event, vk);
    if (vk)
        SendFromEvent(m_hWnd, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk),
                      KeyParam(*event, vk, false));
    // Characters follow their key, as the original message loop's translation makes them.
    for (const char32_t c : KeyChars(*event, vk)) {
        if (!self || !IsWindow(m_hWnd))
            return;
        SendFromEvent(m_hWnd, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(c),
                      KeyParam(*event, vk, false));
    }
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat())
        return; // a held key is released once
    const int vk = VirtualKeyOf(event->key(), event->modifiers());
    if (vk)
        SendFromEvent(m_hWnd, SystemKey(*event, vk) ? WM_SYSKEYUP : WM_KEYUP,
                      static_cast<WPARAM>(vk), KeyParam(*event, vk, true));
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* event) {
    SendText(m_hWnd, event->commitString());
    event->accept();
}

void WindowWidget::SendCursorQuery(UINT mouseMessage) {
    if (GetCapture())
        return; // the capture window keeps its cursor
    NoteCursorWidget(this);
    SendFromEvent(m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd),
                  MAKELPARAM(HTCLIENT, mouseMessage));
}

void WindowWidget::HandlePress(QMouseEvent* event, bool second) {
    event->accept();
    const QPointer<WindowWidget> self(this);
    // A window of a class without CS_DBLCLKS gets the second press of a double click as a plain
    // press.
    Window* w = WindowTable::Instance().Get(m_hWnd);
    const bool dblclks = w && (w->cls->style & CS_DBLCLKS);
    Last() = {m_hWnd, event->button(), EventTime(*event), {}, second};
    const UINT msg =
        second && dblclks
            ? ButtonMessage(event->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK)
            : ButtonMessage(event->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
    SendCursorQuery(msg);
    if (!self || !IsWindow(m_hWnd))
        return;
    SendFromEvent(m_hWnd, msg, MouseKeys(event->buttons(), event->modifiers()),
                  PointParam(event->position()));
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    HandlePress(event, false);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    SendFromEvent(m_hWnd, ButtonMessage(event->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP),
                  MouseKeys(event->buttons(), event->modifiers()), PointParam(event->position()));
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The desktop tells the second press of a double click (its time and distance) by this
    // event. Where it also delivered that press as a press, the press was the double click.
    const LastPress& last = Last();
    if (last.hWnd == m_hWnd && last.button == event->button() && !last.wasDouble &&
        last.time == EventTime(*event) && event->timestamp() != 0) {
        event->accept();
        return;
    }
    HandlePress(event, true);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPointer<WindowWidget> self(this);
    SendCursorQuery(WM_MOUSEMOVE);
    if (!self || !IsWindow(m_hWnd))
        return;
    SendFromEvent(m_hWnd, WM_MOUSEMOVE, MouseKeys(event->buttons(), event->modifiers()),
                  PointParam(event->position()));
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint delta = event->angleDelta();
    const QPointF global = event->globalPosition();
    const WPARAM keys = MouseKeys(event->buttons(), event->modifiers());
    if (delta.y() != 0)
        SendFromEvent(m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<short>(delta.y())),
                      PointParam(global));
    if (delta.x() != 0 && IsWindow(m_hWnd))
        SendFromEvent(m_hWnd, WM_MOUSEHWHEEL, MAKEWPARAM(keys, static_cast<short>(-delta.x())),
                      PointParam(global));
}

void WindowWidget::focusInEvent(QFocusEvent*) {
    const HWND previous = LostFocus();
    LostFocus() = nullptr;
    SendFromEvent(m_hWnd, WM_SETFOCUS,
                  reinterpret_cast<WPARAM>(previous != m_hWnd ? previous : nullptr), 0);
}

void WindowWidget::focusOutEvent(QFocusEvent*) {
    // Qt has already made the new focus widget current.
    LostFocus() = m_hWnd;
    const HWND next = FocusWindow();
    SendFromEvent(m_hWnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next != m_hWnd ? next : nullptr),
                  0);
}

void WindowWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (AcceptsFileDrop(event->mimeData()))
        event->acceptProposedAction();
}

void WindowWidget::dropEvent(QDropEvent* event) {
    if (DeliverDrop(m_hWnd, event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
}

bool WindowWidget::focusNextPrevChild(bool next) {
    // A window that asks for all keys gets Tab as a key, as an editor expects.
    if (SendFromEvent(m_hWnd, WM_GETDLGCODE, 0, 0) & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
        return false;
    return QWidget::focusNextPrevChild(next);
}

} // namespace vardel::qt
