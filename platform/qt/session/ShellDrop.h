// Internal to the platform: files dropped from the desktop, as WM_DROPFILES.
#pragma once

#include "winapi/WinUser.h"

#include <QPoint>

class QMimeData;

namespace vardel::qt {

// Builds the drop handle for local files and sends WM_DROPFILES; false when the drop holds no
// local file.
bool DeliverDrop(HWND hWnd, const QMimeData* mime, QPoint clientPos);
bool AcceptsFileDrop(const QMimeData* mime);

} // namespace vardel::qt
