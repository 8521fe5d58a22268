// The editor control in a host window whose notification handler refreshes the control's margin,
// as the program's main window does, set up with Init(12, "Fixedsys"). Needs "SciLexer.dll"
// beside the benchmark; ends the process when it is missing.
#pragma once

#include "editctrl/CodeEditCtrl.h"

#include <memory>

namespace vardel::bench {

class ControlHost {
public:
    enum class Visibility { Hidden, Shown };
    // The control's size in pixels; a shown host has its events processed once.
    ControlHost(int width, int height, Visibility visibility);
    ~ControlHost();
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return m_ctrl->SendMessage(msg, w, l); }
    void Key(int vk) { Send(WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }
    // Paints what is invalid now, synchronously.
    void Paint();
    void FullRepaint();
    CCodeEditCtrl& Ctrl() { return *m_ctrl; }

private:
    HWND m_host = nullptr;
    std::unique_ptr<CCodeEditCtrl> m_ctrl;
};

} // namespace vardel::bench
