#include "view/ScrollBars.h"

#include "winapi/WinUser.h"

namespace vardel::view {

namespace {

int Which(ScrollBars::Bar bar) {
    return bar == ScrollBars::Bar::Vertical ? SB_VERT : SB_HORZ;
}

} // namespace

void ScrollBars::Set(HWND hWnd, Bar bar, int max, int page, int pos) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = max;
    si.nPage = static_cast<UINT>(page);
    si.nPos = pos;
    SetScrollInfo(hWnd, Which(bar), &si, TRUE);
}

int ScrollBars::TrackPos(HWND hWnd, Bar bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    if (!GetScrollInfo(hWnd, Which(bar), &si))
        return -1;
    return si.nTrackPos;
}

ScrollBars::Request ScrollBars::RequestOf(int code, long long line, long long page) {
    using Kind = Request::Kind;
    switch (code) {
    case SB_LINEUP:
        return {Kind::By, -line};
    case SB_LINEDOWN:
        return {Kind::By, line};
    case SB_PAGEUP:
        return {Kind::By, -page};
    case SB_PAGEDOWN:
        return {Kind::By, page};
    case SB_TOP:
        return {Kind::ToStart};
    case SB_BOTTOM:
        return {Kind::ToEnd};
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return {Kind::ToThumb};
    case SB_ENDSCROLL:
        return {Kind::Ended};
    default:
        return {};
    }
}

} // namespace vardel::view
