// Top-level windows: the menu bar with the system-menu button, the system menu and its
// default commands, closing, state changes and dropped files.
#include "qt/windows/TopLevelFrame.h"

#include "qt/gdi/Gdi.h"
#include "qt/session/ShellDrop.h"
#include "qt/windows/Geometry.h"
#include "qt/windows/MoveSizeLoop.h"
#include "qt/windows/Window.h"
#include "qt/windows/WindowWidget.h"
#include "winapi/MenuHandle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace vardel::qt {
namespace {

// Fills a Qt menu from a menu handle. Commands are sent to hWnd as `message` (WM_COMMAND for
// menu bars, WM_SYSCOMMAND for the system menu) after the pop-up has closed; with `message` 0
// nothing is sent (TrackPopupMenu's TPM_RETURNCMD: the chosen action's data is its id).
void FillMenu(QMenu* menu, HMENU handle, HWND hWnd, UINT message) {
    menu->clear();
    HMENU__* m = vardel::menus::Lookup(handle);
    if (!m)
        return;
    for (const auto& item : m->items) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(item.text.c_str());
        if (item.subMenu) {
            QMenu* sub = menu->addMenu(text.section('\t', 0, 0));
            HMENU subHandle = item.subMenu;
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subHandle, hWnd, message] {
                SendFromEvent(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(subHandle), 0);
                FillMenu(sub, subHandle, hWnd, message);
            });
            FillMenu(sub, subHandle, hWnd, message);
            continue;
        }
        QAction* action = menu->addAction(text.section('\t', 0, 0));
        if (text.contains('\t'))
            action->setShortcut(QKeySequence(text.section('\t', 1)));
        action->setShortcutContext(Qt::WidgetShortcut); // shown only; the window handles keys
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        action->setCheckable(item.flags & MF_CHECKED);
        action->setChecked(item.flags & MF_CHECKED);
        const UINT_PTR id = item.id;
        action->setData(QVariant::fromValue<qulonglong>(id));
        if (message == 0)
            continue;
        QObject::connect(action, &QAction::triggered, menu, [hWnd, message, id] {
            // Queued: the pop-up closes before the command runs, as on the original desktop.
            QMetaObject::invokeMethod(
                qApp,
                [hWnd, message, id] {
                    if (IsWindow(hWnd) && IsWindowEnabled(hWnd))
                        SendFromEvent(hWnd, message, static_cast<WPARAM>(id), 0);
                },
                Qt::QueuedConnection);
        });
    }
}

// Greys the system-menu commands that do not apply in the window's current state.
void UpdateSystemMenuState(HWND hWnd, HMENU sys) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w)
        return;
    const bool normal = !w->iconic && !w->zoomed;
    const bool sizable = (w->style & WS_THICKFRAME) != 0;
    EnableMenuItem(sys, SC_RESTORE, normal ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(sys, SC_MOVE, w->zoomed ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(sys, SC_SIZE, (normal && sizable) ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(sys, SC_MINIMIZE,
                   (!w->iconic && (w->style & WS_MINIMIZEBOX)) ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(sys, SC_MAXIMIZE,
                   (!w->zoomed && (w->style & WS_MAXIMIZEBOX)) ? MF_ENABLED : MF_GRAYED);
}

} // namespace

TopLevelFrame::TopLevelFrame(HWND hWnd, QWidget* ownerWidget)
    : QWidget(ownerWidget ? ownerWidget->window() : nullptr, ownerWidget ? Qt::Dialog : Qt::Window),
      m_hWnd(hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_strip = new QWidget(this);
    auto* stripLayout = new QHBoxLayout(m_strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    m_sysButton = new QToolButton(m_strip);
    m_sysButton->setAutoRaise(true);
    m_sysButton->setFocusPolicy(Qt::NoFocus);
    m_sysButton->setIconSize(QSize(16, 16));
    m_sysButton->setAccessibleName(QStringLiteral("系统菜单"));
    connect(m_sysButton, &QToolButton::clicked, this, [this] { ShowSystemMenuAtButton(); });
    m_menuBar = new QMenuBar(m_strip);
    m_menuBar->setNativeMenuBar(false);
    stripLayout->addWidget(m_sysButton);
    stripLayout->addWidget(m_menuBar, 1);
    layout->addWidget(m_strip);
    m_strip->hide();

    m_menuBar->installEventFilter(this);
    if (w && (w->style & WS_SYSMENU)) {
        // Under a window manager Alt+Space opens the manager's own window menu and never
        // reaches us; the menu bar's keyboard mode leads to the system menu as well (MenuKey,
        // eventFilter).
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this] { ShowSystemMenu(mapToGlobal(QPoint(0, MenuBarHeight()))); });
    }
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] { MenuKey(); });
    Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (w && (w->style & WS_SYSMENU))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (w && (w->style & WS_MINIMIZEBOX))
        flags |= Qt::WindowMinimizeButtonHint;
    if (w && (w->style & WS_MAXIMIZEBOX))
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setAcceptDrops(w && (w->exStyle & WS_EX_ACCEPTFILES));
}

void TopLevelFrame::SetClient(QWidget* client) {
    m_client = client;
    static_cast<QVBoxLayout*>(layout())->addWidget(client, 1);
}

int TopLevelFrame::StandardMenuBarHeight() {
    static const int height = [] {
        QWidget strip;
        auto* layout = new QHBoxLayout(&strip);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QMenuBar(&strip);
        bar->setNativeMenuBar(false);
        bar->addMenu(QStringLiteral("M"));
        auto* button = new QToolButton(&strip);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        layout->addWidget(button);
        layout->addWidget(bar, 1);
        return strip.sizeHint().height();
    }();
    return height;
}

int TopLevelFrame::MenuBarHeight() const {
    return m_strip->isHidden() ? 0 : m_strip->sizeHint().height();
}

void TopLevelFrame::RebuildMenuBar() {
    Window* w = WindowTable::Instance().Get(m_hWnd);
    m_menuBar->clear();
    HMENU__* m = w ? vardel::menus::Lookup(w->menu) : nullptr;
    if (!m) {
        m_strip->hide();
        return;
    }
    for (const auto& item : m->items) {
        const QString text = QString::fromUtf8(item.text.c_str());
        if (item.subMenu) {
            QMenu* sub = m_menuBar->addMenu(text);
            sub->installEventFilter(this);
            HMENU subHandle = item.subMenu;
            HWND hWnd = m_hWnd;
            connect(sub, &QMenu::aboutToShow, sub, [sub, subHandle, hWnd] {
                SendFromEvent(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(subHandle), 0);
                FillMenu(sub, subHandle, hWnd, WM_COMMAND);
            });
            FillMenu(sub, subHandle, m_hWnd, WM_COMMAND);
        } else if (!(item.flags & MF_SEPARATOR)) {
            QAction* action = m_menuBar->addAction(text);
            const UINT_PTR id = item.id;
            HWND hWnd = m_hWnd;
            connect(action, &QAction::triggered, this,
                    [hWnd, id] { SendFromEvent(hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0); });
        }
    }
    m_strip->show();
}

void TopLevelFrame::UpdateIcon() {
    Window* w = WindowTable::Instance().Get(m_hWnd);
    if (!w)
        return;
    const QIcon big = ToQIcon(w->bigIcon);
    const QIcon small = ToQIcon(w->smallIcon ? w->smallIcon : w->bigIcon);
    setWindowIcon(big.isNull() ? small : big);
    m_sysButton->setIcon(small);
}

void TopLevelFrame::ShowSystemMenu(QPoint globalPos) {
    Window* w = WindowTable::Instance().Get(m_hWnd);
    if (!w || !w->enabled)
        return;
    HMENU sys = GetSystemMenu(m_hWnd, FALSE);
    UpdateSystemMenuState(m_hWnd, sys);
    SendFromEvent(m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sys), MAKELPARAM(0, 1));
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("vardel_system_menu"));
    menu.installEventFilter(this);
    FillMenu(&menu, sys, m_hWnd, WM_SYSCOMMAND);
    menu.exec(globalPos);
}

QList<QAction*> TopLevelFrame::BarMenus() const {
    QList<QAction*> out;
    if (m_strip->isHidden())
        return out;
    for (QAction* a : m_menuBar->actions())
        if (a->menu() && a->isVisible() && a->isEnabled())
            out.push_back(a);
    return out;
}

void TopLevelFrame::MenuKey() {
    Window* w = WindowTable::Instance().Get(m_hWnd);
    if (!w || !w->enabled)
        return;
    if (!BarMenus().isEmpty()) {
        // The menu bar keeps its keyboard mode to itself and enters and leaves it on Alt
        // pressed and released alone; F10 makes that gesture on the window (not on the
        // focused control, which must not see keys that were never pressed).
        QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(this, &altDown);
        QApplication::sendEvent(this, &altUp);
    } else if (w->style & WS_SYSMENU) {
        ShowSystemMenuAtButton();
    }
}

void TopLevelFrame::MoveToMenu(QMenu* open, QAction* next) {
    // Esc is how a user leaves a pop-up and the menu bar: both then restore the keyboard focus
    // to the control that had it before the menu opened.
    if (open) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(open, &esc);
    }
    if (m_menuBar->hasFocus()) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(m_menuBar, &esc);
    }
    QPointer<QAction> target = next;
    const bool system = next == nullptr;
    QMetaObject::invokeMethod(
        this,
        [this, target, system] {
            if (system)
                ShowSystemMenuAtButton();
            else if (target)
                m_menuBar->setActiveAction(target);
        },
        Qt::QueuedConnection);
}

bool TopLevelFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool left = key->key() == Qt::Key_Left;
    const bool right = key->key() == Qt::Key_Right;
    if ((!left && !right) || key->modifiers() != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    Window* w = WindowTable::Instance().Get(m_hWnd);
    const bool hasSystemMenu = w && (w->style & WS_SYSMENU);
    const QList<QAction*> menus = BarMenus();
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu && menu->objectName() == QStringLiteral("vardel_system_menu")) {
        QAction* active = menu->activeAction();
        if (menus.isEmpty() || (right && active && active->menu()))
            return false; // Right opens the entry's own sub-menu
        MoveToMenu(menu, left ? menus.last() : menus.first());
        return true;
    }
    if (!left || !hasSystemMenu || menus.isEmpty())
        return QWidget::eventFilter(watched, event);
    if (menu && menu->menuAction() == menus.first()) {
        // The first menu's pop-up (an open sub-menu would have the keys): Left here would
        // wrap round to the last menu.
        MoveToMenu(menu, nullptr);
        return true;
    }
    if (watched == m_menuBar && m_menuBar->activeAction() == menus.first()) {
        MoveToMenu(nullptr, nullptr);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TopLevelFrame::ShowSystemMenuAtButton() {
    ShowSystemMenu(m_sysButton->mapToGlobal(QPoint(0, m_sysButton->height())));
}

void TopLevelFrame::closeEvent(QCloseEvent* event) {
    // The desktop's close button is the system menu's Close; the window decides.
    event->ignore();
    Window* w = WindowTable::Instance().Get(m_hWnd);
    if (w && w->enabled)
        SendFromEvent(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TopLevelFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates s = windowState();
        NoteWindowState(m_hWnd, s & Qt::WindowMinimized, s & Qt::WindowMaximized);
    }
    // The desktop made the window active or took that away: WM_ACTIVATE, as the system sends
    // it (the other window is not known here, so lParam is 0). A modal box of the window's
    // own takes the activation too, and gives it back when it closes.
    if (event->type() == QEvent::ActivationChange)
        SendFromEvent(m_hWnd, WM_ACTIVATE,
                      MAKEWPARAM(isActiveWindow() ? WA_ACTIVE : WA_INACTIVE,
                                 (windowState() & Qt::WindowMinimized) ? 1 : 0),
                      0);
    QWidget::changeEvent(event);
}

void TopLevelFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (AcceptsFileDrop(event->mimeData()))
        event->acceptProposedAction();
}

void TopLevelFrame::dropEvent(QDropEvent* event) {
    const QPoint pos = m_client ? m_client->mapFrom(this, event->position().toPoint()) : QPoint();
    if (DeliverDrop(m_hWnd, event->mimeData(), pos))
        event->acceptProposedAction();
}

void DefaultSysCommand(HWND hWnd, UINT command) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->widget || w->IsChild())
        return;
    QWidget* widget = w->widget;
    switch (command) {
    case SC_RESTORE:
        ShowWindow(hWnd, SW_RESTORE);
        break;
    case SC_MINIMIZE:
        if (w->style & WS_MINIMIZEBOX)
            ShowWindow(hWnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        if (w->style & WS_MAXIMIZEBOX)
            ShowWindow(hWnd, SW_MAXIMIZE);
        break;
    case SC_MOVE:
        if (!w->zoomed && !w->iconic)
            MoveSizeLoop::Run(*widget, MoveSizeLoop::Mode::Move);
        break;
    case SC_SIZE:
        if (!w->zoomed && !w->iconic && (w->style & WS_THICKFRAME))
            MoveSizeLoop::Run(*widget, MoveSizeLoop::Mode::Size);
        break;
    case SC_CLOSE:
        SendMessageA(hWnd, WM_CLOSE, 0, 0);
        break;
    case SC_KEYMENU:
        if (auto* frame = qobject_cast<TopLevelFrame*>(widget))
            frame->ShowSystemMenuAtButton();
        break;
    default:
        break;
    }
}

} // namespace vardel::qt

using namespace vardel::qt;

HMENU GetMenu(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return (w && w->IsTopLevel()) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hWnd, HMENU menu) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || w->IsChild())
        return FALSE;
    w->menu = menu;
    return DrawMenuBar(hWnd);
}

BOOL DrawMenuBar(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    auto* frame = w ? qobject_cast<TopLevelFrame*>(w->widget.data()) : nullptr;
    if (!frame)
        return FALSE;
    frame->RebuildMenuBar();
    return TRUE;
}

HMENU GetSystemMenu(HWND hWnd, BOOL revert) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || w->IsChild() || !(w->style & WS_SYSMENU))
        return nullptr;
    if (revert) {
        if (w->systemMenu)
            DestroyMenu(w->systemMenu);
        w->systemMenu = nullptr;
        return nullptr;
    }
    if (!w->systemMenu) {
        HMENU m = CreatePopupMenu();
        AppendMenuA(m, MF_STRING, SC_RESTORE, "还原(&R)");
        AppendMenuA(m, MF_STRING, SC_MOVE, "移动(&M)");
        AppendMenuA(m, MF_STRING, SC_SIZE, "大小(&S)");
        AppendMenuA(m, MF_STRING, SC_MINIMIZE, "最小化(&N)");
        AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
        AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m, MF_STRING, SC_CLOSE, "关闭(&C)\tAlt+F4");
        w->systemMenu = m;
    }
    return w->systemMenu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hWnd, const RECT*) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !vardel::menus::Lookup(menu))
        return FALSE;
    QMenu qmenu(w->widget);
    // TPM_RETURNCMD: the chosen item's id is the answer (0 when none was), and no WM_COMMAND
    // is sent; else the command is sent as from a menu bar.
    const bool returnCommand = (flags & TPM_RETURNCMD) != 0;
    FillMenu(&qmenu, menu, hWnd, returnCommand ? 0 : WM_COMMAND);
    QAction* chosen = qmenu.exec(QPoint(x, y));
    if (!returnCommand)
        return TRUE;
    return chosen ? static_cast<BOOL>(chosen->data().toULongLong()) : 0;
}
