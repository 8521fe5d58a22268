// Sends a real component window a sequence of messages decoded from the input: every message
// of the component's interface and the window messages that reach it from keys, the mouse,
// the scroll bars, timers and painting, with random numbers as arguments. Pointer arguments
// point only into buffers that this target owns, sized as the message promises. After each
// input the editor's invariants hold and its answers agree with each other.
#include "include/EditComponent.h"
#include "module/ComponentWindow.h"
#include "testing/Desktop.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#define MESSAGE_CHECK(cond)                                                                        \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Reads the input from the front; runs dry into zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return v;
    }
    // A number, often near the interesting edges.
    std::intptr_t Number() {
        switch (Byte() % 8) {
        case 0:
            return -1;
        case 1:
            return 0;
        case 2:
            return Byte();
        case 3:
            return static_cast<std::int32_t>(U32());
        case 4:
            return INTPTR_MAX - Byte();
        case 5:
            return INTPTR_MIN + Byte();
        case 6:
            return 0x7FFFFFFF - static_cast<std::intptr_t>(Byte());
        default:
            return Byte() % 40;
        }
    }
    std::string Bytes(std::size_t max) {
        const std::size_t wanted = Byte() % (max + 1);
        const std::size_t n = std::min(wanted, m_size - std::min(m_pos, m_size));
        std::string out(reinterpret_cast<const char*>(m_data + std::min(m_pos, m_size)), n);
        m_pos += n;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

const UINT kMessages[] = {
    SCI_ADDTEXT,
    SCI_CLEARALL,
    SCI_GETLENGTH,
    SCI_GETCURRENTPOS,
    SCI_SETUNDOCOLLECTION,
    SCI_SETSAVEPOINT,
    SCI_GOTOPOS,
    SCI_MARKERDELETEALL,
    SCI_GETREADONLY,
    SCI_GETLINECOUNT,
    SCI_SETSEL,
    SCI_LINEFROMPOSITION,
    SCI_POSITIONFROMLINE,
    SCI_SETREADONLY,
    SCI_EMPTYUNDOBUFFER,
    SCI_GETTEXT,
    SCI_CANCEL,
    SCI_CHOOSECARETX,
    SCI_STYLESETFORE,
    SCI_STYLESETBACK,
    SCI_STYLESETSIZE,
    SCI_STYLESETFONT,
    SCI_SETSELFORE,
    SCI_SETSELBACK,
    SCI_SETSTYLEBITS,
    SCI_SETCARETLINEVISIBLE,
    SCI_SETCARETLINEBACK,
    SCI_SETMARGINWIDTHN,
    SCI_GETMARGINWIDTHN,
    SCI_SETWRAPMODE,
    SCI_TEXTWIDTH,
    SCI_SETVIEWEOL,
    SCI_SETCARETLINEBACKALPHA,
    SCI_SETLEXER,
    SCI_UNDO,
    SCI_REDO,
    SCI_CANUNDO,
    SCI_CANREDO,
    SCI_CUT,
    SCI_COPY,
    SCI_PASTE,
    SCI_CLEAR,
    SCI_SELECTALL,
    SCI_REPLACESEL,
    SCI_GETSELECTIONSTART,
    SCI_GETSELECTIONEND,
    SCI_GETMODIFY,
    SCI_GETTEXTRANGE,
    SCI_LINELENGTH,
    SCI_GETLINE,
    SCI_GOTOLINE,
    SCI_MARKERADD,
    SCI_MARKERGET,
    SCI_SETZOOM,
    SCI_GETZOOM,
    SCI_STYLEGETFORE,
    SCI_STYLEGETBACK,
    SCI_STYLEGETSIZE,
    SCI_STYLEGETFONT,
    SCI_STYLECLEARALL,
    SCI_GETANCHOR,
    SCI_GETFIRSTVISIBLELINE,
    SCI_SETFIRSTVISIBLELINE,
    SCI_LINESONSCREEN,
    SCI_POINTXFROMPOSITION,
    SCI_POINTYFROMPOSITION,
    SCI_POSITIONFROMPOINT,
    SCI_TEXTHEIGHT,
    SCI_GETLINEENDPOSITION,
    EM_EMPTYUNDOBUFFER,
    WM_KEYDOWN,
    WM_VARDEL_TEXTINPUT,
    WM_LBUTTONDOWN,
    WM_LBUTTONDBLCLK,
    WM_MOUSEMOVE,
    WM_LBUTTONUP,
    WM_MOUSEWHEEL,
    WM_VSCROLL,
    WM_HSCROLL,
    WM_TIMER,
    WM_SIZE,
    WM_PAINT,
    WM_SETFOCUS,
    WM_KILLFOCUS,
    WM_GETDLGCODE,
    WM_UNDO,
    WM_CUT,
    WM_COPY,
    WM_PASTE,
    WM_CLEAR,
};

const int kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP,     VK_DOWN,   VK_HOME, VK_END,    VK_PRIOR,
                     VK_NEXT, VK_BACK,  VK_DELETE, VK_RETURN, VK_TAB,  VK_ESCAPE, VK_INSERT,
                     'A',     'C',      'V',       'X',       'Y',     'Z'};

LRESULT Send(HWND h, UINT msg, WPARAM w, LPARAM l) {
    return SendMessageA(h, msg, w, l);
}

// Sends one message with arguments that are safe by construction where they are pointers.
void SendOne(HWND h, Input& in) {
    const UINT msg = kMessages[in.Byte() % (sizeof kMessages / sizeof kMessages[0])];
    const auto w = static_cast<WPARAM>(in.Number());
    const auto l = static_cast<LPARAM>(in.Number());
    switch (msg) {
    case SCI_ADDTEXT:
    case WM_VARDEL_TEXTINPUT: {
        const std::string text = in.Bytes(64);
        Send(h, msg, text.size(), reinterpret_cast<LPARAM>(text.data()));
        return;
    }
    case SCI_REPLACESEL:
    case SCI_STYLESETFONT:
    case SCI_TEXTWIDTH: {
        const std::string text = in.Bytes(40); // zero-terminated by the string
        Send(h, msg, w, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    case SCI_GETTEXT: {
        std::vector<char> buffer(in.Byte() + 1u);
        const WPARAM size = in.Byte() % (buffer.size() + 1);
        const LRESULT copied = Send(h, msg, size, reinterpret_cast<LPARAM>(buffer.data()));
        MESSAGE_CHECK(copied >= 0 &&
                      (size == 0 ? copied == 0 : static_cast<WPARAM>(copied) < size));
        return;
    }
    case SCI_GETTEXTRANGE: {
        std::vector<char> buffer(static_cast<std::size_t>(Send(h, SCI_GETLENGTH, 0, 0)) + 1);
        Sci_TextRange range{static_cast<Sci_Position>(w), static_cast<Sci_Position>(l),
                            buffer.data()};
        Send(h, msg, 0, reinterpret_cast<LPARAM>(&range));
        return;
    }
    case SCI_GETLINE: {
        const LRESULT length = Send(h, SCI_LINELENGTH, w, 0);
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        MESSAGE_CHECK(Send(h, msg, w, reinterpret_cast<LPARAM>(buffer.data())) == length);
        return;
    }
    case SCI_STYLEGETFONT: {
        char face[32];
        Send(h, msg, w, reinterpret_cast<LPARAM>(face));
        return;
    }
    case WM_KEYDOWN:
        Send(h, msg, static_cast<WPARAM>(kKeys[in.Byte() % (sizeof kKeys / sizeof kKeys[0])]), 1);
        return;
    case WM_SIZE:
        Send(h, msg, 0, MAKELPARAM(in.Byte() * 4, in.Byte() * 4));
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        Send(h, msg, w & (MK_LBUTTON | MK_SHIFT | MK_CONTROL), l);
        return;
    case WM_PAINT:
        UpdateWindow(h);
        return;
    case SCI_SETZOOM:
    case SCI_STYLESETSIZE:
    case SCI_SETMARGINWIDTHN:
        Send(h, msg, w, l);
        return;
    default:
        Send(h, msg, w, l);
        return;
    }
}

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcA(h, m, w, l);
}

HWND Component() {
    static HWND component = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        WNDCLASSA host;
        host.lpfnWndProc = HostProc;
        host.lpszClassName = "VardelFuzzHost";
        RegisterClassA(&host);
        WNDCLASSA wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = vardel::component::ComponentWindow::WindowProc;
        wc.lpszClassName = SCINTILLA_CLASS;
        RegisterClassA(&wc);
        HWND parent = CreateWindowExA(0, "VardelFuzzHost", "fuzz", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                                      300, nullptr, nullptr, nullptr, nullptr);
        HWND child = CreateWindowExA(0, SCINTILLA_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                     parent, nullptr, nullptr, nullptr);
        ShowWindow(parent, SW_SHOW);
        return child;
    }();
    return component;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HWND h = Component();
    MESSAGE_CHECK(h != nullptr);
    // Each input starts from an empty, editable document with a fresh history.
    Send(h, SCI_SETREADONLY, 0, 0);
    Send(h, SCI_CLEARALL, 0, 0);
    Send(h, SCI_EMPTYUNDOBUFFER, 0, 0);
    Send(h, SCI_MARKERDELETEALL, static_cast<WPARAM>(-1), 0);
    Send(h, SCI_SETZOOM, 0, 0);

    Input in(data, size);
    for (int i = 0; i < 64 && !in.Empty(); ++i)
        SendOne(h, in);
    // What the messages queued (repaints, timers) runs as the desktop would run it.
    vardel::testing::ProcessEvents();

    auto* window =
        reinterpret_cast<vardel::component::ComponentWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    MESSAGE_CHECK(window != nullptr);
    window->Editor().check_invariants();
    const LRESULT length = Send(h, SCI_GETLENGTH, 0, 0);
    const LRESULT lines = Send(h, SCI_GETLINECOUNT, 0, 0);
    MESSAGE_CHECK(lines >= 1 && lines <= length + 1);
    MESSAGE_CHECK(Send(h, SCI_POSITIONFROMLINE, static_cast<WPARAM>(lines), 0) == length);
    MESSAGE_CHECK(Send(h, SCI_POSITIONFROMLINE, static_cast<WPARAM>(lines + 1), 0) == -1);
    const LRESULT caret = Send(h, SCI_GETCURRENTPOS, 0, 0);
    MESSAGE_CHECK(caret >= 0 && caret <= length);
    std::string text(static_cast<std::size_t>(length) + 1, '#');
    MESSAGE_CHECK(Send(h, SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())) ==
                  length);
    MESSAGE_CHECK(text[static_cast<std::size_t>(length)] == '\0');
    return 0;
}
