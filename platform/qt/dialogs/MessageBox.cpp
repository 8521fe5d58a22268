// Message boxes: small modal dialogs built from the platform's own windows (a caption, an
// icon by type, the text and the buttons), owned by the given window.
#include "qt/dialogs/MessageBoxRegistry.h"
#include "qt/gdi/Gdi.h"
#include "qt/session/Application.h"
#include "qt/windows/Window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>

namespace vardel::qt {
namespace {

constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0x0014;

struct Button {
    int id;
    const char* text;
};

std::vector<Button> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "确定"}, {IDCANCEL, "取消"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}, {IDCANCEL, "取消"}};
    case MB_YESNO:
        return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}};
    default:
        return {{IDOK, "确定"}};
    }
}

LPCSTR StockIconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

INT_PTR CALLBACK MessageBoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND) {
        const int id = LOWORD(wParam);
        // Esc and the close box answer Cancel only where there is a Cancel button; a box
        // with OK alone answers OK.
        const UINT type = static_cast<UINT>(GetWindowLongPtrA(hDlg, DWLP_USER));
        const auto buttons = ButtonsOf(type);
        const bool known = std::any_of(buttons.begin(), buttons.end(),
                                       [&](const Button& b) { return b.id == id; });
        if (known)
            EndDialog(hDlg, id);
        else if (id == IDCANCEL && buttons.size() == 1)
            EndDialog(hDlg, buttons.front().id);
        return TRUE;
    }
    return FALSE;
}

} // namespace

std::vector<MessageBoxRecord>& OpenMessageBoxes() {
    static std::vector<MessageBoxRecord> boxes;
    return boxes;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    EnsureApplication();
    const std::string captionText = caption ? caption : "错误";
    const QFont font = FontOf(DialogFont("MS Shell Dlg", 9, 0, false));
    const QFontMetrics fm(font);
    const QString body = QString::fromUtf8(text ? text : "");
    const int iconSize = GetSystemMetrics(SM_CXICON);
    const LPCSTR stock = StockIconOf(type);
    const int margin = 12;
    const QRect textRect = fm.boundingRect(QRect(0, 0, 420, 2000), Qt::TextWordWrap, body);
    const auto buttons = ButtonsOf(type);
    const int buttonW = 80, buttonH = 26, gap = 8;
    const int textX = margin + (stock ? iconSize + margin : 0);
    const int contentH = std::max(stock ? iconSize : 0, textRect.height());
    const int buttonsW = static_cast<int>(buttons.size()) * (buttonW + gap) - gap;
    const int width = std::max(textX + textRect.width() + margin, buttonsW + 2 * margin);
    const int height = margin + contentH + margin + buttonH + margin;

    // Centred over the owner, or on the screen.
    QRect area = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                               : QRect(0, 0, 800, 600);
    RECT ownerRect;
    if (owner && GetWindowRect(owner, &ownerRect))
        area = QRect(ownerRect.left, ownerRect.top, ownerRect.right - ownerRect.left,
                     ownerRect.bottom - ownerRect.top);
    const int x = area.x() + std::max(0, (area.width() - width) / 2);
    const int y = area.y() + std::max(0, (area.height() - height) / 2);

    HWND hBox = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, captionText.c_str(),
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, x, y, width,
                                height, owner, nullptr, nullptr, nullptr);
    if (!hBox)
        return 0;
    SetWindowLongPtrA(hBox, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&MessageBoxProc));
    SetWindowLongPtrA(hBox, DWLP_USER, static_cast<LONG_PTR>(type));
    HFONT hFont = DialogFont("MS Shell Dlg", 9, 0, false);
    SendMessageA(hBox, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    if (stock) {
        HWND hIcon = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                                     margin, iconSize, iconSize, hBox,
                                     reinterpret_cast<HMENU>(kIconId), nullptr, nullptr);
        SendMessageA(hIcon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, stock)), 0);
    }
    HWND hText = CreateWindowExA(0, "STATIC", text ? text : "", WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                                 textX, margin + (contentH - textRect.height()) / 2,
                                 textRect.width() + 4, textRect.height(), hBox,
                                 reinterpret_cast<HMENU>(kTextId), nullptr, nullptr);
    SendMessageA(hText, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    int bx = (width - buttonsW) / 2;
    HWND first = nullptr;
    for (const auto& b : buttons) {
        const DWORD style =
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON);
        HWND hButton = CreateWindowExA(
            0, "BUTTON", b.text, style, bx, height - margin - buttonH, buttonW, buttonH, hBox,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), nullptr, nullptr);
        SendMessageA(hButton, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        if (!first)
            first = hButton;
        bx += buttonW + gap;
    }
    SendMessageA(hBox, DM_SETDEFID, static_cast<WPARAM>(buttons.front().id), 0);

    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    HWND focusBefore = GetFocus();
    if (Window* w = WindowTable::Instance().Get(hBox); w && (type & MB_SYSTEMMODAL))
        w->widget->setWindowModality(Qt::ApplicationModal);
    OpenMessageBoxes().push_back({hBox, captionText, text ? text : "", type, owner});
    ShowWindow(hBox, SW_SHOW);
    SetFocus(first);
    const INT_PTR result = RunModalLoop(hBox);
    std::erase_if(OpenMessageBoxes(), [&](const MessageBoxRecord& r) { return r.hWnd == hBox; });
    if (disableOwner)
        EnableWindow(owner, TRUE);
    DestroyWindow(hBox);
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    if (focusBefore && IsWindow(focusBefore))
        SetFocus(focusBefore);
    return static_cast<int>(result);
}

} // namespace vardel::qt

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return vardel::qt::ShowMessageBox(owner, text, caption, type);
}
