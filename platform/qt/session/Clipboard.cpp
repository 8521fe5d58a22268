// The clipboard over the desktop's (QClipboard), in the system's text formats.
#include "qt/session/Application.h"
#include "winapi/WinBase.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace vardel::qt {
namespace {

// CF_TEXT's exact bytes, beside the text that other programs read, and that text as it was when
// the bytes were put there (CF_UNICODETEXT's when both were given, else the bytes as UTF-8).
const QString kExactTextFormat = QStringLiteral("application/x-vardel-cf-text");
const QString kExactShownFormat = QStringLiteral("application/x-vardel-cf-text-shown");

struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    bool emptied = false;              // this session replaces the clipboard's contents
    std::map<UINT, HGLOBAL> given;     // by SetClipboardData; the clipboard owns them
    std::map<UINT, HGLOBAL> handedOut; // by GetClipboardData; freed at CloseClipboard
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

bool IsText(UINT format) {
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

void FreeAll(std::map<UINT, HGLOBAL>& blocks) {
    for (auto& [format, mem] : blocks)
        GlobalFree(mem);
    blocks.clear();
}

// A block's bytes up to its first zero (or its end).
QByteArray NarrowOf(HGLOBAL mem) {
    const SIZE_T size = GlobalSize(mem);
    const auto* p = static_cast<const char*>(GlobalLock(mem));
    if (!p)
        return {};
    const void* zero = std::memchr(p, 0, size);
    const SIZE_T n = zero ? static_cast<SIZE_T>(static_cast<const char*>(zero) - p) : size;
    QByteArray bytes(p, static_cast<qsizetype>(n));
    GlobalUnlock(mem);
    return bytes;
}

QString WideOf(HGLOBAL mem) {
    const SIZE_T units = GlobalSize(mem) / sizeof(wchar_t);
    const auto* p = static_cast<const wchar_t*>(GlobalLock(mem));
    if (!p)
        return {};
    QString text;
    for (SIZE_T i = 0; i < units && p[i]; ++i)
        text.append(QChar(static_cast<char16_t>(p[i] & 0xFFFF)));
    GlobalUnlock(mem);
    return text;
}

HGLOBAL BlockOf(const void* data, SIZE_T bytes) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!mem)
        return nullptr;
    std::memcpy(GlobalLock(mem), data, bytes);
    GlobalUnlock(mem);
    return mem;
}

// What the desktop's clipboard holds as CF_TEXT bytes (null: no text).
std::optional<QByteArray> DesktopNarrowText() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return std::nullopt;
    if (mime->hasFormat(kExactTextFormat)) {
        QByteArray exact = mime->data(kExactTextFormat);
        // Ours only while the text beside it is still the text put there with those bytes.
        if (!mime->hasText() || mime->text().toUtf8() == mime->data(kExactShownFormat) ||
            QString::fromUtf8(exact) == mime->text())
            return exact;
    }
    if (!mime->hasText())
        return std::nullopt;
    return mime->text().toUtf8();
}

void Publish(ClipboardState& s) {
    auto* mime = new QMimeData;
    bool any = false;
    QByteArray narrow;
    const auto text =
        s.given.find(CF_TEXT) != s.given.end() ? s.given.find(CF_TEXT) : s.given.find(CF_OEMTEXT);
    const auto wide = s.given.find(CF_UNICODETEXT);
    // Other programs read the Unicode text when there is one, else the bytes as UTF-8.
    QString shown;
    if (wide != s.given.end()) {
        shown = WideOf(wide->second);
        any = true;
    }
    if (text != s.given.end()) {
        narrow = NarrowOf(text->second);
        if (wide == s.given.end())
            shown = QString::fromUtf8(narrow);
        mime->setData(kExactTextFormat, narrow);
        mime->setData(kExactShownFormat, shown.toUtf8());
        any = true;
    }
    if (any) {
        mime->setText(shown);
        QApplication::clipboard()->setMimeData(mime);
    } else {
        delete mime;
        QApplication::clipboard()->clear();
    }
}

} // namespace
} // namespace vardel::qt

using namespace vardel::qt;

BOOL OpenClipboard(HWND owner) {
    EnsureApplication();
    ClipboardState& s = State();
    if (s.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.open = true;
    s.owner = owner;
    s.emptied = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& s = State();
    if (!s.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    FreeAll(s.given);
    s.emptied = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
    ClipboardState& s = State();
    auto* block = static_cast<HGLOBAL>(mem);
    if (!s.open || !s.emptied) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (!block || !IsText(format) || GlobalLock(block) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GlobalUnlock(block);
    if (auto it = s.given.find(format); it != s.given.end() && it->second != block)
        GlobalFree(it->second);
    s.given[format] = block;
    return mem;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardState& s = State();
    if (!s.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (!IsText(format))
        return nullptr;
    if (s.emptied) {
        auto it = s.given.find(format);
        return it == s.given.end() ? nullptr : it->second;
    }
    if (auto it = s.handedOut.find(format); it != s.handedOut.end())
        return it->second;
    const std::optional<QByteArray> narrow = DesktopNarrowText();
    if (!narrow)
        return nullptr;
    HGLOBAL mem = nullptr;
    if (format == CF_UNICODETEXT) {
        // The text other programs read, which need not be what our own bytes are as UTF-8.
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        const QString text = mime && mime->hasText() ? mime->text() : QString::fromUtf8(*narrow);
        std::vector<wchar_t> units(static_cast<std::size_t>(text.size()) + 1, 0);
        for (qsizetype i = 0; i < text.size(); ++i)
            units[static_cast<std::size_t>(i)] = static_cast<wchar_t>(text.at(i).unicode());
        mem = BlockOf(units.data(), units.size() * sizeof(wchar_t));
    } else {
        QByteArray bytes = *narrow;
        bytes.append('\0');
        mem = BlockOf(bytes.constData(), static_cast<SIZE_T>(bytes.size()));
    }
    if (mem)
        s.handedOut[format] = mem;
    return mem;
}

BOOL CloseClipboard() {
    ClipboardState& s = State();
    if (!s.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    if (s.emptied)
        Publish(s);
    FreeAll(s.given);
    FreeAll(s.handedOut);
    s.open = false;
    s.owner = nullptr;
    s.emptied = false;
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    EnsureApplication();
    if (!IsText(format))
        return FALSE;
    const ClipboardState& s = State();
    if (s.open && s.emptied)
        return s.given.count(format) || (format != CF_UNICODETEXT && s.given.count(CF_TEXT));
    return DesktopNarrowText().has_value();
}

HWND GetOpenClipboardWindow() {
    return State().open ? State().owner : nullptr;
}
