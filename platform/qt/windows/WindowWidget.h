// Internal to the platform: the generic peer of a window, and the one way Qt's event handlers
// send messages.
#pragma once

#include "qt/windows/Window.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace vardel::qt {

// Sends a message from a Qt event handler. Nothing may unwind through Qt: the class library
// reports what its handlers throw; anything else that escapes is printed and dropped here.
LRESULT SendFromEvent(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

enum class InvalidateExposed { No, Yes };

// The generic peer: a plain widget whose painting, sizing, keys, mouse and focus become
// messages to its window's procedure.
// A window with a caret paints through a buffer of its own: WM_PAINT draws into the buffer, only
// for what was invalidated, and the widget shows the buffer with the caret over it, so the caret
// blinks and moves without the window painting anything.
class WindowWidget : public QWidget {
    Q_OBJECT
public:
    WindowWidget(HWND hWnd, QWidget* parent);
    HWND Handle() const { return m_hWnd; }

    // `area` is painted again by the window at the next paint.
    void Invalidate(const QRect& area);
    // Moves the pixels inside `area` by (dx, dy).
    void ScrollArea(int dx, int dy, const QRect& area, InvalidateExposed invalidate);
    // From now on, paint through the buffer (the whole window is painted once more first).
    void UseBuffer();
    // Shows `area` again from the buffer (the caret changed there); nothing is painted anew.
    void RefreshOverlay(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A press, or the second press of a double click.
    void HandlePress(QMouseEvent* event, bool second);
    // Asks the window for its cursor (WM_SETCURSOR) before a mouse message reaches it.
    void SendCursorQuery(UINT mouseMessage);
    // Sends WM_PAINT for `area` with a DC that paints with `painter`.
    void PaintWindow(QPainter& painter, const QRect& area);

    HWND m_hWnd;
    bool m_buffered = false;
    QImage m_buffer;
    QRegion m_valid; // what the buffer holds of the window's current painting
};

} // namespace vardel::qt
