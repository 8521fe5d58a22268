// Painting a window: BeginPaint/EndPaint within a paint event, DCs outside one, invalidating
// parts of a window, and scrolling its contents.
#include "qt/gdi/Gdi.h"
#include "qt/windows/Window.h"
#include "qt/windows/WindowWidget.h"

namespace vardel::qt {
namespace {

QRect ClientQRect(HWND hWnd) {
    RECT rc{};
    GetClientRect(hWnd, &rc);
    return QRect(0, 0, rc.right, rc.bottom);
}

QRect ToQRect(const RECT& r) {
    return RectFromEdges(r.left, r.top, r.right, r.bottom);
}

RECT ToRect(const QRect& r) {
    return r.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

} // namespace
} // namespace vardel::qt

using namespace vardel::qt;

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    HDC dc = nullptr;
    if (w->client) {
        const QVariant v = w->client->property("vardel_paint_dc");
        if (v.isValid())
            dc = reinterpret_cast<HDC>(v.toULongLong());
    }
    if (!dc) {
        // Painting outside a paint event (WM_PAINT sent by hand): draw into a scratch image.
        dc = MakeScratchDC(hWnd);
        ps->fRestore = TRUE; // ours to release in EndPaint
    }
    ps->hdc = dc;
    ps->rcPaint = ToRect(dc->paintRect);
    ps->fErase = TRUE;
    if (SendMessageA(hWnd, w->iconic ? WM_ICONERASEBKGND : WM_ERASEBKGND,
                     reinterpret_cast<WPARAM>(dc), 0))
        ps->fErase = FALSE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps && ps->fRestore)
        ReleaseDCHandle(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hWnd) {
    return MakeScratchDC(hWnd);
}

int ReleaseDC(HWND, HDC hdc) {
    ReleaseDCHandle(hdc);
    return 1;
}

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->client)
        return FALSE;
    const QRect area = rect ? ToQRect(*rect) : w->client->rect();
    if (auto* peer = qobject_cast<WindowWidget*>(w->client.data()))
        peer->Invalidate(area);
    else
        w->client->update(area);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->client)
        return FALSE;
    w->client->repaint();
    return TRUE;
}

int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags) {
    Window* w = WindowTable::Instance().Get(hWnd);
    auto* peer = w ? qobject_cast<WindowWidget*>(w->client.data()) : nullptr;
    if (!peer || update) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    const QRect client = ClientQRect(hWnd);
    QRect area = scroll ? ToQRect(*scroll).intersected(client) : client;
    if (clip)
        area = area.intersected(ToQRect(*clip));
    // What the moved pixels leave uncovered inside the area.
    const QRegion exposed = QRegion(area) - QRegion(area.translated(dx, dy));
    peer->ScrollArea(dx, dy, area,
                     (flags & SW_INVALIDATE) ? InvalidateExposed::Yes : InvalidateExposed::No);
    if ((flags & SW_SCROLLCHILDREN) && !scroll) {
        for (HWND child : WindowTable::Instance().ChildrenOf(hWnd))
            if (Window* c = WindowTable::Instance().Get(child); c && c->widget)
                c->widget->move(c->widget->pos() + QPoint(dx, dy));
    }
    if (updateRect)
        *updateRect = ToRect(exposed.boundingRect());
    if (exposed.isEmpty())
        return NULLREGION;
    return exposed.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

BOOL ScrollWindow(HWND hWnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    return ScrollWindowEx(hWnd, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}
