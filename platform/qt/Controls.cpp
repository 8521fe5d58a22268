// The system's own controls: the multi-line edit control, static text and icons, and push
// buttons. Their procedures answer the messages the platform's programs use and 0 to others.
#include "qt/Gdi.h"
#include "qt/Peers.h"
#include "qt/WindowManager.h"

#include <QKeyEvent>
#include <QMimeData>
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

// The edit control works in LF internally; the window text uses CR LF line ends.
QString ToEditText(const char* text) {
    QString s = QString::fromUtf8(text ? text : "");
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

QByteArray FromEditText(const QString& text) {
    QString s = text;
    s.replace(QChar::ParagraphSeparator, QChar('\n'));
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return s.toUtf8();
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
        return edit ? CopyOut(FromEditText(edit->toPlainText()), wParam, lParam) : 0;
    case WM_GETTEXTLENGTH:
        return edit ? FromEditText(edit->toPlainText()).size() : 0;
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
    case WM_NCCREATE:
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
ButtonWidget::ButtonWidget(HWND hWnd, QWidget* parent) : QPushButton(parent), m_hWnd(hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    setDefault(w && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    setAutoDefault(false);
    setFocusPolicy((w && (w->style & WS_TABSTOP)) ? Qt::StrongFocus : Qt::ClickFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        Window* self = WindowTable::Instance().Get(m_hWnd);
        if (self && self->parent)
            SendFromEvent(self->parent, WM_COMMAND, MAKEWPARAM(self->id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(m_hWnd));
    });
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
    auto* button = PeerOf<ButtonWidget>(hWnd);
    Window* w = WindowTable::Instance().Get(hWnd);
    switch (msg) {
    case WM_NCCREATE:
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hWnd, msg, wParam, lParam);
        if (button && w)
            button->setText(QString::fromUtf8(w->text.c_str()));
        return r;
    }
    case WM_SETFONT:
        DefWindowProcA(hWnd, msg, wParam, lParam);
        if (button)
            button->setFont(FontOf(reinterpret_cast<HFONT>(wParam)));
        return 0;
    case BM_CLICK:
        if (button)
            button->click();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_BUTTON |
               ((w && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) ? DLGC_DEFPUSHBUTTON
                                                                    : DLGC_UNDEFPUSHBUTTON);
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace vardel::qt
