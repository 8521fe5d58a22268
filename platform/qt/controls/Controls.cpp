// The system's own controls: the multi-line edit control, static text and icons, and push
// buttons. Their procedures answer the messages the platform's programs use and 0 to others.
#include "qt/controls/Controls.h"

#include "qt/dialogs/Dialogs.h"
#include "qt/gdi/Gdi.h"
#include "qt/session/KeyCodes.h"
#include "qt/windows/Window.h"
#include "qt/windows/WindowWidget.h"
#include "winapi/EditText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstring>

namespace vardel::qt {
namespace {

template <class T> T* PeerOf(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return w ? qobject_cast<T*>(w->client.data()) : nullptr;
}

// The edit control holds its text in LF lines; the window text is the ANSI code page with CR
// LF line ends, converted without loss (winapi/EditText.h).
QString ToEditText(const char* text) {
    const std::u16string chars = edittext::FromWindowText(text ? text : "");
    return QString(reinterpret_cast<const QChar*>(chars.data()),
                   static_cast<qsizetype>(chars.size()));
}

// The document's raw text: toPlainText would turn a no-break space into a space.
QByteArray FromEditText(const QPlainTextEdit& edit) {
    const QString s = edit.document()->toRawText();
    const std::string bytes = edittext::ToWindowText(std::u16string_view(
        reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

LRESULT CopyOut(const QByteArray& bytes, WPARAM size, LPARAM out) {
    auto* buf = reinterpret_cast<char*>(out);
    if (!buf || size == 0)
        return 0;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), size - 1);
    std::memcpy(buf, bytes.constData(), n);
    buf[n] = '\0';
    return static_cast<LRESULT>(n);
}

} // namespace

// ---- edit ------------------------------------------------------------------------------------
EditWidget::EditWidget(HWND hWnd, QWidget* parent) : QPlainTextEdit(parent), m_hWnd(hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    const DWORD style = w ? w->style : 0;
    // Without a horizontal scroll bar and horizontal auto-scrolling, lines wrap at the edge.
    setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? NoWrap : WidgetWidth);
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
    setReadOnly(style & ES_READONLY);
    setAcceptDrops(false); // dropped files go on to the window that accepts them
    setTabChangesFocus(false);
}

bool EditWidget::Uppercase() const {
    Window* w = WindowTable::Instance().Get(m_hWnd);
    return w && (w->style & ES_UPPERCASE);
}

void EditWidget::keyPressEvent(QKeyEvent* event) {
    // The key goes through the window's procedure (a subclass may take it); the edit control's
    // own procedure hands it back to DefaultKeyPress.
    setProperty("vardel_key_event",
                QVariant::fromValue<qulonglong>(reinterpret_cast<std::uintptr_t>(event)));
    const int vk = VirtualKeyOf(event->key(), event->modifiers());
    SendFromEvent(m_hWnd, (event->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN,
                  static_cast<WPARAM>(vk), KeyParam(*event, vk, false));
    setProperty("vardel_key_event", QVariant());
}

void EditWidget::DefaultKeyPress(QKeyEvent* event) {
    Window* w = WindowTable::Instance().Get(m_hWnd);
    if (event->key() == Qt::Key_Escape ||
        (event->key() == Qt::Key_Return && w && !(w->style & ES_WANTRETURN))) {
        event->ignore(); // left to the dialog
        return;
    }
    // Alt with a letter is a menu's or a mnemonic's key, never typing.
    if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier) &&
        !event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->ignore();
        return;
    }
    if (Uppercase() && !event->text().isEmpty() && event->text() != event->text().toUpper()) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), event->text().toUpper(),
                        event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QPlainTextEdit::keyPressEvent(&upper);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void EditWidget::inputMethodEvent(QInputMethodEvent* event) {
    if (Uppercase() && !event->commitString().isEmpty()) {
        QInputMethodEvent upper(event->preeditString(), event->attributes());
        upper.setCommitString(event->commitString().toUpper(), event->replacementStart(),
                              event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&upper);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void EditWidget::insertFromMimeData(const QMimeData* source) {
    if (Uppercase() && source && source->hasText()) {
        insertPlainText(source->text().toUpper());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void EditWidget::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    SendFromEvent(m_hWnd, WM_SETFOCUS, 0, 0);
}

void EditWidget::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    SendFromEvent(m_hWnd, WM_KILLFOCUS, 0, 0);
}

LRESULT CALLBACK EditClassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditWidget* edit = PeerOf<EditWidget>(hWnd);
    switch (msg) {
    case WM_SETTEXT:
        if (edit) {
            edit->setPlainText(ToEditText(reinterpret_cast<const char*>(lParam)));
            edit->document()->clearUndoRedoStacks();
            edit->document()->setModified(false);
        }
        return TRUE;
    case WM_GETTEXT:
        return edit ? CopyOut(FromEditText(*edit), wParam, lParam) : 0;
    case WM_GETTEXTLENGTH:
        return edit ? FromEditText(*edit).size() : 0;
    case WM_SETFONT:
        DefWindowProcA(hWnd, msg, wParam, lParam);
        if (edit)
            edit->setFont(FontOf(reinterpret_cast<HFONT>(wParam)));
        return 0;
    case WM_GETFONT:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case EM_EMPTYUNDOBUFFER:
        if (edit)
            edit->document()->clearUndoRedoStacks();
        return 0;
    case EM_CANUNDO:
        return edit && edit->document()->isUndoAvailable();
    case EM_UNDO:
    case WM_UNDO:
        if (edit && edit->document()->isUndoAvailable()) {
            edit->undo();
            return TRUE;
        }
        return FALSE;
    case EM_GETMODIFY:
        return edit && edit->document()->isModified();
    case EM_SETMODIFY:
        if (edit)
            edit->document()->setModified(wParam != 0);
        return 0;
    case EM_GETSEL: {
        // Character positions of the selection's ends, smaller first.
        const QTextCursor cursor = edit ? edit->textCursor() : QTextCursor();
        const auto start = static_cast<DWORD>(edit ? cursor.selectionStart() : 0);
        const auto end = static_cast<DWORD>(edit ? cursor.selectionEnd() : 0);
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        return MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL:
        if (edit) {
            // -1 as the end (or a start of -1: no selection) as the system's edit control takes it.
            const int last = edit->document()->characterCount() - 1;
            const auto clamp = [last](WPARAM v) {
                const auto n = static_cast<long long>(static_cast<int>(v));
                return n < 0 || n > last ? last : static_cast<int>(n);
            };
            QTextCursor cursor = edit->textCursor();
            if (static_cast<int>(wParam) == -1) {
                cursor.clearSelection();
            } else {
                cursor.setPosition(clamp(wParam));
                cursor.setPosition(clamp(static_cast<WPARAM>(lParam)), QTextCursor::KeepAnchor);
            }
            edit->setTextCursor(cursor);
        }
        return 0;
    case WM_CUT:
        if (edit && !edit->isReadOnly())
            edit->cut();
        return 0;
    case WM_COPY:
        if (edit)
            edit->copy();
        return 0;
    case WM_PASTE:
        if (edit && !edit->isReadOnly())
            edit->paste();
        return 0;
    case WM_CLEAR:
        if (edit && !edit->isReadOnly())
            edit->textCursor().removeSelectedText();
        return 0;
    case EM_GETLINECOUNT:
        return edit ? edit->document()->blockCount() : 1;
    case EM_SETREADONLY:
        if (edit)
            edit->setReadOnly(wParam != 0);
        return TRUE;
    case WM_GETDLGCODE: {
        // A multi-line edit takes every key, Esc included, except Enter without
        // ES_WANTRETURN, which stays the dialog's default button. A single-line edit leaves
        // Enter, Esc and Tab to the dialog.
        const DWORD style = WindowTable::Instance().Get(hWnd)->style;
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if ((style & ES_MULTILINE) && (wParam != VK_RETURN || (style & ES_WANTRETURN)))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            return DefWindowProcA(hWnd, msg, wParam, lParam); // Alt+F4 closes the window
        [[fallthrough]];
    case WM_KEYDOWN:
        if (edit) {
            const QVariant v = edit->property("vardel_key_event");
            if (v.isValid())
                edit->DefaultKeyPress(reinterpret_cast<QKeyEvent*>(v.toULongLong()));
        }
        return 0;
    case WM_NCCREATE: {
        // The window's text from its creation is the edit's first text.
        const LRESULT r = DefWindowProcA(hWnd, msg, wParam, lParam);
        if (Window* w = WindowTable::Instance().Get(hWnd); edit && w)
            edit->setPlainText(ToEditText(w->text.c_str()));
        return r;
    }
    case WM_DESTROY:
    case WM_NCDESTROY:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    default:
        return 0; // the edit control knows no other message
    }
}

// ---- static ----------------------------------------------------------------------------------
StaticWidget::StaticWidget(HWND hWnd, QWidget* parent) : QLabel(parent) {
    Window* w = WindowTable::Instance().Get(hWnd);
    const DWORD style = w ? w->style : 0;
    setTextFormat(Qt::PlainText);
    const DWORD type = style & SS_TYPEMASK;
    setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                  : type == SS_RIGHT ? Qt::AlignRight
                                     : Qt::AlignLeft) |
                 Qt::AlignTop);
    setWordWrap(type != SS_ICON);
}

void StaticWidget::SetIconHandle(HICON icon) {
    const QIcon qicon = ToQIcon(icon);
    const int size = GetSystemMetrics(SM_CXICON);
    setPixmap(qicon.pixmap(size, size));
    resize(size, size); // an icon control takes the icon's own size
}

namespace {
QString StaticText(HWND hWnd, const std::string& text) {
    Window* w = WindowTable::Instance().Get(hWnd);
    QString s = QString::fromUtf8(text.c_str());
    if (w && !(w->style & SS_NOPREFIX)) {
        // '&' marks a mnemonic; "&&" is a literal ampersand. A label shows neither marker.
        s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        s.remove('&');
        s.replace(QChar(1), QChar('&'));
    }
    return s;
}
} // namespace

LRESULT CALLBACK StaticClassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* label = PeerOf<StaticWidget>(hWnd);
    Window* w = WindowTable::Instance().Get(hWnd);
    const bool icon = w && (w->style & SS_TYPEMASK) == SS_ICON;
    switch (msg) {
    case WM_NCCREATE:
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hWnd, msg, wParam, lParam);
        if (label && w && !icon)
            label->setText(StaticText(hWnd, w->text));
        return r;
    }
    case STM_SETICON: {
        HICON old = w ? w->bigIcon : nullptr;
        if (w)
            w->bigIcon = reinterpret_cast<HICON>(wParam);
        if (label)
            label->SetIconHandle(reinterpret_cast<HICON>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(w ? w->bigIcon : nullptr);
    case WM_SETFONT:
        DefWindowProcA(hWnd, msg, wParam, lParam);
        if (label)
            label->setFont(FontOf(reinterpret_cast<HFONT>(wParam)));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

// ---- button ----------------------------------------------------------------------------------
namespace {

DWORD ButtonType(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return w ? (w->style & BS_TYPEMASK) : BS_PUSHBUTTON;
}

bool IsRadio(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsCheckBox(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

// The other radio buttons of hWnd's group: its siblings from the nearest control with WS_GROUP
// at or before it up to the next control with WS_GROUP.
std::vector<HWND> RadioGroupOf(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->parent)
        return {};
    const auto siblings = WindowTable::Instance().ChildrenOf(w->parent);
    auto at = std::find(siblings.begin(), siblings.end(), hWnd);
    if (at == siblings.end())
        return {};
    auto first = at;
    while (first != siblings.begin() && !(GetWindowLongPtrA(*first, GWL_STYLE) & WS_GROUP))
        --first;
    std::vector<HWND> group;
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && (GetWindowLongPtrA(*it, GWL_STYLE) & WS_GROUP))
            break;
        if (*it != hWnd && IsRadio(ButtonType(*it)))
            group.push_back(*it);
    }
    return group;
}

void SetCheck(HWND hWnd, bool checked) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (auto* button = w ? qobject_cast<QAbstractButton*>(w->client.data()) : nullptr) {
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
}

// A click (by mouse, key, mnemonic or BM_CLICK) tells the parent with BN_CLICKED; a radio
// button clicked is checked and the others of its group cleared.
void ConnectClicked(QAbstractButton* button, HWND hWnd) {
    QObject::connect(button, &QAbstractButton::clicked, button, [hWnd] {
        if (IsRadio(ButtonType(hWnd))) {
            SetCheck(hWnd, true);
            for (HWND other : RadioGroupOf(hWnd))
                SetCheck(other, false);
        }
        Window* self = WindowTable::Instance().Get(hWnd);
        if (self && self->parent)
            SendFromEvent(self->parent, WM_COMMAND, MAKEWPARAM(self->id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(hWnd));
    });
}

Qt::FocusPolicy FocusPolicyOf(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    return (w && (w->style & WS_TABSTOP)) ? Qt::StrongFocus : Qt::ClickFocus;
}

} // namespace

QWidget* ButtonWidget::Create(HWND hWnd, QWidget* parent) {
    const DWORD type = ButtonType(hWnd);
    if (type == BS_GROUPBOX) {
        auto* box = new QGroupBox(parent);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    if (!IsCheckBox(type) && !IsRadio(type))
        return new ButtonWidget(hWnd, parent);
    QAbstractButton* choice = nullptr;
    if (IsRadio(type)) {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false); // the group is the template's, kept by ConnectClicked
        choice = radio;
    } else {
        choice = new QCheckBox(parent);
    }
    choice->setFocusPolicy(FocusPolicyOf(hWnd));
    ConnectClicked(choice, hWnd);
    return choice;
}

ButtonWidget::ButtonWidget(HWND hWnd, QWidget* parent) : QPushButton(parent), m_hWnd(hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    setDefault(w && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    setAutoDefault(false);
    setFocusPolicy(FocusPolicyOf(hWnd));
    ConnectClicked(this, hWnd);
}

void ButtonWidget::keyPressEvent(QKeyEvent* event) {
    // Enter on a focused push button presses it, as in the original dialogs.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ButtonWidget::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    SendFromEvent(m_hWnd, WM_SETFOCUS, 0, 0);
}

LRESULT CALLBACK ButtonClassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowTable::Instance().Get(hWnd);
    QWidget* peer = w ? w->client.data() : nullptr;
    auto* button = qobject_cast<QAbstractButton*>(peer);
    const DWORD type = ButtonType(hWnd);
    switch (msg) {
    case WM_NCCREATE:
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hWnd, msg, wParam, lParam);
        const QString text = w ? QString::fromUtf8(w->text.c_str()) : QString();
        if (button) {
            button->setText(text);
            // The '&' letter is underlined, but the key is the dialog manager's
            // (DialogMnemonic), which looks from the focus onwards: no shortcut of Qt's own.
            button->setShortcut(QKeySequence());
        } else if (auto* box = qobject_cast<QGroupBox*>(peer))
            box->setTitle(StaticText(hWnd, w->text));
        return r;
    }
    case WM_SETFONT:
        DefWindowProcA(hWnd, msg, wParam, lParam);
        if (peer)
            peer->setFont(FontOf(reinterpret_cast<HFONT>(wParam)));
        return 0;
    case BM_CLICK:
        if (button)
            button->click();
        return 0;
    case BM_GETCHECK:
        return (button && button->isCheckable() && button->isChecked()) ? BST_CHECKED
                                                                        : BST_UNCHECKED;
    case BM_SETCHECK:
        if (IsCheckBox(type) || IsRadio(type))
            SetCheck(hWnd, wParam == BST_CHECKED);
        return 0;
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (IsCheckBox(type) || IsRadio(type))
            return DLGC_BUTTON;
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace vardel::qt

// ---- dialog items ----------------------------------------------------------------------------
BOOL SetDlgItemTextA(HWND hDlg, int id, LPCSTR text) {
    HWND item = GetDlgItem(hDlg, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

int GetDlgItemTextA(HWND hDlg, int id, LPSTR text, int maxCount) {
    if (text && maxCount > 0)
        text[0] = '\0';
    HWND item = GetDlgItem(hDlg, id);
    return item ? GetWindowTextA(item, text, maxCount) : 0;
}

LRESULT SendDlgItemMessageA(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(hDlg, id);
    return item ? SendMessageA(item, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND hDlg, int id, UINT check) {
    HWND item = GetDlgItem(hDlg, id);
    if (!item)
        return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int id) {
    return static_cast<UINT>(SendDlgItemMessageA(hDlg, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND hDlg, int idFirst, int idLast, int idCheck) {
    for (int id = idFirst; id <= idLast; ++id)
        SendDlgItemMessageA(hDlg, id, BM_SETCHECK, id == idCheck ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

namespace {
// The system's control classes exist from the moment the library is loaded.
const bool g_controlClassesAdded = [] {
    auto& classes = vardel::qt::ClassRegistry::Instance();
    classes.AddSystem("EDIT", vardel::qt::EditClassProc, vardel::qt::PeerKind::Edit, 0);
    classes.AddSystem("STATIC", vardel::qt::StaticClassProc, vardel::qt::PeerKind::Static, 0);
    classes.AddSystem("BUTTON", vardel::qt::ButtonClassProc, vardel::qt::PeerKind::Button, 0);
    return true;
}();
} // namespace
