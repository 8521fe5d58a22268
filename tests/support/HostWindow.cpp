#include "support/HostWindow.h"

namespace vardel::test {

namespace {
constexpr const char* kClassName = "VardelTestHost";
} // namespace

HWND CreateHostWindow(int width, int height) {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kClassName;
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExA(0, kClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
}

} // namespace vardel::test
