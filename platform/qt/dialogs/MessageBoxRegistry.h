// Internal to the platform: the message boxes that are open, newest last.
#pragma once

#include "winapi/WinUser.h"

#include <string>
#include <vector>

namespace vardel::qt {

struct MessageBoxRecord {
    HWND hWnd = nullptr;
    std::string caption;
    std::string text;
    UINT type = 0;
    HWND owner = nullptr;
};

std::vector<MessageBoxRecord>& OpenMessageBoxes();
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

} // namespace vardel::qt
