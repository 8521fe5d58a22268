// What a test does as the desktop and its user, on the program's (the calling) thread: handle
// pending events, deliver real Qt input events the way the window system delivers them (mouse
// events to the widget under the pointer or to the one holding the capture, keys to the focus
// widget and from there to its parents until one takes them), read the desktop's clipboard, and
// capture what a window shows. Qt-free, for tests of the platform and of modules.
#pragma once

#include "winapi/WinUser.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vardel::testing {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // row-major
    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t Rgb(int x, int y) const { return At(x, y) & 0xFFFFFF; }
    bool SavePng(const std::string& path) const;
};

enum class Modifiers : unsigned { None = 0, Shift = 1, Control = 2, Alt = 4 };
constexpr Modifiers operator|(Modifiers a, Modifiers b) {
    return static_cast<Modifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
enum class Button { Left, Right, Middle };

// Handles every event pending now; then, for `wait`, whatever comes (timers included). Last,
// it deletes what windows and timers destroyed since gave back to the desktop, as the desktop's
// loop would on its next turn.
void ProcessEvents(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
// What the window's client area shows on the screen now (its caret included).
Image CaptureClient(HWND hWnd);
// The whole window as it shows on the screen (a top-level window: menu bar and client).
Image CaptureWindow(HWND hWnd);

// Mouse input at a point of hWnd's client area. A press after a release of the same button at
// about the same place within the double-click time is the second click of a double click.
void MousePress(HWND hWnd, POINT at, Button button = Button::Left,
                Modifiers modifiers = Modifiers::None);
void MouseRelease(HWND hWnd, POINT at, Button button = Button::Left,
                  Modifiers modifiers = Modifiers::None);
// Moves the pointer to the point; `held` buttons are down during the move.
void MouseMove(HWND hWnd, POINT at, std::vector<Button> held = {},
               Modifiers modifiers = Modifiers::None);
void Click(HWND hWnd, POINT at, Button button = Button::Left,
           Modifiers modifiers = Modifiers::None);
void DoubleClick(HWND hWnd, POINT at, Modifiers modifiers = Modifiers::None);
// Press at `from`, moves in `steps` to `to`, release there.
void Drag(HWND hWnd, POINT from, POINT to, int steps = 4, Modifiers modifiers = Modifiers::None);
// A turn of the wheel over the point: `delta` in eighths of a degree (120 per notch).
void Wheel(HWND hWnd, POINT at, int delta, Modifiers modifiers = Modifiers::None);

// A key pressed and released (text: what the key types, if anything), to the focus widget,
// with the modifier keys pressed before it and released after it.
void Key(int virtualKey, Modifiers modifiers = Modifiers::None, const std::string& text = "");
// One key event alone (a modifier key's own events are the caller's).
void KeyDown(int virtualKey, Modifiers modifiers = Modifiers::None, const std::string& text = "",
             bool autoRepeat = false);
void KeyUp(int virtualKey, Modifiers modifiers = Modifiers::None);
// Text committed by the input method to the focus widget.
void InputMethodText(const std::string& utf8);

// The desktop's clipboard, as another program sees it.
std::string ClipboardText();
void SetClipboardText(const std::string& utf8);
// The window whose peer has the keyboard focus (null: none of ours).
HWND FocusedWindow();

} // namespace vardel::testing
