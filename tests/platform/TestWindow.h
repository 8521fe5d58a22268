// A window of a class that the test registers, as a module registers its own: a child of a
// visible top-level host window, recording every message that reaches it, painting through a
// function the test sets (white by default).
#pragma once

#include "winapi/WinGdi.h"
#include "winapi/WinUser.h"

#include <functional>
#include <optional>
#include <vector>

namespace vardel::test {

struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class TestWindow {
public:
    static constexpr const char* kClassName = "VardelTestWindow"; // + the class style

    explicit TestWindow(DWORD style = 0, int width = 320, int height = 200,
                        UINT classStyle = CS_DBLCLKS);
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    ~TestWindow();

    HWND hwnd() const { return m_hWnd; }
    HWND host() const { return m_host; }
    std::vector<Message> Of(UINT msg) const;
    void Clear() { messages.clear(); }

    std::vector<Message> messages;
    std::vector<RECT> paints; // rcPaint of each WM_PAINT
    std::function<void(HDC, const PAINTSTRUCT&)> onPaint;
    // Answers a message instead of the default processing when it returns a value.
    std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> onMessage;

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND m_host = nullptr;
    HWND m_hWnd = nullptr;
};

// Fills the rectangle with a colour (a brush made and freed around the call).
void Fill(HDC dc, RECT rc, COLORREF color);

} // namespace vardel::test
