// Internal to the platform: virtual-key codes and key messages' lParam from Qt's keys.
#pragma once

#include "winapi/WinUser.h"

#include <Qt>

class QKeyEvent;

namespace vardel::qt {

// Translates a Qt key to a virtual-key code (0 when it has none); keys of the keypad have codes
// of their own (VK_NUMPAD0, VK_ADD...).
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers = {});
// A key message's lParam: repeat count 1, scan code, extended flag, Alt held, previous state
// (down before: an auto-repeat, and every release) and transition (release).
LPARAM KeyParam(const QKeyEvent& event, int vk, bool release);
// The Qt key of a virtual-key code (a keypad code gives the key without the keypad modifier).
int QtKeyOf(int virtualKey);

} // namespace vardel::qt
