#include "view/ScrollBars.h"

#include "winapi/WinUser.h"

namespace vardel::view {

void ScrollBars::Set(HWND hWnd, Bar bar, int max, int page, int pos) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = max;
    si.nPage = static_cast<UINT>(page);
    si.nPos = pos;
    SetScrollInfo(hWnd, bar == Bar::Vertical ? SB_VERT : SB_HORZ, &si, TRUE);
}

int ScrollBars::TrackPos(HWND hWnd, Bar bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    if (!GetScrollInfo(hWnd, bar == Bar::Vertical ? SB_VERT : SB_HORZ, &si))
        return -1;
    return si.nTrackPos;
}

} // namespace vardel::view
