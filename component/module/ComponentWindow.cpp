#include "module/ComponentWindow.h"

#include "editor/DepthGuard.h"
#include "include/EditComponent.h"
#include "view/Clipboard.h"
#include "view/CodePageText.h"
#include "winapi/WinBase.h"

#include <algorithm>
#include <cstdio>

namespace vardel::component {

ComponentWindow::ComponentWindow(HWND hWnd)
    : m_hWnd(hWnd), m_editor(*this), m_messages(m_editor),
      m_view(std::make_unique<view::TextView>(hWnd, m_editor)),
      m_input(std::make_unique<view::InputHandler>(*m_view, m_editor)) {}

ComponentWindow::~ComponentWindow() {
    m_input.reset();
    m_view.reset();
}

LRESULT CALLBACK ComponentWindow::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ComponentWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE && !self) {
        self = new ComponentWindow(hWnd);
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        delete self;
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    return self->Handle(msg, wParam, lParam);
}

LRESULT ComponentWindow::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    bool handled = false;
    {
        const editor::DepthGuard nested(m_depth);
        handled = m_messages.Handle(msg, wParam, lParam, &result);
        if (!handled) {
            handled = true;
            result = HandleWindowMessage(msg, wParam, lParam, &handled);
        }
    }
    // The parent hears of caret moves once the message from outside is done.
    if (m_depth == 0)
        m_editor.FlushUpdateUI();
    return handled ? result : DefWindowProcA(m_hWnd, msg, wParam, lParam);
}

LRESULT ComponentWindow::HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                             bool* handled) {
    switch (msg) {
    case WM_CREATE: {
        // The bars come and go with the need for them; the host asks for none.
        ShowScrollBar(m_hWnd, SB_BOTH, TRUE);
        RECT rc{};
        GetClientRect(m_hWnd, &rc);
        m_view->Resize(rc.right - rc.left, rc.bottom - rc.top);
        return 0;
    }
    case WM_SIZE:
        m_view->Resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(m_hWnd, &ps);
        if (hdc)
            m_view->Paint(hdc, ps.rcPaint);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // painting covers the whole client area
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_SETFOCUS:
        m_view->FocusChanged(true);
        return 0;
    case WM_KILLFOCUS:
        m_view->FocusChanged(false);
        m_input->CancelMode();
        return 0;
    case WM_KEYDOWN:
        if (m_input->KeyDown(static_cast<int>(wParam)))
            return 0;
        *handled = false;
        return 0;
    case WM_VARDEL_TEXTINPUT:
        if (lParam && wParam > 0 && wParam < (1u << 20))
            m_input->Text(std::string_view(reinterpret_cast<const char*>(lParam), wParam));
        return 0;
    case WM_LBUTTONDOWN:
        m_input->ButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        m_input->DoubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        m_input->MouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam);
        return 0;
    case WM_LBUTTONUP:
        m_input->ButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        m_input->CaptureLost();
        return 0;
    case WM_MOUSEWHEEL:
        m_input->Wheel(static_cast<short>(HIWORD(wParam)), LOWORD(wParam));
        return 0;
    case WM_TIMER:
        m_input->Timer(wParam);
        return 0;
    case WM_VSCROLL:
        m_view->OnScrollBar(view::ScrollBars::Bar::Vertical, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        m_view->OnScrollBar(view::ScrollBars::Bar::Horizontal, LOWORD(wParam));
        return 0;
    case view::TextView::kScrollWidthMessage:
        m_view->ApplyPaintedWidth();
        return 0;
    case SCI_GETVIEWBYTESREAD:
        return static_cast<LRESULT>(m_view->BytesRead());
    case SCI_WRAPCOUNT: {
        const auto line = static_cast<doc::Pos>(wParam);
        if (wParam >= static_cast<WPARAM>(m_editor.Document().LineCount()))
            return 0;
        return m_view->Rows().Count(line);
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
            return TRUE;
        }
        *handled = false;
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

// ---- editor::EditorHost -------------------------------------------------------------------

void ComponentWindow::TextChanged(const doc::Change& change) {
    if (m_view)
        m_view->TextChanged(change);
}
void ComponentWindow::SelectionChanged() {
    if (m_view)
        m_view->SelectionChanged();
}
void ComponentWindow::AppearanceChanged() {
    if (m_view)
        m_view->AppearanceChanged();
}
void ComponentWindow::MarginsChanged() {
    if (m_view)
        m_view->MarginsChanged();
}
void ComponentWindow::EnsureCaretVisible() {
    if (m_view)
        m_view->EnsureCaretVisible();
}
int ComponentWindow::CaretX() {
    return m_view ? m_view->ColumnXOf(m_editor.Caret()) : 0;
}
int ComponentWindow::TextWidth(int style, std::string_view text) {
    return m_view ? m_view->Fonts().TextWidth(style, text) : 0;
}
int ComponentWindow::LineHeight() {
    return m_view ? m_view->LineHeight() : 0;
}
int ComponentWindow::FirstVisibleLine() {
    return m_view ? m_view->TopLine() : 0;
}
void ComponentWindow::SetFirstVisibleLine(doc::Pos line) {
    if (m_view)
        m_view->ScrollTo(line, m_view->XOffset());
}
int ComponentWindow::XOffset() {
    return m_view ? m_view->XOffset() : 0;
}
void ComponentWindow::SetXOffset(int pixels) {
    if (m_view)
        m_view->ScrollToXReaching(pixels);
}
int ComponentWindow::LinesOnScreen() {
    return m_view ? m_view->LinesOnScreen() : 0;
}
int ComponentWindow::PointXFromPosition(doc::Pos pos) {
    return m_view ? m_view->ClientPointOf(pos).x : 0;
}
int ComponentWindow::PointYFromPosition(doc::Pos pos) {
    return m_view ? m_view->ClientPointOf(pos).y : 0;
}
doc::Pos ComponentWindow::PositionFromPoint(int x, int y) {
    return m_view ? m_view->PositionFromPoint(x, y) : 0;
}
void ComponentWindow::CancelMode() {
    if (m_input)
        m_input->CancelMode();
}
bool ComponentWindow::SetClipboardText(std::string_view bytes, doc::Pos from) {
    using editor::CharDecoder;
    if (CharDecoder::InvalidBytes(editor::Encoding::Utf8, bytes, CharDecoder::Edges::Whole) == 0)
        return view::Clipboard::SetText(m_hWnd, bytes);
    // Some of it is not UTF-8: other programs get the text each line shows, runs of lines in
    // one encoding converted together.
    const doc::Document& d = m_editor.Document();
    const doc::Pos end = from + static_cast<doc::Pos>(bytes.size());
    std::wstring shown;
    doc::Pos runStart = from;
    editor::Encoding runEncoding = editor::Encoding::Utf8;
    const auto flush = [&](doc::Pos upTo) {
        const auto part = bytes.substr(static_cast<std::size_t>(runStart - from),
                                       static_cast<std::size_t>(upTo - runStart));
        shown += view::WideFromCodePage(
            part, runEncoding == editor::Encoding::Gb18030 ? 54936u : UINT{CP_UTF8});
        runStart = upTo;
    };
    for (doc::Pos pos = from; pos < end;) {
        const doc::Pos line = d.LineFromPosition(pos);
        const editor::Encoding e = m_editor.Encodings().At(d, line, pos);
        if (e != runEncoding) {
            flush(pos);
            runEncoding = e;
        }
        pos = std::min(end, d.LineStart(line + 1));
    }
    flush(end);
    return view::Clipboard::SetText(m_hWnd, bytes, shown);
}
std::optional<std::string> ComponentWindow::GetClipboardText(doc::Pos at) {
    std::optional<std::string> text = view::Clipboard::GetText(m_hWnd);
    // Text from other programs (UTF-8) is written in the encoding typed text would be; bytes
    // that are not UTF-8 are the editor's own, copied from a line, and go in as they are.
    if (text && std::any_of(text->begin(), text->end(), [](char c) { return c & 0x80; }) &&
        editor::CharDecoder::InvalidBytes(editor::Encoding::Utf8, *text,
                                          editor::CharDecoder::Edges::Whole) == 0 &&
        m_editor.InsertEncoding(at) == editor::Encoding::Gb18030)
        *text = view::Gb18030FromUtf8(*text);
    return text;
}

void ComponentWindow::Notify(ComponentNotification& n) {
    n.nmhdr.hwndFrom = m_hWnd;
    n.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    if (HWND parent = GetParent(m_hWnd))
        SendMessageA(parent, WM_NOTIFY, n.nmhdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

} // namespace vardel::component
