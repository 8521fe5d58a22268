#include "ncview/NcViewFixture.h"

#include <ostream>

NcView* NcView::s_current = nullptr;

void PrintTo(const SpiedMessage& m, std::ostream* os) {
    *os << "{" << m.msg << ", " << m.wParam << ", ";
    if (!m.text.empty())
        *os << '"' << m.text << '"';
    else
        *os << m.lParam;
    *os << "}";
}

LRESULT CALLBACK NcView::HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY && s_current && l && s_current->m_ctrl) {
        const auto* n = reinterpret_cast<const NMHDR*>(l);
        if (n->code == SCN_ZOOM)
            ++s_current->m_zoomNotifications;
        if (n->code == SCN_MODIFIED || n->code == SCN_ZOOM)
            s_current->m_ctrl->RefreshMargin();
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

LRESULT CALLBACK NcView::SpyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    NcView* self = s_current;
    SpiedMessage seen{m, w, l, {}};
    if ((m == SCI_TEXTWIDTH || m == SCI_STYLESETFONT) && l)
        seen.text = reinterpret_cast<const char*>(l);
    // Only the component's own messages: the window system's traffic is not the control's.
    if (m >= 2000)
        self->m_spied.push_back(seen);
    return CallWindowProcA(self->m_spiedProc, h, m, w, l);
}

void NcView::SetUp() {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "VardelNcViewHost";
        return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    s_current = this;
    m_host = CreateWindowExA(0, "VardelNcViewHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, kWidth + 40,
                             kHeight + 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_host, nullptr);
    m_ctrl = std::make_unique<CCodeEditCtrl>();
    ASSERT_NE(m_ctrl->m_hSciLexer, nullptr) << "SciLexer.dll was not found beside the test";
    ASSERT_TRUE(m_ctrl->Create(0, RECT{0, 0, kWidth, kHeight}, CWnd::FromHandle(m_host)));
    ShowWindow(m_host, SW_SHOW);
    vardel::testing::ProcessEvents();
}

void NcView::TearDown() {
    if (m_spiedProc)
        StopSpy();
    m_ctrl.reset();
    DestroyWindow(m_host);
    s_current = nullptr;
}

void NcView::Load(const std::string& bytes) {
    const std::string path = m_dir.Put("program.nc", bytes);
    ASSERT_TRUE(m_ctrl->LoadFile(path.c_str()));
}

vardel::testing::Image NcView::Capture() {
    InvalidateRect(Hwnd(), nullptr, FALSE);
    vardel::testing::ProcessEvents();
    return vardel::testing::CaptureClient(Hwnd());
}

void NcView::StartSpy() {
    m_spied.clear();
    m_spiedProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpyProc)));
}

std::vector<SpiedMessage> NcView::StopSpy() {
    SetWindowLongPtrA(Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_spiedProc));
    m_spiedProc = nullptr;
    return std::move(m_spied);
}
