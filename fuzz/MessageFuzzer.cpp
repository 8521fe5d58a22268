// Sends a real component window a sequence of messages decoded from the input: every message
// of the component's interface and the window messages that reach it from keys, the mouse,
// the scroll bars, timers and painting, with random numbers as arguments. Pointer arguments
// point only into buffers that this target owns, sized as the message promises. After each
// input the editor's invariants hold and its answers agree with each other, and the styles it
// reports are those of the NC lexer run over each line alone.
#include "FuzzSupport.h"

#include "include/EditComponent.h"
#include "lexer/NcLexer.h"
#include "module/ComponentWindow.h"
#include "testing/Desktop.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The input, with the numbers and texts messages take.
class Input : public vardel::fuzz::InputReader {
public:
    using InputReader::InputReader;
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
    std::string Bytes(std::size_t max) { return Take(Byte() % (max + 1)); }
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
    SCI_GETXOFFSET,
    SCI_SETXOFFSET,
    SCI_POINTXFROMPOSITION,
    SCI_POINTYFROMPOSITION,
    SCI_POSITIONFROMPOINT,
    SCI_TEXTHEIGHT,
    SCI_GETLINEENDPOSITION,
    SCI_GETSTYLEAT,
    SCI_COLOURISE,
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
    SCI_SETTARGETSTART,
    SCI_SETTARGETEND,
    SCI_TARGETWHOLEDOCUMENT,
    SCI_SETSEARCHFLAGS,
    SCI_SEARCHINTARGET,
    SCI_REPLACETARGET,
    SCI_REPLACETARGETRE,
    SCI_REPLACEALLINTARGET,
    SCI_BEGINUNDOACTION,
    SCI_ENDUNDOACTION,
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
        VARDEL_VERIFY(copied >= 0 &&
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
        VARDEL_VERIFY(Send(h, msg, w, reinterpret_cast<LPARAM>(buffer.data())) == length);
        return;
    }
    case SCI_STYLEGETFONT: {
        char face[32];
        Send(h, msg, w, reinterpret_cast<LPARAM>(face));
        return;
    }
    case SCI_SEARCHINTARGET:
    case SCI_REPLACETARGET:
    case SCI_REPLACETARGETRE: {
        const std::string text = in.Bytes(16);
        const LRESULT length = Send(h, SCI_GETLENGTH, 0, 0);
        const LRESULT answer = Send(h, msg, text.size(), reinterpret_cast<LPARAM>(text.data()));
        if (msg == SCI_SEARCHINTARGET)
            VARDEL_VERIFY(answer >= -2 && answer <= length);
        return;
    }
    case SCI_REPLACEALLINTARGET: {
        const std::string pattern = in.Bytes(8);
        const std::string replacement = in.Bytes(8);
        const Sci_ReplaceAll args{pattern.data(), static_cast<Sci_Position>(pattern.size()),
                                  replacement.data(),
                                  static_cast<Sci_Position>(replacement.size())};
        VARDEL_VERIFY(Send(h, msg, 0, reinterpret_cast<LPARAM>(&args)) >= -2);
        return;
    }
    case SCI_SETSEARCHFLAGS:
        Send(h, msg, w & (SCFIND_WHOLEWORD | SCFIND_MATCHCASE | SCFIND_REGEXP), 0);
        return;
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
    case SCI_SETLEXER:
        Send(h, msg, in.Byte() % 2 ? SCLEX_NC : w, 0);
        return;
    case SCI_GETSTYLEAT: {
        const LRESULT length = Send(h, SCI_GETLENGTH, 0, 0);
        // Half of the time a position inside the text, else any number.
        const auto pos = in.Byte() % 2 && length > 0
                             ? static_cast<WPARAM>(static_cast<std::size_t>(w) %
                                                   static_cast<std::size_t>(length))
                             : w;
        const LRESULT style = Send(h, msg, pos, 0);
        VARDEL_VERIFY(style >= 0 && style < 128);
        if (static_cast<LRESULT>(pos) < 0 || static_cast<LRESULT>(pos) >= length)
            VARDEL_VERIFY(style == 0);
        return;
    }
    case SCI_COLOURISE: {
        const LRESULT length = Send(h, SCI_GETLENGTH, 0, 0);
        const LRESULT styled = Send(h, msg, w, l);
        VARDEL_VERIFY(styled >= 0 && styled <= length);
        return;
    }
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

// Every byte of every line reports the style that the NC lexer gives it in that line alone.
void CheckStyles(HWND h, LRESULT lines) {
    std::vector<unsigned char> styles;
    for (LRESULT line = 0; line < lines; ++line) {
        const LRESULT start = Send(h, SCI_POSITIONFROMLINE, static_cast<WPARAM>(line), 0);
        const LRESULT length = Send(h, SCI_LINELENGTH, static_cast<WPARAM>(line), 0);
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        Send(h, SCI_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        styles.assign(text.size(), 0);
        vardel::lex::NcLexer::StyleText(text, styles);
        // Line end bytes have style 0 with or without the lexer.
        for (LRESULT i = length; i > 0 && (text[i - 1] == '\n' || text[i - 1] == '\r'); --i)
            styles[static_cast<std::size_t>(i - 1)] = 0;
        for (LRESULT i = 0; i < length; ++i)
            VARDEL_VERIFY(Send(h, SCI_GETSTYLEAT, static_cast<WPARAM>(start + i), 0) ==
                          styles[static_cast<std::size_t>(i)]);
    }
}

// The host: a shown top-level window that lives as long as the process (the desktop keeps
// track of it, so it is no leak).
HWND Host() {
    static const HWND host = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        WNDCLASSA hostClass{};
        hostClass.lpfnWndProc = HostProc;
        hostClass.lpszClassName = "VardelFuzzHost";
        RegisterClassA(&hostClass);
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = vardel::component::ComponentWindow::WindowProc;
        wc.lpszClassName = SCINTILLA_CLASS;
        RegisterClassA(&wc);
        HWND h = CreateWindowExA(0, "VardelFuzzHost", "fuzz", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        ShowWindow(h, SW_SHOW);
        return h;
    }();
    return host;
}

// A component window for one input: each input starts from a new component, and the window is
// gone when the input ends, with what it gave back to the desktop (its widget, its timers)
// deleted as the desktop's loop would delete it.
class ComponentForInput {
public:
    ComponentForInput()
        : m_hWnd(CreateWindowExA(0, SCINTILLA_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                 Host(), nullptr, nullptr, nullptr)) {}
    ~ComponentForInput() {
        DestroyWindow(m_hWnd);
        vardel::testing::ProcessEvents();
    }
    ComponentForInput(const ComponentForInput&) = delete;
    ComponentForInput& operator=(const ComponentForInput&) = delete;

    HWND Handle() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ComponentForInput component;
    HWND h = component.Handle();
    VARDEL_VERIFY(h != nullptr);
    Send(h, SCI_SETLEXER, SCLEX_NC, 0);

    Input in(data, size);
    for (int i = 0; i < 64 && !in.Empty(); ++i)
        SendOne(h, in);
    // What the messages queued (repaints, timers) runs as the desktop would run it.
    vardel::testing::ProcessEvents();

    auto* window =
        reinterpret_cast<vardel::component::ComponentWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    VARDEL_VERIFY(window != nullptr);
    window->Editor().CheckInvariants();
    const LRESULT length = Send(h, SCI_GETLENGTH, 0, 0);
    const LRESULT lines = Send(h, SCI_GETLINECOUNT, 0, 0);
    VARDEL_VERIFY(lines >= 1 && lines <= length + 1);
    VARDEL_VERIFY(Send(h, SCI_POSITIONFROMLINE, static_cast<WPARAM>(lines), 0) == length);
    VARDEL_VERIFY(Send(h, SCI_POSITIONFROMLINE, static_cast<WPARAM>(lines + 1), 0) == -1);
    const LRESULT caret = Send(h, SCI_GETCURRENTPOS, 0, 0);
    VARDEL_VERIFY(caret >= 0 && caret <= length);
    std::string text(static_cast<std::size_t>(length) + 1, '#');
    VARDEL_VERIFY(Send(h, SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())) ==
                  length);
    VARDEL_VERIFY(text[static_cast<std::size_t>(length)] == '\0');
    if (Send(h, SCI_GETLEXER, 0, 0) == SCLEX_NC)
        CheckStyles(h, lines);
    return 0;
}
