// Window geometry, visibility, state, enabling, focus and capture.
#include "qt/windows/Geometry.h"

#include "qt/controls/ClientFrame.h"
#include "qt/windows/TopLevelFrame.h"
#include "qt/windows/Window.h"
#include "qt/windows/WindowManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace vardel::qt {

void NoteWindowState(HWND hWnd, bool iconic, bool zoomed) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || (w->iconic == iconic && w->zoomed == zoomed))
        return;
    w->iconic = iconic;
    w->zoomed = zoomed;
    SendSize(hWnd);
}

void Activate(QWidget& topLevel) {
    topLevel.raise();
    topLevel.activateWindow();
}

HWND FocusWindow() {
    Window* w = WindowOfWidget(QApplication::focusWidget());
    return w ? w->handle : nullptr;
}

} // namespace vardel::qt

using namespace vardel::qt;

BOOL GetClientRect(HWND hWnd, LPRECT rect) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{};
    if (w->iconic || !w->client)
        return TRUE;
    QWidget* c = w->client;
    // Before the first show, a layout has not placed the client yet: derive it from the frame.
    QSize size = c->size();
    auto* bars = qobject_cast<ClientFrame*>(c->parentWidget());
    if (auto* frame = qobject_cast<TopLevelFrame*>(w->widget.data());
        frame && !frame->isVisible()) {
        size = QSize(frame->width(), std::max(0, frame->height() - frame->MenuBarHeight()));
        if (bars)
            size = bars->ClientSizeFor(size);
    } else if (bars && !bars->isVisible()) {
        size = bars->ClientSizeFor(bars->size());
    }
    rect->right = size.width();
    rect->bottom = size.height();
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !rect || !w->widget)
        return FALSE;
    const QRect g = w->widget->geometry();
    QPoint topLeft = w->IsChild() ? w->widget->mapToGlobal(QPoint(0, 0)) : g.topLeft();
    rect->left = topLeft.x();
    rect->top = topLeft.y();
    rect->right = topLeft.x() + g.width();
    rect->bottom = topLeft.y() + g.height();
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT pt) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !pt || !w->client)
        return FALSE;
    const QPoint p = w->client->mapToGlobal(QPoint(pt->x, pt->y));
    pt->x = p.x();
    pt->y = p.y();
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT pt) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !pt || !w->client)
        return FALSE;
    const QPoint p = w->client->mapFromGlobal(QPoint(pt->x, pt->y));
    pt->x = p.x();
    pt->y = p.y();
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->widget)
        return FALSE;
    const QRect target(x, y, std::max(0, width), std::max(0, height));
    if (w->widget->geometry() != target) {
        if (w->IsTopLevel() && !(w->style & WS_THICKFRAME))
            w->widget->setFixedSize(target.size());
        w->widget->setGeometry(target);
        // Qt sends its resize event only to visible widgets; a window hears WM_SIZE either way.
        if (!w->widget->isVisible())
            SendSize(hWnd);
    }
    if (repaint)
        w->widget->update();
    return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->widget)
        return FALSE;
    const QRect g = w->widget->geometry();
    if (flags & SWP_NOMOVE) {
        x = g.x();
        y = g.y();
    }
    if (flags & SWP_NOSIZE) {
        cx = g.width();
        cy = g.height();
    }
    MoveWindow(hWnd, x, y, cx, cy, TRUE);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hWnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hWnd, SW_HIDE);
    return TRUE;
}

BOOL ShowWindow(HWND hWnd, int cmdShow) {
    auto w = WindowTable::Instance().Find(hWnd);
    if (!w || !w->widget)
        return FALSE;
    const BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    QWidget* widget = w->widget;
    switch (cmdShow) {
    case SW_HIDE:
        w->style &= ~WS_VISIBLE;
        widget->hide();
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        w->style |= WS_VISIBLE;
        if (w->IsTopLevel()) {
            widget->showMinimized();
            NoteWindowState(hWnd, true, w->zoomed);
        }
        return wasVisible;
    case SW_MAXIMIZE:
        w->style |= WS_VISIBLE;
        if (w->IsTopLevel()) {
            widget->showMaximized();
            NoteWindowState(hWnd, false, true);
            Activate(*widget);
        }
        return wasVisible;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        w->style |= WS_VISIBLE;
        if (w->IsTopLevel()) {
            widget->showNormal();
            NoteWindowState(hWnd, false, false);
            // These show commands activate the window, as SW_SHOW does: without a window
            // manager nobody else gives a new window the keyboard.
            Activate(*widget);
        } else {
            widget->show();
        }
        return wasVisible;
    default:
        w->style |= WS_VISIBLE;
        widget->show();
        if (w->IsTopLevel() && cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE)
            Activate(*widget);
        return wasVisible;
    }
}

BOOL IsWindowVisible(HWND hWnd) {
    for (HWND h = hWnd; h; h = GetParent(h)) {
        Window* w = WindowTable::Instance().Get(h);
        if (!w || !(w->style & WS_VISIBLE))
            return FALSE;
        if (w->IsTopLevel())
            break;
    }
    return IsWindow(hWnd);
}

BOOL IsIconic(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return w && w->iconic;
}

BOOL IsZoomed(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return w && w->zoomed;
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = !w->enabled;
    if (w->enabled == (enable != FALSE))
        return wasDisabled;
    w->enabled = enable != FALSE;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // A disabled child looks disabled; a disabled top-level window keeps its looks and only
    // stops taking input (a modal window is open over it).
    if (w->IsChild() && w->widget)
        w->widget->setEnabled(enable);
    SendMessageA(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return w && w->enabled;
}

HWND SetFocus(HWND hWnd) {
    HWND previous = FocusWindow();
    if (!hWnd) {
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        return previous;
    }
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->client)
        return nullptr;
    QWidget* target = w->client;
    if (QWidget* top = target->window(); top && top->isVisible())
        top->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() {
    return FocusWindow();
}

HWND GetActiveWindow() {
    Window* w = WindowOfWidget(QApplication::activeWindow());
    return w ? w->handle : nullptr;
}

HWND SetActiveWindow(HWND hWnd) {
    HWND previous = GetActiveWindow();
    Window* w = WindowTable::Instance().Get(hWnd);
    if (w && w->widget) {
        w->widget->window()->raise();
        w->widget->window()->activateWindow();
    }
    return previous;
}

BOOL SetForegroundWindow(HWND hWnd) {
    return SetActiveWindow(hWnd) != nullptr || IsWindow(hWnd);
}

namespace {
HWND& CaptureWindow() {
    static HWND capture = nullptr;
    return capture;
}
} // namespace

HWND SetCapture(HWND hWnd) {
    HWND previous = CaptureWindow();
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->client)
        return previous;
    if (previous && previous != hWnd) {
        if (Window* old = WindowTable::Instance().Get(previous); old && old->client)
            old->client->releaseMouse();
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    }
    CaptureWindow() = hWnd;
    w->client->grabMouse();
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous = CaptureWindow();
    CaptureWindow() = nullptr;
    if (Window* w = WindowTable::Instance().Get(previous); w && w->client)
        w->client->releaseMouse();
    if (previous)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return CaptureWindow();
}
