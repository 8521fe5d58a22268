// The generic peer and the translation of Qt's input events into window messages.
#include "qt/Gdi.h"
#include "qt/Peers.h"
#include "qt/WindowManager.h"

#include <QApplication>
#include <QDragEnterEvent>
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

int VirtualKeyOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        return 0;
    }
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

void WindowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    HDC dc = MakePaintDC(m_hWnd, &painter);
    setProperty("vardel_paint_dc",
                QVariant::fromValue<qulonglong>(reinterpret_cast<std::uintptr_t>(dc)));
    SendFromEvent(m_hWnd, WM_PAINT, 0, 0);
    setProperty("vardel_paint_dc", QVariant());
    ReleaseDCHandle(dc);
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

EdgeFrame::EdgeFrame(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0); // the frame's own width already insets the layout
    layout->setSpacing(0);
}

} // namespace vardel::qt
