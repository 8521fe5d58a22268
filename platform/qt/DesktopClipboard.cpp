// The clipboard over the desktop's clipboard, and the global memory blocks it trades in.
// Narrow text (CF_TEXT) is UTF-8 here; its exact bytes also travel in a private format, so
// that bytes which are not UTF-8 survive a copy and paste inside the program.
#include "qt/WindowManager.h"
#include "winapi/Clipboard.h"
#include "winapi/WinUser.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstring>
#include <set>
#include <vector>

struct HGLOBAL__ {
    std::vector<char> bytes;
};

namespace {
const QString kBytesFormat = QStringLiteral("application/x-vardel-text-bytes");
std::set<HGLOBAL>& Blocks() {
    static std::set<HGLOBAL> blocks;
    return blocks;
}
bool g_open = false;
HGLOBAL g_held = nullptr; // the block GetClipboardData handed out, the clipboard's own
void ReleaseHeld() {
    if (g_held)
        GlobalFree(g_held);
    g_held = nullptr;
}
} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
    auto* block = new HGLOBAL__;
    block->bytes.assign(bytes ? bytes : 1, 0);
    Blocks().insert(block);
    return block;
}
LPVOID GlobalLock(HGLOBAL block) {
    return Blocks().count(block) ? block->bytes.data() : nullptr;
}
BOOL GlobalUnlock(HGLOBAL block) {
    return Blocks().count(block) ? TRUE : FALSE;
}
SIZE_T GlobalSize(HGLOBAL block) {
    return Blocks().count(block) ? block->bytes.size() : 0;
}
HGLOBAL GlobalFree(HGLOBAL block) {
    if (!Blocks().erase(block))
        return block;
    delete block;
    return nullptr;
}

BOOL OpenClipboard(HWND) {
    if (g_open)
        return FALSE;
    vardel::qt::EnsureApplication();
    g_open = true;
    return TRUE;
}
BOOL CloseClipboard() {
    const bool was = g_open;
    g_open = false;
    ReleaseHeld();
    return was ? TRUE : FALSE;
}
BOOL EmptyClipboard() {
    if (!g_open)
        return FALSE;
    ReleaseHeld();
    QApplication::clipboard()->clear();
    return TRUE;
}
HANDLE SetClipboardData(UINT format, HANDLE data) {
    auto block = static_cast<HGLOBAL>(data);
    if (!g_open || format != CF_TEXT || !Blocks().count(block))
        return nullptr;
    const char* p = block->bytes.data();
    const std::size_t n = strnlen(p, block->bytes.size());
    auto* mime = new QMimeData;
    mime->setText(QString::fromUtf8(p, static_cast<qsizetype>(n)));
    mime->setData(kBytesFormat, QByteArray(p, static_cast<qsizetype>(n)));
    QApplication::clipboard()->setMimeData(mime);
    GlobalFree(block); // the clipboard keeps its own copy
    return data;
}
HANDLE GetClipboardData(UINT format) {
    if (!g_open || format != CF_TEXT)
        return nullptr;
    ReleaseHeld();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return nullptr;
    const QByteArray bytes =
        mime->hasFormat(kBytesFormat) ? mime->data(kBytesFormat) : mime->text().toUtf8();
    g_held = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.size()) + 1);
    std::memcpy(g_held->bytes.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return g_held;
}
BOOL IsClipboardFormatAvailable(UINT format) {
    vardel::qt::EnsureApplication();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return format == CF_TEXT && mime && mime->hasText() ? TRUE : FALSE;
}
