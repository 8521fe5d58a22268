// The generic peer and the translation of Qt's input events into window messages.
#include "qt/Gdi.h"
#include "qt/Peers.h"
#include "qt/WindowManager.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QPaintEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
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

// Keys that have a virtual-key code besides letters, digits and function keys.
struct KeyPair {
    int qt;
    int vk;
};
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Asterisk, VK_MULTIPLY},
};

// Keys of the numeric keypad that have codes of their own there.
int KeypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return VK_DECIMAL;
    default:
        return 0;
    }
}

} // namespace

int VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier)
        if (const int vk = KeypadKey(key))
            return vk;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == key)
            return k.vk;
    return 0;
}

int QtKeyOf(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk; // Qt's codes for letters and digits are their capitals' and digits' codes
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return Qt::Key_F1 + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return Qt::Key_0 + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_ADD:
        return Qt::Key_Plus;
    case VK_SUBTRACT:
        return Qt::Key_Minus;
    case VK_DIVIDE:
        return Qt::Key_Slash;
    case VK_DECIMAL:
        return Qt::Key_Period;
    default:
        break;
    }
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return k.qt;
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
    return MAKELPARAM(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

void SendText(HWND hWnd, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return;
    SendFromEvent(hWnd, WM_VARDEL_TEXTINPUT, static_cast<WPARAM>(bytes.size()),
                  reinterpret_cast<LPARAM>(bytes.constData()));
}

} // namespace

bool AcceptsFileDrop(const QMimeData* mime) {
    if (!mime || !mime->hasUrls())
        return false;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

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
    const int vk = VirtualKeyOf(event->key());
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (vk)
        SendFromEvent(m_hWnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    // Text typed with Ctrl or Alt is a shortcut, not text.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !event->text().isEmpty() && event->text().at(0).isPrint())
        SendText(m_hWnd, event->text());
    event->accept();
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
    if (const int vk = VirtualKeyOf(event->key()))
        SendFromEvent(m_hWnd, (event->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP,
                      static_cast<WPARAM>(vk), 0);
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* event) {
    SendText(m_hWnd, event->commitString());
    event->accept();
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    UINT msg = event->button() == Qt::RightButton    ? WM_RBUTTONDOWN
               : event->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                     : WM_LBUTTONDOWN;
    SendFromEvent(m_hWnd, msg, MouseKeys(event->buttons(), event->modifiers()),
                  PointParam(event->position()));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    UINT msg = event->button() == Qt::RightButton    ? WM_RBUTTONUP
               : event->button() == Qt::MiddleButton ? WM_MBUTTONUP
                                                     : WM_LBUTTONUP;
    SendFromEvent(m_hWnd, msg, MouseKeys(event->buttons(), event->modifiers()),
                  PointParam(event->position()));
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    UINT msg = event->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    SendFromEvent(m_hWnd, msg, MouseKeys(event->buttons(), event->modifiers()),
                  PointParam(event->position()));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    SendFromEvent(m_hWnd, WM_MOUSEMOVE, MouseKeys(event->buttons(), event->modifiers()),
                  PointParam(event->position()));
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    const QPointF global = event->globalPosition();
    SendFromEvent(
        m_hWnd, WM_MOUSEWHEEL,
        MAKEWPARAM(MouseKeys(event->buttons(), event->modifiers()), static_cast<short>(delta)),
        PointParam(global));
    event->accept();
}

void WindowWidget::focusInEvent(QFocusEvent*) {
    SendFromEvent(m_hWnd, WM_SETFOCUS, 0, 0);
}
void WindowWidget::focusOutEvent(QFocusEvent*) {
    SendFromEvent(m_hWnd, WM_KILLFOCUS, 0, 0);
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
