// The control on the real editing component, in a visible host window that answers the
// component's notifications as the program's main window does (SCN_MODIFIED and SCN_ZOOM refresh
// the margin). The component's window can be spied on: every message that reaches its window
// procedure is recorded while a spy is installed.
#pragma once

#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"
#include "support/TempDir.h"
#include "testing/Desktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct SpiedMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::string text; // the zero-terminated text of SCI_TEXTWIDTH and SCI_STYLESETFONT
    friend bool operator==(const SpiedMessage&, const SpiedMessage&) = default;
};
void PrintTo(const SpiedMessage& m, std::ostream* os);

class NcView : public ::testing::Test {
protected:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 300;

    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return m_ctrl->GetSafeHwnd(); }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) const {
        return ::SendMessageA(Hwnd(), msg, w, l);
    }
    LRESULT TextWidth(int style, const char* text) const {
        return Send(SCI_TEXTWIDTH, static_cast<WPARAM>(style), reinterpret_cast<LPARAM>(text));
    }
    // Loads these bytes through a real file and LoadFile.
    void Load(const std::string& bytes);
    // Shows what the component paints now.
    vardel::testing::Image Capture();

    // Records the messages that reach the component's window procedure from now on, until
    // StopSpy. Installed by subclassing the window, so what arrives is what the control sent.
    void StartSpy();
    std::vector<SpiedMessage> StopSpy();

    vardel::test::TempDir m_dir;
    HWND m_host = nullptr;
    std::unique_ptr<CCodeEditCtrl> m_ctrl;
    int m_zoomNotifications = 0;

private:
    static LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l);
    static LRESULT CALLBACK SpyProc(HWND h, UINT m, WPARAM w, LPARAM l);
    static NcView* s_current;
    WNDPROC m_spiedProc = nullptr;
    std::vector<SpiedMessage> m_spied;
};
