#include "ControlHost.h"

#include "component/include/EditComponent.h"
#include "testing/Desktop.h"

#include <cstdio>
#include <cstdlib>

namespace vardel::bench {

namespace {

CCodeEditCtrl* g_ctrl = nullptr; // the control of the living host (one at a time)

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY && g_ctrl) {
        const auto code = reinterpret_cast<const NMHDR*>(l)->code;
        if (code == SCN_MODIFIED || code == SCN_ZOOM)
            g_ctrl->RefreshMargin();
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

} // namespace

ControlHost::ControlHost(int width, int height, Visibility visibility) {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "VardelBenchHost";
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    m_host = CreateWindowExA(0, "VardelBenchHost", "bench", WS_OVERLAPPEDWINDOW, 0, 0, width + 20,
                             height + 60, nullptr, nullptr, nullptr, nullptr);
    m_ctrl = std::make_unique<CCodeEditCtrl>();
    if (!m_ctrl->m_hSciLexer) {
        std::fprintf(stderr, "SciLexer.dll not found beside the benchmark\n");
        std::exit(1);
    }
    m_ctrl->Create(WS_EX_CLIENTEDGE, RECT{0, 0, width, height}, CWnd::FromHandle(m_host));
    m_ctrl->Init(12, "Fixedsys");
    g_ctrl = m_ctrl.get();
    if (visibility == Visibility::Shown) {
        ShowWindow(m_host, SW_SHOW);
        vardel::testing::ProcessEvents();
    }
}

ControlHost::~ControlHost() {
    g_ctrl = nullptr;
    m_ctrl.reset();
    DestroyWindow(m_host);
}

void ControlHost::Paint() {
    UpdateWindow(m_ctrl->GetSafeHwnd());
}

void ControlHost::FullRepaint() {
    InvalidateRect(m_ctrl->GetSafeHwnd(), nullptr, FALSE);
    Paint();
}

} // namespace vardel::bench
