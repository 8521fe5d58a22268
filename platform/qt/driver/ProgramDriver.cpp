#include "testing/ProgramDriver.h"

#include "afx/CWinApp.h"
#include "main/ProgramEntry.h"
#include "qt/dialogs/FileDialogRegistry.h"
#include "qt/dialogs/MessageBoxRegistry.h"
#include "qt/driver/TestModifiers.h"
#include "qt/gdi/Gdi.h"
#include "qt/session/Application.h"
#include "qt/session/KeyCodes.h"
#include "qt/windows/TopLevelFrame.h"
#include "qt/windows/Window.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/WinBase.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace vardel::testing {
namespace {

using namespace vardel::qt;

QWidget* FrameOf(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    while (w && w->IsChild())
        w = WindowTable::Instance().Get(w->parent);
    return w ? w->widget.data() : nullptr;
}

// Where keys for a window go, as the desktop routes them: an open pop-up menu holds the
// keyboard; otherwise the focused widget inside its top-level window, else its client.
QWidget* KeyTarget(HWND hWnd) {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget* frame = FrameOf(hWnd);
    QWidget* focus = QApplication::focusWidget();
    if (frame && focus && focus->window() == frame->window())
        return focus;
    Window* w = WindowTable::Instance().Get(hWnd);
    return w ? w->client.data() : nullptr;
}

void SendKey(QWidget* target, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
    QApplication::sendEvent(target, &release);
}

template <class Pred> bool WaitUntil(std::chrono::milliseconds timeout, Pred pred) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pred();
}

MessageBoxSeen ToSeen(const MessageBoxRecord& r) {
    return {r.hWnd, r.caption, r.text, r.type, r.owner};
}

} // namespace

int ProgramDriver::RunWith(const Script& script, std::span<const std::byte> executableResources) {
    EnsureApplication();
    vardel::modules::SetExecutableResources(executableResources);
    vardel::modules::SetSearchFolders(vardel::modules::ExecutableFolder(), "");
    ProgramDriver driver;
    std::atomic<bool> done{false};
    std::atomic<bool> ended{false};
    std::thread scriptThread([&] {
        script(driver);
        // The program may be asking about unsaved changes that the script never meant to keep.
        const auto waitForEnd = [&] {
            return WaitUntil(kTimeout, [&] {
                if (ended)
                    return true;
                const auto boxes = driver.OpenMessageBoxes();
                if (!boxes.empty() && (boxes.back().type & MB_TYPEMASK) == MB_YESNOCANCEL)
                    driver.AnswerMessageBox(IDNO);
                return false;
            });
        };
        // A script that stopped early (a failed ASSERT before its CloseAll) left the program
        // running: close it, so that the test fails instead of waiting forever.
        if (!waitForEnd()) {
            driver.CloseAll();
            waitForEnd();
        }
        done = true;
    });
    char args[] = "";
    const int result = AfxWinMain(::GetModuleHandleA(nullptr), nullptr, args, SW_SHOWDEFAULT);
    ended = true;
    // The script may still be asking questions about the ended program.
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    scriptThread.join();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr,
                                       QEvent::DeferredDelete); // destroyed windows' widgets
    return result;
}

void ProgramDriver::OnGui(const std::function<void()>& fn) {
    QMetaObject::invokeMethod(qApp, fn, Qt::BlockingQueuedConnection);
}

void ProgramDriver::Post(const std::function<void()>& fn) {
    QMetaObject::invokeMethod(qApp, fn, Qt::QueuedConnection);
    Settle();
}

void ProgramDriver::Settle() {
    OnGui([] {});
    OnGui([] { QApplication::processEvents(); });
}

HWND ProgramDriver::WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    WaitUntil(timeout, [&] {
        found = Query<HWND>([&]() -> HWND {
            for (HWND h : WindowTable::Instance().All()) {
                Window* w = WindowTable::Instance().Get(h);
                if (w->IsTopLevel() && w->text == caption && w->widget && w->widget->isVisible())
                    return h;
            }
            return nullptr;
        });
        return found != nullptr;
    });
    return found;
}

std::vector<MessageBoxSeen> ProgramDriver::OpenMessageBoxes() {
    return Query<std::vector<MessageBoxSeen>>([] {
        std::vector<MessageBoxSeen> out;
        for (const auto& r : vardel::qt::OpenMessageBoxes())
            out.push_back(ToSeen(r));
        return out;
    });
}

MessageBoxSeen ProgramDriver::WaitForMessageBox(std::chrono::milliseconds timeout) {
    MessageBoxSeen seen;
    WaitUntil(timeout, [&] {
        auto boxes = OpenMessageBoxes();
        if (boxes.empty())
            return false;
        seen = boxes.back();
        return true;
    });
    return seen;
}

void ProgramDriver::AnswerMessageBox(int id) {
    Post([id] {
        auto& boxes = vardel::qt::OpenMessageBoxes();
        if (boxes.empty())
            return;
        Window* button = WindowTable::Instance().Get(GetDlgItem(boxes.back().hWnd, id));
        if (auto* b = button ? qobject_cast<QPushButton*>(button->widget.data()) : nullptr)
            b->click();
    });
}

void ProgramDriver::PressKey(HWND hWnd, int virtualKey, Modifiers modifiers) {
    Post([=] {
        const int key = QtKeyOf(virtualKey);
        QString text;
        if (virtualKey == VK_RETURN)
            text = QStringLiteral("\r");
        else if (virtualKey == VK_ESCAPE)
            text = QString(QChar(27));
        else if (virtualKey == VK_SPACE)
            text = QStringLiteral(" ");
        else if (virtualKey >= 'A' && virtualKey <= 'Z' && modifiers == Modifiers::None)
            text = QString(QChar(virtualKey - 'A' + 'a'));
        SendKey(KeyTarget(hWnd), key, ToQtModifiers(modifiers), text);
    });
}

void ProgramDriver::TypeText(HWND hWnd, const std::string& utf8) {
    Post([=] {
        for (const QChar ch : QString::fromStdString(utf8)) {
            int key = 0;
            const QChar upper = ch.toUpper();
            if (upper >= 'A' && upper <= 'Z')
                key = Qt::Key_A + (upper.unicode() - 'A');
            else if (ch >= '0' && ch <= '9')
                key = Qt::Key_0 + (ch.unicode() - '0');
            else if (ch == ' ')
                key = Qt::Key_Space;
            else if (ch == '\n')
                key = Qt::Key_Return;
            SendKey(KeyTarget(hWnd), key, Qt::NoModifier,
                    ch == '\n' ? QStringLiteral("\r") : QString(ch));
        }
    });
}

void ProgramDriver::SetClipboardText(const std::string& utf8) {
    OnGui([&] { QApplication::clipboard()->setText(QString::fromStdString(utf8)); });
}

void ProgramDriver::Click(HWND hWnd, int x, int y) {
    Post([=] {
        Window* w = WindowTable::Instance().Get(hWnd);
        QWidget* target = w ? w->client.data() : nullptr;
        if (!target)
            return;
        const QPointF local(x, y);
        const QPointF global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    });
}

void ProgramDriver::MouseMove(HWND hWnd, POINT at, std::vector<Button> held) {
    Post([=] { vardel::testing::MouseMove(hWnd, at, held); });
}

// Each event is a Post of its own: a step handles events while it runs, in which a Settle of the
// whole drag would return halfway through it.
void ProgramDriver::Drag(HWND hWnd, POINT from, POINT to, int steps) {
    Post([=] { vardel::testing::MousePress(hWnd, from); });
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        const POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        Post([=] { vardel::testing::MouseMove(hWnd, p, {Button::Left}); });
    }
    Post([=] { vardel::testing::MouseRelease(hWnd, to); });
}

void ProgramDriver::Wheel(HWND hWnd, POINT at, int delta, Modifiers modifiers) {
    Post([=] { vardel::testing::Wheel(hWnd, at, delta, modifiers); });
}

std::vector<MenuItemSeen> ProgramDriver::MenuItems(HWND hWnd, const std::string& popup) {
    return Query<std::vector<MenuItemSeen>>([&] {
        std::vector<MenuItemSeen> out;
        auto* frame = qobject_cast<TopLevelFrame*>(FrameOf(hWnd));
        if (!frame)
            return out;
        for (QAction* a : frame->MenuBar()->actions()) {
            if (!a->menu() || a->text() != QString::fromStdString(popup))
                continue;
            emit a->menu()->aboutToShow(); // updates and fills it as opening it would
            for (QAction* item : a->menu()->actions()) {
                MenuItemSeen seen;
                if (!item->isSeparator()) {
                    seen.text = item->text().toStdString();
                    seen.shortcut = item->shortcut().toString().toStdString();
                    seen.enabled = item->isEnabled();
                    seen.checked = item->isChecked();
                }
                out.push_back(seen);
            }
        }
        return out;
    });
}

void ProgramDriver::ChooseMenuItem(HWND hWnd, const std::vector<std::string>& path) {
    QAction* action = Query<QAction*>([&]() -> QAction* {
        auto* frame = qobject_cast<TopLevelFrame*>(FrameOf(hWnd));
        if (!frame || path.empty())
            return nullptr;
        QList<QAction*> actions = frame->MenuBar()->actions();
        QAction* found = nullptr;
        for (const auto& text : path) {
            found = nullptr;
            for (QAction* a : actions)
                if (a->text() == QString::fromStdString(text))
                    found = a;
            if (!found)
                return nullptr;
            if (found->menu()) {
                emit found->menu()->aboutToShow(); // fills it as opening it would
                actions = found->menu()->actions();
            }
        }
        return found;
    });
    if (action)
        Post([action] { action->trigger(); });
}

namespace {
// Clicks the system-menu button and waits until the pop-up is open.
void OpenSystemMenu(ProgramDriver& d, HWND hWnd) {
    d.Post([hWnd] {
        if (auto* frame = qobject_cast<TopLevelFrame*>(FrameOf(hWnd)))
            frame->SystemMenuButton()->click();
    });
    WaitUntil(ProgramDriver::kTimeout, [&] {
        return d.Query<bool>(
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; });
    });
}
} // namespace

void ProgramDriver::ChooseSystemMenuItem(HWND hWnd, const std::string& text) {
    OpenSystemMenu(*this, hWnd);
    Post([text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromStdString(text))
                chosen = a;
        menu->close();
        if (chosen && chosen->isEnabled())
            chosen->trigger();
    });
}

std::vector<std::string> ProgramDriver::OpenMenuTexts() {
    return Query<std::vector<std::string>>([] {
        std::vector<std::string> texts;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            for (QAction* a : menu->actions())
                texts.push_back(a->isSeparator() ? std::string() : a->text().toStdString());
        return texts;
    });
}

std::vector<std::string> ProgramDriver::SystemMenuTexts(HWND hWnd) {
    OpenSystemMenu(*this, hWnd);
    std::vector<std::string> texts;
    OnGui([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            texts.push_back(a->isSeparator() ? std::string() : a->text().toStdString());
    });
    Post([] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            menu->close();
    });
    return texts;
}

namespace {
std::vector<std::string> FileDialogTexts(const QFileDialog& dlg) {
    std::vector<std::string> texts;
    auto add = [&](const QString& text) {
        if (!text.isEmpty())
            texts.push_back(text.toStdString());
    };
    add(dlg.windowTitle());
    for (const QLabel* label : dlg.findChildren<QLabel*>())
        add(label->text());
    for (const QAbstractButton* button : dlg.findChildren<QAbstractButton*>()) {
        add(button->text());
        add(button->toolTip());
    }
    for (const QAction* action : dlg.findChildren<QAction*>())
        add(action->text());
    if (const auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i)
            add(types->itemText(i));
    if (const auto* list = dlg.findChild<QAbstractItemView*>(QStringLiteral("treeView"))) {
        const QAbstractItemModel* model = list->model();
        const QModelIndex root = list->rootIndex();
        for (int c = 0; c < model->columnCount(root); ++c)
            add(model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model->rowCount(root); ++r)
            for (int c = 1; c < model->columnCount(root); ++c) // column 0 is the name
                add(model->index(r, c, root).data().toString());
    }
    if (const auto* places = dlg.findChild<QAbstractItemView*>(QStringLiteral("sidebar"))) {
        const QAbstractItemModel* model = places->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex place = model->index(r, 0);
            if (place.data(Qt::UserRole + 1).toUrl().toLocalFile().isEmpty()) // not a folder
                add(place.data().toString());
        }
    }
    return texts;
}
} // namespace

FileDialogSeen ProgramDriver::WaitForFileDialog(std::chrono::milliseconds timeout) {
    FileDialogSeen seen;
    WaitUntil(timeout, [&] {
        return Query<bool>([&] {
            auto& dialogs = vardel::qt::OpenFileDialogs();
            if (dialogs.empty() || !dialogs.back()->isVisible())
                return false;
            QFileDialog* dlg = dialogs.back();
            seen.open = true;
            seen.save = dlg->acceptMode() == QFileDialog::AcceptSave;
            seen.title = dlg->windowTitle().toStdString();
            Window* owner = WindowOfWidget(dlg->parentWidget());
            seen.owner = owner ? owner->handle : nullptr;
            seen.resizable = dlg->minimumSize() != dlg->maximumSize();
            for (const QString& f : dlg->nameFilters())
                seen.filters.push_back(f.toStdString());
            seen.directory = dlg->directory().absolutePath().toStdString();
            seen.texts = FileDialogTexts(*dlg);
            return true;
        });
    });
    return seen;
}

void ProgramDriver::AnswerFileDialog(const std::string& name) {
    Post([name] {
        auto& dialogs = vardel::qt::OpenFileDialogs();
        if (dialogs.empty())
            return;
        QFileDialog* dlg = dialogs.back();
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return;
        // Typed into the name field key by key, then Enter, as a user would.
        edit->setFocus();
        edit->clear();
        for (const QChar ch : QString::fromStdString(name))
            SendKey(edit, 0, Qt::NoModifier, QString(ch));
        SendKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
}

void ProgramDriver::CancelFileDialog() {
    Post([] {
        auto& dialogs = vardel::qt::OpenFileDialogs();
        if (!dialogs.empty())
            dialogs.back()->reject();
    });
}

void ProgramDriver::DropFiles(HWND hWnd, const std::vector<std::string>& paths, POINT at) {
    Post([=] {
        Window* w = WindowTable::Instance().Get(hWnd);
        if (!w || !w->client)
            return;
        QWidget* top = w->widget->window();
        const QPoint inTop = w->client->mapTo(top, QPoint(at.x, at.y));
        QWidget* target = top->childAt(inTop);
        if (!target)
            target = top;
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        if (!target)
            return;
        QMimeData mime;
        QList<QUrl> urls;
        for (const auto& p : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(p));
        mime.setUrls(urls);
        const QPointF pos = target->mapFrom(top, inTop);
        QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return;
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    });
}

void ProgramDriver::SwitchAwayAndBack(HWND hWnd) {
    auto other = std::make_shared<QWidget*>(nullptr);
    OnGui([other] {
        *other = new QWidget; // another program's window, in front
        (*other)->setWindowTitle("another program");
        (*other)->resize(200, 100);
        (*other)->show();
        (*other)->activateWindow();
    });
    Settle();
    // The window may ask something once it is active again: the script goes on meanwhile.
    Post([other, hWnd] {
        (*other)->close();
        delete *other;
        if (QWidget* frame = FrameOf(hWnd))
            frame->activateWindow();
    });
}

void ProgramDriver::CloseWindow(HWND hWnd) {
    Post([hWnd] {
        if (QWidget* frame = FrameOf(hWnd))
            frame->close();
    });
}

void ProgramDriver::CloseAll() {
    for (int round = 0; round < 20; ++round) {
        if (const auto boxes = OpenMessageBoxes(); !boxes.empty()) {
            // A question about unsaved changes is answered No: a test keeps no file it did not
            // save itself.
            const bool question = (boxes.back().type & MB_TYPEMASK) == MB_YESNOCANCEL;
            AnswerMessageBox(question ? IDNO : IDOK);
            continue;
        }
        HWND top = Query<HWND>([]() -> HWND {
            HWND newest = nullptr;
            for (HWND h : WindowTable::Instance().All())
                if (WindowTable::Instance().Get(h)->IsTopLevel())
                    newest = h;
            return newest;
        });
        if (!top)
            return;
        CloseWindow(top);
    }
}

std::vector<POINT> ProgramDriver::DrawnIcons(HWND hWnd) {
    return Query<std::vector<POINT>>([hWnd] {
        std::vector<POINT> out;
        for (const auto& d : IconDrawLog())
            if (d.hWnd == hWnd)
                out.push_back(POINT{d.x, d.y});
        return out;
    });
}

bool ProgramDriver::IsResizable(HWND hWnd) {
    return Query<bool>([hWnd] {
        QWidget* frame = FrameOf(hWnd);
        return frame && frame->minimumSize() != frame->maximumSize();
    });
}

Image ProgramDriver::Capture(HWND hWnd) {
    Image out;
    OnGui([&] {
        Window* w = WindowTable::Instance().Get(hWnd);
        if (!w || !w->widget)
            return;
        const QImage img = w->widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        out.width = img.width();
        out.height = img.height();
        out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.argb[static_cast<std::size_t>(y) * out.width + x] = img.pixel(x, y);
    });
    return out;
}

} // namespace vardel::testing
