#include "TestWindow.h"

#include "testing/Desktop.h"

#include <gtest/gtest.h>

#include <string>

namespace vardel::test {
namespace {

TestWindow*& Creating() {
    static TestWindow* creating = nullptr;
    return creating;
}

} // namespace

void Fill(HDC dc, RECT rc, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

LRESULT CALLBACK TestWindow::Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!self && Creating()) {
        self = Creating();
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    self->messages.push_back({msg, wParam, lParam});
    if (self->onMessage)
        if (std::optional<LRESULT> r = self->onMessage(msg, wParam, lParam))
            return *r;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hWnd, &ps);
        self->paints.push_back(ps.rcPaint);
        if (self->onPaint) {
            self->onPaint(dc, ps);
        } else {
            RECT rc;
            GetClientRect(hWnd, &rc);
            Fill(dc, rc, RGB(255, 255, 255));
        }
        EndPaint(hWnd, &ps);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

TestWindow::TestWindow(DWORD style, int width, int height, UINT classStyle) {
    static bool hostRegistered = false;
    if (!hostRegistered) {
        WNDCLASSA host;
        host.lpfnWndProc = DefWindowProcA;
        host.lpszClassName = "VardelTestHost";
        RegisterClassA(&host);
        hostRegistered = true;
    }
    // One class per class style, registered on first use.
    const std::string className = kClassName + std::to_string(classStyle);
    if (!GetClassInfoA(nullptr, className.c_str(), nullptr)) {
        WNDCLASSA wc;
        wc.style = classStyle;
        wc.lpfnWndProc = &TestWindow::Proc;
        wc.lpszClassName = className.c_str();
        EXPECT_NE(RegisterClassA(&wc), 0);
    }

    m_host = CreateWindowExA(0, "VardelTestHost", "Test host", WS_OVERLAPPEDWINDOW, 40, 40,
                             width + 40, height + 40, nullptr, nullptr, nullptr, nullptr);
    Creating() = this;
    m_hWnd = CreateWindowExA(0, className.c_str(), "", WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                             height, m_host, reinterpret_cast<HMENU>(100), nullptr, nullptr);
    Creating() = nullptr;
    ShowWindow(m_host, SW_SHOW);
    SetFocus(m_hWnd);
    vardel::testing::ProcessEvents();
}

TestWindow::~TestWindow() {
    DestroyWindow(m_host);
    vardel::testing::ProcessEvents();
}

std::vector<Message> TestWindow::Of(UINT msg) const {
    std::vector<Message> out;
    for (const Message& m : messages)
        if (m.msg == msg)
            out.push_back(m);
    return out;
}

} // namespace vardel::test
