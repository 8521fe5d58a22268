// The keyboard state as of the message being handled (GetKeyState), the mouse cursor
// (LoadCursor, SetCursor) and the input settings of the desktop.
#include "qt/session/Input.h"

#include "qt/session/KeyCodes.h"
#include "qt/windows/Window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <array>

namespace vardel::qt {
namespace {

// Down keys by virtual-key code, as the input events so far left them.
std::array<bool, 256>& Keys() {
    static std::array<bool, 256> keys{};
    return keys;
}

void NoteModifiers(Qt::KeyboardModifiers mods, int exceptVk) {
    auto& keys = Keys();
    if (exceptVk != VK_SHIFT)
        keys[VK_SHIFT] = mods & Qt::ShiftModifier;
    if (exceptVk != VK_CONTROL)
        keys[VK_CONTROL] = mods & Qt::ControlModifier;
    if (exceptVk != VK_MENU)
        keys[VK_MENU] = mods & Qt::AltModifier;
}

QPointer<QWidget>& CursorWidget() {
    static QPointer<QWidget> widget;
    return widget;
}

// The system's cursors: handles that stand for Qt's cursor shapes.
struct SystemCursor {
    WORD id;
    Qt::CursorShape shape;
};
constexpr SystemCursor kCursors[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},
};
constexpr std::size_t kCursorCount = std::size(kCursors);

// Distinct addresses for the handles; never dereferenced as icons.
std::array<char, kCursorCount>& CursorHandles() {
    static std::array<char, kCursorCount> handles{};
    return handles;
}

const SystemCursor* CursorOf(HCURSOR h) {
    auto& handles = CursorHandles();
    const char* p = reinterpret_cast<const char*>(h);
    if (p < handles.data() || p >= handles.data() + handles.size())
        return nullptr;
    return &kCursors[static_cast<std::size_t>(p - handles.data())];
}

HCURSOR& CurrentCursor() {
    static HCURSOR current = nullptr;
    return current;
}

} // namespace

void NoteInputState(const QEvent* event) {
    auto& keys = Keys();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const int vk = VirtualKeyOf(key->key(), key->modifiers());
        if (vk > 0 && vk < 256)
            keys[static_cast<std::size_t>(vk)] = event->type() == QEvent::KeyPress;
        NoteModifiers(key->modifiers(), vk);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        keys[VK_LBUTTON] = mouse->buttons() & Qt::LeftButton;
        keys[VK_RBUTTON] = mouse->buttons() & Qt::RightButton;
        keys[VK_MBUTTON] = mouse->buttons() & Qt::MiddleButton;
        NoteModifiers(mouse->modifiers(), 0);
        break;
    }
    case QEvent::Wheel:
        NoteModifiers(static_cast<const QInputEvent*>(event)->modifiers(), 0);
        break;
    default:
        break;
    }
}

void NoteCursorWidget(QWidget* widget) {
    CursorWidget() = widget;
}

} // namespace vardel::qt

using namespace vardel::qt;

SHORT GetKeyState(int virtKey) {
    if (virtKey <= 0 || virtKey >= 256)
        return 0;
    return Keys()[static_cast<std::size_t>(virtKey)] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int virtKey) {
    // What the desktop says now, for the modifiers it reports; the event state for the rest.
    Qt::KeyboardModifiers mods;
    if (QGuiApplication::instance())
        mods = QGuiApplication::queryKeyboardModifiers();
    bool down = GetKeyState(virtKey) != 0;
    if (virtKey == VK_SHIFT)
        down = down || (mods & Qt::ShiftModifier);
    else if (virtKey == VK_CONTROL)
        down = down || (mods & Qt::ControlModifier);
    else if (virtKey == VK_MENU)
        down = down || (mods & Qt::AltModifier);
    return down ? static_cast<SHORT>(0x8000) : 0;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance || !IS_INTRESOURCE(name))
        return nullptr; // cursors from resources are not supported
    const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    for (std::size_t i = 0; i < kCursorCount; ++i)
        if (kCursors[i].id == id)
            return reinterpret_cast<HCURSOR>(&CursorHandles()[i]);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = CurrentCursor();
    CurrentCursor() = cursor;
    QWidget* target = CursorWidget();
    if (!target) {
        Window* capture = WindowTable::Instance().Get(GetCapture());
        target = capture ? capture->client.data() : nullptr;
    }
    // A pointer that has not moved since our window appeared under it (a user of the keyboard)
    // named no widget yet: the cursor goes to the one under it now.
    if (!target && QGuiApplication::instance())
        target = QApplication::widgetAt(QCursor::pos());
    if (target) {
        const SystemCursor* c = CursorOf(cursor);
        const Qt::CursorShape shape = c ? c->shape : (cursor ? Qt::ArrowCursor : Qt::BlankCursor);
        target->setCursor(shape);
        // The wait cursor comes before work that keeps the message loop from running: it must
        // reach the screen now, not when the loop next sends what is queued for the display.
        if (shape == Qt::WaitCursor && previous != cursor)
            QGuiApplication::sync();
    }
    return previous;
}

HCURSOR GetCursor() {
    return CurrentCursor();
}

BOOL SystemParametersInfoA(UINT action, UINT, PVOID param, UINT) {
    switch (action) {
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS:
        if (!param)
            return FALSE;
        *static_cast<UINT*>(param) = 3;
        return TRUE;
    default:
        return FALSE;
    }
}
