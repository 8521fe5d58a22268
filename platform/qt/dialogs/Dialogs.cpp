// Dialogs: windows made from templates, the dialog manager's default processing, keyboard
// handling of dialogs (Tab, Enter, Esc), and modal loops.
#include "qt/dialogs/Dialogs.h"

#include "qt/gdi/Gdi.h"
#include "qt/session/Application.h"
#include "qt/windows/TopLevelFrame.h"
#include "qt/windows/Window.h"
#include "qt/windows/WindowWidget.h"
#include "winapi/Resources.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vardel::qt {
namespace {

// Dialog base units of a font: the average width of the Latin letters and the line height.
QSize BaseUnits(const QFont& font) {
    QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int cx = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
    return QSize(std::max(1, cx), std::max(1, fm.height()));
}

int ToPixelsX(int dlu, QSize base) {
    return static_cast<int>(std::lround(dlu * base.width() / 4.0));
}
int ToPixelsY(int dlu, QSize base) {
    return static_cast<int>(std::lround(dlu * base.height() / 8.0));
}

// The procedure of the dialog being created, taken by its first message.
DLGPROC g_pendingDialogProc = nullptr;
HFONT g_pendingDialogFont = nullptr;

DLGPROC TakePendingDialogProc() {
    DLGPROC proc = g_pendingDialogProc;
    g_pendingDialogProc = nullptr;
    return proc;
}

// The control that gets the keyboard focus when a dialog starts, or when the dialog itself is
// given the focus: the first visible, enabled child with WS_TABSTOP, else the first visible,
// enabled child that is not static text (a dialog whose only control was made by its own
// code, without the style, still starts with the focus in it). Children are looked at in
// creation order, which is the tab order; those made in WM_CREATE or WM_INITDIALOG count as
// much as the template's.
HWND FirstFocusControl(HWND hDlg) {
    HWND anyControl = nullptr;
    for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            continue;
        if (style & WS_TABSTOP)
            return child;
        if (!anyControl && !(SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
            anyControl = child;
    }
    return anyControl;
}

// Gives a control the focus as the dialog manager does: an edit control's text is selected
// whole, so that typing replaces it.
void FocusControl(HWND hCtl) {
    if (SendMessageA(hCtl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageA(hCtl, EM_SETSEL, 0, -1);
    SetFocus(hCtl);
}

bool Usable(HWND hWnd) {
    return IsWindowVisible(hWnd) && IsWindowEnabled(hWnd);
}

// Sends a button's command to its dialog as a click of the button would.
void SendButtonCommand(HWND hDlg, int id) {
    SendFromEvent(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
}

// The mnemonic of a label's or button's text, case-folded: the character after a lone '&'
// ("&&" is a literal ampersand); 0 when there is none.
char32_t MnemonicOf(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8.c_str());
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        const QString after = text.mid(i + 1, text[i + 1].isHighSurrogate() ? 2 : 1);
        return after.toCaseFolded().toUcs4().value(0, 0);
    }
    return 0;
}

// Whether the control is one whose text is a label with a mnemonic: static text (not
// SS_NOPREFIX), group boxes and buttons. An edit's text is its content, never a label.
bool HasMnemonicText(HWND hCtl, LRESULT code) {
    if (code & DLGC_BUTTON)
        return true;
    if (!(code & DLGC_STATIC))
        return false;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hCtl, GWL_STYLE));
    return !(style & SS_NOPREFIX) && (style & SS_TYPEMASK) != SS_ICON;
}

// The control a label's mnemonic leads to: the next usable control after it that is not static
// text itself, in creation order, round the end.
HWND ControlAfterLabel(const std::vector<HWND>& children, std::size_t label) {
    for (std::size_t step = 1; step < children.size(); ++step) {
        const HWND next = children[(label + step) % children.size()];
        if (Usable(next) && !(SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
            return next;
    }
    return nullptr;
}

} // namespace

bool DialogMnemonic(HWND hDlg, HWND hFocus, char32_t ch) {
    const char32_t wanted = QString::fromUcs4(&ch, 1).toCaseFolded().toUcs4().value(0, 0);
    if (wanted == 0 || QChar::isSpace(wanted))
        return false;
    const std::vector<HWND> children = WindowTable::Instance().ChildrenOf(hDlg);
    const auto focusAt = std::find(children.begin(), children.end(), hFocus);
    const std::size_t start =
        focusAt == children.end() ? 0 : static_cast<std::size_t>(focusAt - children.begin()) + 1;
    for (std::size_t step = 0; step < children.size(); ++step) {
        const std::size_t at = (start + step) % children.size();
        const HWND hCtl = children[at];
        Window* w = WindowTable::Instance().Get(hCtl);
        if (!w || !Usable(hCtl))
            continue;
        const LRESULT code = SendMessageA(hCtl, WM_GETDLGCODE, 0, 0);
        if (!HasMnemonicText(hCtl, code) || MnemonicOf(w->text) != wanted)
            continue;
        if (code & DLGC_STATIC) {
            if (HWND next = ControlAfterLabel(children, at)) {
                FocusControl(next);
                return true;
            }
            continue;
        }
        // A push button is pressed where the focus is; a check box or radio button takes the
        // focus as it is clicked, as a click with the mouse would give it.
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            SetFocus(hCtl);
        SendMessageA(hCtl, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

bool ControlKeepsKey(LRESULT code, int vk, bool printable) {
    if (code & DLGC_WANTALLKEYS)
        return true;
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return code & DLGC_WANTARROWS;
    case VK_TAB:
        return code & DLGC_WANTTAB;
    case VK_RETURN:
        // A focused push button presses itself; a check box leaves Enter to the default button.
        return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    default:
        return (code & DLGC_WANTCHARS) && printable;
    }
}

bool DialogKeyboard(HWND hDlg, HWND hFocus, int vk, bool shift, bool ctrlOrAlt) {
    if (ctrlOrAlt)
        return false;
    switch (vk) {
    case VK_TAB: {
        HWND next = GetNextDlgTabItem(hDlg, hFocus, shift);
        if (!next)
            return false;
        SetFocus(next);
        // An edit control entered by Tab has its whole text selected.
        if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessageA(next, EM_SETSEL, 0, -1);
        return true;
    }
    case VK_ESCAPE:
        SendButtonCommand(hDlg, IDCANCEL);
        return true;
    case VK_RETURN:
        SendButtonCommand(hDlg, LOWORD(SendFromEvent(hDlg, DM_GETDEFID, 0, 0)));
        return true;
    default:
        return false;
    }
}

} // namespace vardel::qt

using namespace vardel::qt;

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL previous) {
    std::vector<HWND> stops;
    for (HWND child : WindowTable::Instance().ChildrenOf(hDlg))
        if (child == hCtl || ((GetWindowLongPtrA(child, GWL_STYLE) & WS_TABSTOP) && Usable(child)))
            stops.push_back(child);
    auto at = std::find(stops.begin(), stops.end(), hCtl);
    if (at == stops.end()) // no control of the dialog has the focus: the first (or last) stop
        return stops.empty() ? nullptr : (previous ? stops.back() : stops.front());
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t i = at - stops.begin();
    return stops[static_cast<std::size_t>((i + (previous ? n - 1 : 1)) % n)];
}

BOOL IsDialogMessageA(HWND hDlg, MSG* msg) {
    if (!msg || !IsWindow(hDlg) || (msg->hwnd != hDlg && !IsChild(hDlg, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_SYSCHAR) // Alt with a character: a mnemonic, whatever has the focus
        return DialogMnemonic(hDlg, msg->hwnd != hDlg ? msg->hwnd : nullptr,
                              static_cast<char32_t>(msg->wParam));
    if (msg->message != WM_KEYDOWN && msg->message != WM_CHAR)
        return FALSE;
    const bool isChar = msg->message == WM_CHAR;
    const int vk = isChar ? (msg->wParam == '\t'   ? VK_TAB
                             : msg->wParam == '\r' ? VK_RETURN
                             : msg->wParam == 27   ? VK_ESCAPE
                                                   : 0)
                          : static_cast<int>(msg->wParam);
    if (msg->hwnd != hDlg) {
        const LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, static_cast<WPARAM>(vk),
                                          reinterpret_cast<LPARAM>(msg));
        if (ControlKeepsKey(code, vk, isChar && msg->wParam >= 0x20))
            return FALSE;
    }
    if (isChar && vk == 0) // a character no control asked for may be a mnemonic
        return DialogMnemonic(hDlg, msg->hwnd != hDlg ? msg->hwnd : nullptr,
                              static_cast<char32_t>(msg->wParam));
    if (isChar) // the character of a key the dialog took: swallowed with it
        return TRUE;
    const bool ctrlOrAlt = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    return DialogKeyboard(hDlg, msg->hwnd != hDlg ? msg->hwnd : nullptr, vk,
                          GetKeyState(VK_SHIFT) < 0, ctrlOrAlt);
}

HWND CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATE tmpl, HWND parent,
                                DLGPROC dialogFunc, LPARAM initParam) {
    EnsureApplication();
    // A template that lies outside every resource handed out by LockResource, or is
    // malformed, makes no dialog.
    const auto parsed = vardel::resources::DialogTemplateAt(tmpl);
    if (!parsed) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const vardel::resources::DialogTemplate& form = *parsed;
    HFONT font = nullptr;
    if (form.style & DS_SETFONT)
        font = DialogFont(form.typeface, form.pointSize, form.weight, form.italic);
    const QSize base = BaseUnits(FontOf(font));

    HMENU menu = nullptr;
    if (!form.menu.isOrdinal && !form.menu.text.empty())
        menu = LoadMenuA(hInstance, form.menu.text.c_str());
    else if (form.menu.isOrdinal && form.menu.ordinal)
        menu = LoadMenuA(hInstance, MAKEINTRESOURCEA(form.menu.ordinal));

    // The template gives the client area; the menu bar comes on top of it.
    const int menuHeight = menu ? TopLevelFrame::StandardMenuBarHeight() : 0;
    const int width = ToPixelsX(form.cx, base);
    const int height = ToPixelsY(form.cy, base);
    int x = ToPixelsX(form.x, base);
    int y = ToPixelsY(form.y, base);
    if (!(form.style & WS_CHILD) && form.x == 0 && form.y == 0) {
        // A top-level dialog placed at the origin opens centred over its owner, or on the
        // screen, as users expect of a dialog.
        QRect area = QApplication::primaryScreen()
                         ? QApplication::primaryScreen()->availableGeometry()
                         : QRect(0, 0, width, height);
        RECT ownerRect;
        if (parent && GetWindowRect(parent, &ownerRect))
            area = QRect(ownerRect.left, ownerRect.top, ownerRect.right - ownerRect.left,
                         ownerRect.bottom - ownerRect.top);
        x = area.x() + std::max(0, (area.width() - width) / 2);
        y = area.y() + std::max(0, (area.height() - height) / 2);
    } else if (parent && !(form.style & WS_CHILD)) {
        POINT origin{x, y};
        ClientToScreen(parent, &origin);
        x = origin.x;
        y = origin.y;
    }
    const std::string className = form.windowClass.isOrdinal || form.windowClass.text.empty()
                                      ? std::string(WC_DIALOG)
                                      : form.windowClass.text;
    const DWORD style = form.style & ~WS_VISIBLE;
    // The dialog procedure must be in place before the first message arrives.
    g_pendingDialogProc = dialogFunc;
    g_pendingDialogFont = font; // WM_GETFONT answers the template's font from WM_CREATE on
    HWND hDlg = CreateWindowExA(form.exStyle, className.c_str(), form.title.c_str(), style, x, y,
                                width, height + menuHeight, parent, menu, hInstance,
                                reinterpret_cast<LPVOID>(initParam));
    g_pendingDialogProc = nullptr;
    if (!hDlg)
        return nullptr;
    if (Window* w = WindowTable::Instance().Get(hDlg))
        w->dialogBaseUnits = base;
    if (font)
        SendMessageA(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    HWND firstTab = nullptr; // of the template's items: WM_INITDIALOG's wParam
    for (const auto& item : form.items) {
        const DWORD itemStyle = item.style | WS_CHILD;
        const std::string itemClass = item.ClassName();
        // A title is a text, or an ordinal: the icon of an icon control.
        const std::string itemText = item.title.isOrdinal ? std::string() : item.title.text;
        const WORD iconId = item.title.isOrdinal ? item.title.ordinal : 0;
        // The id as the WORD or DWORD of the template (IDC_STATIC, -1, is 0xFFFFFFFF).
        const auto id = static_cast<DWORD>(item.id);
        HWND hCtl = CreateWindowExA(
            item.exStyle, itemClass.c_str(), itemText.c_str(), itemStyle, ToPixelsX(item.x, base),
            ToPixelsY(item.y, base), ToPixelsX(item.cx, base), ToPixelsY(item.cy, base), hDlg,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), hInstance, nullptr);
        if (!hCtl)
            continue;
        if (font)
            SendMessageA(hCtl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (iconId && (item.style & SS_TYPEMASK) == SS_ICON)
            SendMessageA(hCtl, STM_SETICON,
                         reinterpret_cast<WPARAM>(LoadIconA(hInstance, MAKEINTRESOURCEA(iconId))),
                         0);
        if (!firstTab && (item.style & WS_TABSTOP))
            firstTab = hCtl;
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
            ClassRegistry::Instance().Find(itemClass) == ClassRegistry::Instance().Find("BUTTON"))
            if (Window* w = WindowTable::Instance().Get(hDlg))
                w->defaultId = static_cast<int>(id);
    }
    // TRUE from WM_INITDIALOG asks the dialog manager to choose the focus; the procedure may
    // have made, moved or hidden controls meanwhile, so the children are looked at again.
    HWND focus = nullptr;
    if (SendMessageA(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), initParam) &&
        IsWindow(hDlg)) {
        focus = FirstFocusControl(hDlg);
        if (focus)
            FocusControl(focus);
    }
    if (IsWindow(hDlg) && (form.style & WS_VISIBLE))
        ShowWindow(hDlg, SW_SHOWNORMAL);
    // Shown, the dialog is the active window: the focus is the control's for real now.
    if (IsWindow(hDlg) && focus && IsWindow(focus) && (form.style & WS_VISIBLE))
        SetFocus(focus);
    return IsWindow(hDlg) ? hDlg : nullptr;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATE tmpl, HWND parent,
                                DLGPROC dialogFunc, LPARAM initParam) {
    const bool disableOwner = parent && IsWindowEnabled(parent);
    if (disableOwner)
        EnableWindow(parent, FALSE);
    HWND hDlg = CreateDialogIndirectParamA(hInstance, tmpl, parent, dialogFunc, initParam);
    INT_PTR result = -1;
    if (hDlg) {
        ShowWindow(hDlg, SW_SHOW);
        result = RunModalLoop(hDlg);
    }
    if (disableOwner)
        EnableWindow(parent, TRUE);
    if (hDlg && IsWindow(hDlg))
        DestroyWindow(hDlg);
    if (parent)
        SetActiveWindow(parent);
    return result;
}

LRESULT DefDlgProcA(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = WindowTable::Instance().Find(hDlg);
    if (!w)
        return 0;
    if (w->dialogProc) {
        w->dialogResultValue = 0;
        if (w->dialogProc(hDlg, msg, wParam, lParam)) {
            // Messages whose result is the procedure's own return value.
            if (msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON || msg == WM_CTLCOLORDLG ||
                msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLOREDIT)
                return TRUE;
            return w->dialogResultValue;
        }
    }
    switch (msg) {
    case WM_CLOSE:
        // Closing a dialog is its Cancel command.
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDCANCEL)));
        return 0;
    case WM_INITDIALOG:
        return TRUE;
    case WM_SETFOCUS:
        // The dialog itself holds the focus only when it has no control to give it to (the
        // desktop gives a window that it activates without a focused control the focus).
        if (HWND control = FirstFocusControl(hDlg))
            SetFocus(control);
        return 0;
    case DM_GETDEFID:
        return MAKELONG(w->defaultId, 0x534B); // DC_HASDEFID
    case DM_SETDEFID:
        w->defaultId = static_cast<int>(wParam);
        return TRUE;
    case WM_GETDLGCODE:
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hDlg, msg, wParam, lParam);
    }
}

namespace {
LRESULT CALLBACK DialogClassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        if (Window* w = WindowTable::Instance().Get(hWnd); w && !w->dialogProc) {
            w->dialogProc = TakePendingDialogProc();
            w->font = g_pendingDialogFont;
            g_pendingDialogFont = nullptr;
        }
    }
    return DefDlgProcA(hWnd, msg, wParam, lParam);
}

// The dialog class exists from the moment the library is loaded (30 bytes of window extra, as
// the original dialog class has).
const bool g_dialogClassAdded = [] {
    ClassRegistry::Instance().AddSystem(WC_DIALOG, DialogClassProc, PeerKind::Dialog, 30);
    return true;
}();
} // namespace

BOOL EndDialog(HWND hDlg, INT_PTR result) {
    if (!IsWindow(hDlg))
        return FALSE;
    EndModalLoop(hDlg, result);
    return TRUE;
}

BOOL MapDialogRect(HWND hDlg, LPRECT rect) {
    if (!rect || !IsWindow(hDlg))
        return FALSE;
    const QSize base = WindowTable::Instance().Get(hDlg)->dialogBaseUnits;
    rect->left = ToPixelsX(rect->left, base);
    rect->right = ToPixelsX(rect->right, base);
    rect->top = ToPixelsY(rect->top, base);
    rect->bottom = ToPixelsY(rect->bottom, base);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    EnsureApplication();
    const QSize base = BaseUnits(FontOf(SystemFont()));
    return MAKELONG(base.width(), base.height());
}

INT_PTR RunModalLoop(HWND hWnd) {
    auto w = WindowTable::Instance().Find(hWnd);
    if (!w)
        return -1;
    if (!w->modalEnded) {
        QEventLoop loop;
        w->modalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        w->modalLoop = nullptr;
    }
    w->modalEnded = false;
    return w->modalResult;
}

BOOL EndModalLoop(HWND hWnd, INT_PTR result) {
    auto w = WindowTable::Instance().Find(hWnd);
    if (!w)
        return FALSE;
    w->modalResult = result;
    w->modalEnded = true;
    if (w->modalLoop)
        w->modalLoop->exit(0);
    return TRUE;
}
