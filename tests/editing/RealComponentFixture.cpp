#include "editing/RealComponentFixture.h"

RealComponent* RealComponent::s_current = nullptr;

LRESULT CALLBACK RealComponent::HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY && s_current && l) {
        const auto* n = reinterpret_cast<const ComponentNotification*>(l);
        SeenNotification seen;
        seen.n = *n;
        HWND from = n->nmhdr.hwndFrom;
        seen.length = SendMessageA(from, SCI_GETLENGTH, 0, 0);
        seen.lines = SendMessageA(from, SCI_GETLINECOUNT, 0, 0);
        seen.caret = SendMessageA(from, SCI_GETCURRENTPOS, 0, 0);
        seen.text.resize(static_cast<std::size_t>(seen.length) + 1);
        SendMessageA(from, SCI_GETTEXT, seen.text.size(),
                     reinterpret_cast<LPARAM>(seen.text.data()));
        seen.text.resize(static_cast<std::size_t>(seen.length));
        s_current->m_seen.push_back(std::move(seen));
        if (s_current->m_onNotify)
            s_current->m_onNotify(*n);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

void RealComponent::SetUp() {
    static const bool registered = [] {
        WNDCLASSA wc;
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "VardelRealComponentHost";
        return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    s_current = this;
    m_host = CreateWindowExA(0, "VardelRealComponentHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 500,
                             300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_host, nullptr);
    m_ctrl = std::make_unique<CCodeEditCtrl>();
    ASSERT_NE(m_ctrl->m_hSciLexer, nullptr) << "SciLexer.dll was not found beside the test";
    ASSERT_TRUE(m_ctrl->Create(WS_EX_CLIENTEDGE, RECT{0, 0, 500, 300}, CWnd::FromHandle(m_host)));
    m_ctrl->Init(12, "Fixedsys");
    m_seen.clear();
}

void RealComponent::TearDown() {
    m_onNotify = nullptr;
    m_ctrl.reset();
    DestroyWindow(m_host);
    s_current = nullptr;
}

std::string RealComponent::Text() const {
    std::string text(static_cast<std::size_t>(Send(SCI_GETLENGTH)) + 1, '\0');
    const auto n = Send(SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

void RealComponent::Load(const std::string& bytes) {
    Send(SCI_SETREADONLY, 0);
    Send(SCI_SETUNDOCOLLECTION, 0);
    Send(SCI_CLEARALL);
    Send(SCI_ADDTEXT, bytes.size(), reinterpret_cast<LPARAM>(bytes.data()));
    Send(SCI_SETUNDOCOLLECTION, 1);
    Send(SCI_EMPTYUNDOBUFFER);
    Send(SCI_SETSAVEPOINT);
    Send(SCI_GOTOPOS, 0);
    m_seen.clear();
}

std::vector<SeenNotification> RealComponent::Seen(UINT code) const {
    std::vector<SeenNotification> out;
    for (const auto& s : m_seen)
        if (s.n.nmhdr.code == code)
            out.push_back(s);
    return out;
}
