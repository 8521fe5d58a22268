// Internal to the platform: the Qt widgets that are the visible parts of windows, and the
// translation of Qt's events into window messages.
#pragma once

#include "qt/Window.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class QMenuBar;
class QScrollBar;
class QKeyEvent;
class QToolButton;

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

// What surrounds the client of a window with WS_EX_CLIENTEDGE (a sunken edge) or with
// WS_VSCROLL/WS_HSCROLL (the window's scroll bars, outside its client area).
class ClientFrame : public QFrame {
    Q_OBJECT
public:
    ClientFrame(HWND hWnd, QWidget* parent, bool edge);
    void SetClient(QWidget* client);
    QScrollBar* Bar(int bar) const { return bar == SB_VERT ? m_vert : m_horz; } // null: none
    // The client's size inside a frame of this outer size, with the bars as they are now.
    QSize ClientSizeFor(QSize outer) const;
    // Shows or hides a bar; the client is resized (WM_SIZE) before this returns.
    void ShowBar(int bar, bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollBar* MakeBar(Qt::Orientation orientation);
    void UpdateCorner();
    void OnAction(int bar, int action);
    void OnTrack(int bar, int position);
    void OnReleased(int bar);

    HWND m_hWnd;
    QScrollBar* m_vert = nullptr;
    QScrollBar* m_horz = nullptr;
    QWidget* m_corner = nullptr;
    QWidget* m_client = nullptr;
    bool m_scrolling[2] = {false, false}; // a line or page action awaits its SB_ENDSCROLL
};

// Puts a window's scroll-bar state on its Qt bar (range, page, position, enabled, shown).
void SyncScrollBar(HWND hWnd, int bar);

// A top-level window: the desktop draws its caption and frame; we draw the menu bar (with
// the system-menu button at its left end) and hold the client area below it.
class TopLevelFrame : public QWidget {
    Q_OBJECT
public:
    TopLevelFrame(HWND hWnd, QWidget* ownerWidget);
    HWND Handle() const { return m_hWnd; }
    void SetClient(QWidget* client);
    // Rebuilds the menu bar from the window's menu handle; hides the strip when it has none.
    void RebuildMenuBar();
    void UpdateIcon();
    void ShowSystemMenu(QPoint globalPos);
    void ShowSystemMenuAtButton();
    int MenuBarHeight() const;
    // The height of a menu bar with one row of entries, for sizing a window before it exists.
    static int StandardMenuBarHeight();
    QMenuBar* MenuBar() const { return m_menuBar; }
    QToolButton* SystemMenuButton() const { return m_sysButton; }

protected:
    // Keyboard moves between the menu bar and the system menu: Left from the first menu opens
    // the system menu, Right (or Left) from the system menu opens the first (or last) menu.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QList<QAction*> BarMenus() const; // the menu bar's entries that open a pop-up
    // F10: the menu bar's keyboard mode, as Alt pressed and released alone; the system menu
    // when there is no menu bar.
    void MenuKey();
    // Closes every open menu, leaves the menu bar's keyboard mode, then (once the key has been
    // handled) opens `next`: a menu-bar entry, or the system menu when null.
    void MoveToMenu(QMenu* open, QAction* next);

    HWND m_hWnd;
    QWidget* m_strip = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QToolButton* m_sysButton = nullptr;
    QWidget* m_client = nullptr;
};

// The system's multi-line edit control.
class EditWidget : public QPlainTextEdit {
    Q_OBJECT
public:
    EditWidget(HWND hWnd, QWidget* parent);
    HWND Handle() const { return m_hWnd; }
    // Default processing of keys and text that reached the edit control's procedure.
    void DefaultKeyPress(QKeyEvent* event);
    bool Uppercase() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    HWND m_hWnd;
};

class StaticWidget : public QLabel {
    Q_OBJECT
public:
    StaticWidget(HWND hWnd, QWidget* parent);
    void SetIconHandle(HICON icon);
};

class ButtonWidget : public QPushButton {
    Q_OBJECT
public:
    ButtonWidget(HWND hWnd, QWidget* parent);
    // The peer of a window of the button class, by its BS_* type: a push button, check box,
    // radio button or group box.
    static QWidget* Create(HWND hWnd, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    HWND m_hWnd;
};

// Translates a Qt key to a virtual-key code (0 when it has none); keys of the keypad have codes
// of their own (VK_NUMPAD0, VK_ADD...).
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers = {});
// A key message's lParam: repeat count 1, scan code, extended flag, Alt held, previous state
// (down before: an auto-repeat, and every release) and transition (release).
LPARAM KeyParam(const QKeyEvent& event, int vk, bool release);
// The Qt key of a virtual-key code (a keypad code gives the key without the keypad modifier).
int QtKeyOf(int virtualKey);

// Builds the drop handle for local files and sends WM_DROPFILES; false when the drop holds no
// local file.
bool DeliverDrop(HWND hWnd, const QMimeData* mime, QPoint clientPos);
bool AcceptsFileDrop(const QMimeData* mime);

} // namespace vardel::qt
