// The caret: one per thread, drawn by its window's peer over the buffered painting.
#include "qt/session/Caret.h"

#include "qt/session/Application.h"
#include "qt/windows/Window.h"
#include "qt/windows/WindowWidget.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <memory>

namespace vardel::qt {
namespace {

struct Caret {
    HWND owner = nullptr;
    QRect rect; // client pixels of the owner
    bool grey = false;
    int hideCount = 1; // shows at 0
    bool blinkOn = true;
    std::unique_ptr<QTimer> timer;
};

std::unique_ptr<Caret>& TheCaret() {
    static std::unique_ptr<Caret> caret;
    return caret;
}

UINT& BlinkTime() {
    static UINT ms = 0; // 0: the desktop's
    return ms;
}

WindowWidget* PeerOf(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return w ? qobject_cast<WindowWidget*>(w->client.data()) : nullptr;
}

void Refresh(const Caret& c) {
    if (WindowWidget* peer = PeerOf(c.owner))
        peer->RefreshOverlay(c.rect);
}

// Shows the caret at once and starts the blink over: a caret that just moved is seen.
void RestartBlink(Caret& c) {
    c.blinkOn = true;
    if (c.timer)
        c.timer->start(static_cast<int>(GetCaretBlinkTime()));
}

} // namespace

void PaintCaret(HWND hWnd, QPainter& painter) {
    const auto& c = TheCaret();
    if (!c || c->owner != hWnd || c->hideCount > 0 || !c->blinkOn)
        return;
    painter.save();
    painter.setClipping(false);
    // Inverts what lies under it, as the original caret does.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(c->rect, c->grey ? QColor(128, 128, 128) : QColor(Qt::white));
    painter.restore();
}

// A window is being destroyed (a hook of the window table): its caret goes with it.
void CaretWindowDestroyed(HWND hWnd) {
    if (TheCaret() && TheCaret()->owner == hWnd)
        TheCaret().reset();
}

} // namespace vardel::qt

using namespace vardel::qt;

BOOL CreateCaret(HWND hWnd, HBITMAP bitmap, int width, int height) {
    WindowWidget* peer = PeerOf(hWnd);
    if (!peer) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DestroyCaret();
    auto c = std::make_unique<Caret>();
    c->owner = hWnd;
    c->grey = bitmap == reinterpret_cast<HBITMAP>(1);
    c->rect = QRect(0, 0, width > 0 ? width : GetSystemMetrics(SM_CXBORDER),
                    height > 0 ? height : GetSystemMetrics(SM_CYBORDER));
    c->timer = std::make_unique<QTimer>();
    Caret* raw = c.get();
    QObject::connect(c->timer.get(), &QTimer::timeout, [raw] {
        raw->blinkOn = !raw->blinkOn;
        if (raw->hideCount == 0)
            Refresh(*raw);
    });
    TheCaret() = std::move(c);
    peer->UseBuffer();
    return TRUE;
}

BOOL DestroyCaret() {
    auto& c = TheCaret();
    if (!c)
        return FALSE;
    const bool shown = c->hideCount == 0;
    const Caret old{c->owner, c->rect, c->grey, c->hideCount, c->blinkOn, nullptr};
    c.reset();
    if (shown)
        Refresh(old);
    return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
    auto& c = TheCaret();
    if (!c || (hWnd && hWnd != c->owner) || c->hideCount == 0)
        return FALSE;
    if (--c->hideCount == 0) {
        RestartBlink(*c);
        Refresh(*c);
    }
    return TRUE;
}

BOOL HideCaret(HWND hWnd) {
    auto& c = TheCaret();
    if (!c || (hWnd && hWnd != c->owner))
        return FALSE;
    if (c->hideCount++ == 0) {
        c->timer->stop();
        Refresh(*c);
    }
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    auto& c = TheCaret();
    if (!c)
        return FALSE;
    if (c->rect.topLeft() == QPoint(x, y))
        return TRUE;
    const bool shown = c->hideCount == 0;
    if (shown)
        Refresh(*c);
    c->rect.moveTo(x, y);
    if (shown) {
        RestartBlink(*c);
        Refresh(*c);
    }
    return TRUE;
}

BOOL GetCaretPos(LPPOINT pt) {
    auto& c = TheCaret();
    if (!pt || !c)
        return FALSE;
    *pt = POINT{c->rect.x(), c->rect.y()};
    return TRUE;
}

UINT GetCaretBlinkTime() {
    if (BlinkTime())
        return BlinkTime();
    EnsureApplication();
    return static_cast<UINT>(std::max(1, QApplication::cursorFlashTime() / 2));
}

BOOL SetCaretBlinkTime(UINT ms) {
    if (ms == 0)
        return FALSE;
    BlinkTime() = ms;
    if (auto& c = TheCaret(); c && c->timer->isActive())
        c->timer->setInterval(static_cast<int>(ms));
    return TRUE;
}

namespace {
const bool g_caretHooked = [] {
    vardel::qt::AddWindowDestroyedHook(vardel::qt::CaretWindowDestroyed);
    return true;
}();
} // namespace
