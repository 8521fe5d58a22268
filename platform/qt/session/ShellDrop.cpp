// Dropped files: the drop handle that WM_DROPFILES carries, and the queries on it.
#include "qt/session/ShellDrop.h"

#include "qt/windows/WindowWidget.h"
#include "winapi/ShellApi.h"

#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct HDROP__ {
    std::vector<std::string> paths; // UTF-8, absolute
    POINT point;                    // client coordinates of the drop
};

namespace {
std::set<HDROP>& LiveDrops() {
    static std::set<HDROP> drops;
    return drops;
}
HDROP__* Live(HDROP h) {
    return LiveDrops().count(h) ? h : nullptr;
}
} // namespace

namespace vardel::qt {

bool DeliverDrop(HWND hWnd, const QMimeData* mime, QPoint clientPos) {
    if (!AcceptsFileDrop(mime))
        return false;
    // The drop goes to the nearest window that accepts files: a child that does not passes
    // it on to its parent, as the editing component's window does.
    HWND target = hWnd;
    while (target && !(GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = (GetWindowLongPtrA(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
    if (!target || !IsWindowEnabled(target))
        return false;
    auto* drop = new HDROP__;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            drop->paths.push_back(url.toLocalFile().toStdString());
    drop->point = POINT{clientPos.x(), clientPos.y()};
    LiveDrops().insert(drop);
    SendFromEvent(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    return true;
}

} // namespace vardel::qt

UINT DragQueryFileA(HDROP hDrop, UINT file, LPSTR buffer, UINT bufferSize) {
    HDROP__* drop = Live(hDrop);
    if (!drop)
        return 0;
    if (file == 0xFFFFFFFF)
        return static_cast<UINT>(drop->paths.size());
    if (file >= drop->paths.size())
        return 0;
    const std::string& path = drop->paths[file];
    if (!buffer)
        return static_cast<UINT>(path.size());
    if (bufferSize == 0)
        return 0;
    const auto n = std::min<std::size_t>(path.size(), bufferSize - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP hDrop, POINT* pt) {
    HDROP__* drop = Live(hDrop);
    if (!drop || !pt)
        return FALSE;
    *pt = drop->point;
    return TRUE;
}

void DragFinish(HDROP hDrop) {
    if (HDROP__* drop = Live(hDrop)) {
        LiveDrops().erase(drop);
        delete drop;
    }
}

void DragAcceptFiles(HWND hWnd, BOOL accept) {
    const LONG_PTR ex = GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
    SetWindowLongPtrA(hWnd, GWL_EXSTYLE,
                      accept ? (ex | WS_EX_ACCEPTFILES)
                             : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

namespace vardel::qt {

bool AcceptsFileDrop(const QMimeData* mime) {
    if (!mime || !mime->hasUrls())
        return false;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace vardel::qt
