// Internal to the platform: the peer of a top-level window (menu bar, system menu, client), and
// the default processing of WM_SYSCOMMAND.
#pragma once

#include "qt/windows/Window.h"

#include <QList>
#include <QWidget>

class QAction;
class QMenu;
class QMenuBar;
class QToolButton;

namespace vardel::qt {

// Default processing of WM_SYSCOMMAND: restore, move, size, minimise, maximise, close.
void DefaultSysCommand(HWND hWnd, UINT command);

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

} // namespace vardel::qt
