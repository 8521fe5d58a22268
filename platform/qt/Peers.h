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
class QToolButton;

namespace vardel::qt {

// Sends a message from a Qt event handler. Nothing may unwind through Qt: the class library
// reports what its handlers throw; anything else that escapes is printed and dropped here.
LRESULT SendFromEvent(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The generic peer: a plain widget whose painting, sizing, keys, mouse and focus become
// messages to its window's procedure.
class WindowWidget : public QWidget {
    Q_OBJECT
public:
    WindowWidget(HWND hWnd, QWidget* parent);
    HWND Handle() const { return m_hWnd; }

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
    HWND m_hWnd;
};

// The frame that a child window with WS_EX_CLIENTEDGE gets: a sunken edge around its client.
class EdgeFrame : public QFrame {
    Q_OBJECT
public:
    explicit EdgeFrame(QWidget* parent);
};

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    HWND m_hWnd;
};

// Translates a Qt key to a virtual-key code (0 when it has none).
int VirtualKeyOf(int qtKey);

// Builds the drop handle for local files and sends WM_DROPFILES; false when the drop holds no
// local file.
bool DeliverDrop(HWND hWnd, const QMimeData* mime, QPoint clientPos);
bool AcceptsFileDrop(const QMimeData* mime);

} // namespace vardel::qt
