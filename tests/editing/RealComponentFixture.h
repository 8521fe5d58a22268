// Tests against the real editing component: the module "SciLexer.dll" that the build puts
// beside this test, loaded from disk by the control as the program loads it. The host window
// records every notification together with what the component answered when asked from inside
// the handler.
#pragma once

#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SeenNotification {
    ComponentNotification n;
    // What the component answered inside the handler.
    LRESULT length = 0;
    LRESULT lines = 0;
    LRESULT caret = 0;
    std::string text;
};

class RealComponent : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return m_ctrl->GetSafeHwnd(); }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) const {
        return ::SendMessageA(Hwnd(), msg, w, l);
    }
    LRESULT SendText(UINT msg, WPARAM w, const char* text) const {
        return Send(msg, w, reinterpret_cast<LPARAM>(text));
    }
    // The whole document through SCI_GETTEXT.
    std::string Text() const;
    // Replaces the document with these bytes, at the save point, without undo history.
    void Load(const std::string& bytes);
    std::vector<SeenNotification> Seen(UINT code) const;

    HWND m_host = nullptr;
    std::unique_ptr<CCodeEditCtrl> m_ctrl;
    std::vector<SeenNotification> m_seen;
    // Called inside the host's WM_NOTIFY handler, after the notification was recorded.
    std::function<void(const ComponentNotification&)> m_onNotify;

private:
    static LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l);
    static RealComponent* s_current;
};
