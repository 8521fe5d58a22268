// The scroll bars of a window: the frame that holds them beside the client, the program's calls
// that set them, and the user's actions on them turned into WM_VSCROLL/WM_HSCROLL.
#include "qt/controls/ClientFrame.h"

#include "qt/windows/Window.h"
#include "qt/windows/WindowManager.h"
#include "qt/windows/WindowWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace vardel::qt {
namespace {

bool ValidBar(int bar) {
    return bar == SB_VERT || bar == SB_HORZ;
}

DWORD StyleBit(int bar) {
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// The highest position the thumb can take: the page ends at the range's end.
int MaxPos(const ScrollBarState& s) {
    const long long top = static_cast<long long>(s.max) - std::max<long long>(s.page, 1) + 1;
    return static_cast<int>(std::max<long long>(s.min, top));
}

// Whether the range needs a bar: more than a page of it.
bool Needed(const ScrollBarState& s) {
    if (s.max <= s.min)
        return false;
    return s.page == 0 || static_cast<long long>(s.page) <= static_cast<long long>(s.max) - s.min;
}

ClientFrame* FrameOf(Window& w) {
    return w.client ? qobject_cast<ClientFrame*>(w.client->parentWidget()) : nullptr;
}

UINT ScrollMessage(int bar) {
    return bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
}

void SendScroll(HWND hWnd, int bar, int code, int pos = 0) {
    SendFromEvent(hWnd, ScrollMessage(bar), MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

} // namespace

ClientFrame::ClientFrame(HWND hWnd, QWidget* parent, bool edge) : QFrame(parent), m_hWnd(hWnd) {
    if (edge) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0); // the frame's own width already insets the layout
    grid->setSpacing(0);
    Window* w = WindowTable::Instance().Get(hWnd);
    const DWORD style = w ? w->style : 0;
    if (style & WS_VSCROLL) {
        m_vert = MakeBar(Qt::Vertical);
        grid->addWidget(m_vert, 0, 1);
    }
    if (style & WS_HSCROLL) {
        m_horz = MakeBar(Qt::Horizontal);
        grid->addWidget(m_horz, 1, 0);
    }
    if (m_vert && m_horz) {
        m_corner = new QWidget(this);
        m_corner->setAutoFillBackground(true);
        grid->addWidget(m_corner, 1, 1);
    }
}

QScrollBar* ClientFrame::MakeBar(Qt::Orientation orientation) {
    auto* bar = new QScrollBar(orientation, this);
    const int which = orientation == Qt::Vertical ? SB_VERT : SB_HORZ;
    bar->setFocusPolicy(Qt::NoFocus);
    // As wide (or high) as the system metrics say, so programs can size for them.
    if (orientation == Qt::Vertical)
        bar->setFixedWidth(GetSystemMetrics(SM_CXVSCROLL));
    else
        bar->setFixedHeight(GetSystemMetrics(SM_CYHSCROLL));
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(0);
    bar->setTracking(false);
    bar->installEventFilter(this);
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, which](int action) { OnAction(which, action); });
    connect(bar, &QAbstractSlider::sliderMoved, this,
            [this, which](int position) { OnTrack(which, position); });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this, which] { OnReleased(which); });
    return bar;
}

void ClientFrame::SetClient(QWidget* client) {
    m_client = client;
    static_cast<QGridLayout*>(layout())->addWidget(client, 0, 0);
}

QSize ClientFrame::ClientSizeFor(QSize outer) const {
    const int frame = frameWidth();
    int width = outer.width() - 2 * frame;
    int height = outer.height() - 2 * frame;
    if (m_vert && !m_vert->isHidden())
        width -= m_vert->width();
    if (m_horz && !m_horz->isHidden())
        height -= m_horz->height();
    return QSize(std::max(0, width), std::max(0, height));
}

void ClientFrame::UpdateCorner() {
    if (m_corner)
        m_corner->setVisible(!m_vert->isHidden() && !m_horz->isHidden());
}

void ClientFrame::ShowBar(int bar, bool show) {
    QScrollBar* b = Bar(bar);
    if (!b && show) {
        // A window created without the style may still show a bar (ShowScrollBar).
        auto* grid = static_cast<QGridLayout*>(layout());
        b = MakeBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal);
        b->hide();
        if (bar == SB_VERT) {
            m_vert = b;
            grid->addWidget(m_vert, 0, 1);
        } else {
            m_horz = b;
            grid->addWidget(m_horz, 1, 0);
        }
        if (m_vert && m_horz && !m_corner) {
            m_corner = new QWidget(this);
            m_corner->setAutoFillBackground(true);
            m_corner->hide();
            grid->addWidget(m_corner, 1, 1);
        }
    }
    if (!b || b->isHidden() == !show)
        return;
    b->setVisible(show);
    UpdateCorner();
    if (isVisible()) {
        layout()->activate(); // the client resizes now, and its window hears WM_SIZE now
    } else {
        SendSize(m_hWnd);
    }
}

void ClientFrame::OnAction(int bar, int action) {
    Window* w = WindowTable::Instance().Get(m_hWnd);
    QScrollBar* b = Bar(bar);
    if (!w || !b)
        return;
    ScrollBarState& s = w->scroll[bar];
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    default: // the thumb's moves arrive through OnTrack

        return;
    }
    b->setSliderPosition(s.pos); // the bar does not move by itself
    m_scrolling[bar] = true;
    SendScroll(m_hWnd, bar, code);
}

void ClientFrame::OnTrack(int bar, int position) {
    // The thumb follows the pointer; the window hears where it is.
    Window* w = WindowTable::Instance().Get(m_hWnd);
    if (!w)
        return;
    ScrollBarState& s = w->scroll[bar];
    s.tracking = true;
    s.trackPos = position;
    SendScroll(m_hWnd, bar, SB_THUMBTRACK, position);
}

void ClientFrame::OnReleased(int bar) {
    Window* w = WindowTable::Instance().Get(m_hWnd);
    if (!w || !w->scroll[bar].tracking)
        return;
    ScrollBarState& s = w->scroll[bar];
    SendScroll(m_hWnd, bar, SB_THUMBPOSITION, s.trackPos);
    if (!WindowTable::Instance().Get(m_hWnd))
        return;
    s.tracking = false;
    SendScroll(m_hWnd, bar, SB_ENDSCROLL);
    SyncScrollBar(m_hWnd, bar);
}

bool ClientFrame::eventFilter(QObject* watched, QEvent* event) {
    const int bar = watched == m_vert ? SB_VERT : watched == m_horz ? SB_HORZ : -1;
    if (bar < 0)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        // The wheel over a bar turns the window's wheel, as anywhere over the window.
        if (m_client)
            QCoreApplication::sendEvent(m_client, event);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_scrolling[bar]) {
        m_scrolling[bar] = false;
        SendScroll(m_hWnd, bar, SB_ENDSCROLL);
    }
    return QFrame::eventFilter(watched, event);
}

void SyncScrollBar(HWND hWnd, int bar) {
    Window* w = WindowTable::Instance().Get(hWnd);
    ClientFrame* frame = w ? FrameOf(*w) : nullptr;
    if (!frame)
        return;
    frame->ShowBar(bar, (w->style & StyleBit(bar)) != 0);
    QScrollBar* b = frame->Bar(bar);
    if (!b)
        return;
    const ScrollBarState& s = w->scroll[bar];
    if (s.tracking)
        return; // the thumb is the user's until released
    const QSignalBlocker quiet(b);
    b->setRange(s.min, MaxPos(s));
    b->setPageStep(static_cast<int>(std::min<UINT>(s.page, 0x7FFFFFFF)));
    b->setValue(s.pos);
    b->setEnabled(s.enabled && Needed(s));
}

} // namespace vardel::qt

using namespace vardel::qt;

namespace {

Window* ScrollWindowOf(HWND hWnd, int bar) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!ValidBar(bar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return w;
}

} // namespace

int SetScrollInfo(HWND hWnd, int bar, LPCSCROLLINFO info, BOOL) {
    Window* w = ScrollWindowOf(hWnd, bar);
    if (!w || !info)
        return 0;
    ScrollBarState& s = w->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        s.min = info->nMin;
        s.max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        s.page = info->nPage;
    const long long span = static_cast<long long>(s.max) - s.min + 1;
    if (static_cast<long long>(s.page) > span)
        s.page = static_cast<UINT>(span);
    if (info->fMask & SIF_POS)
        s.pos = info->nPos;
    s.pos = std::clamp(s.pos, s.min, MaxPos(s));
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        // A bar not needed is hidden, or disabled when asked to stay.
        if (Needed(s)) {
            w->style |= StyleBit(bar);
        } else if (info->fMask & SIF_DISABLENOSCROLL) {
            w->style |= StyleBit(bar);
        } else {
            w->style &= ~StyleBit(bar);
        }
    }
    SyncScrollBar(hWnd, bar);
    return s.pos;
}

BOOL GetScrollInfo(HWND hWnd, int bar, LPSCROLLINFO info) {
    Window* w = ScrollWindowOf(hWnd, bar);
    if (!w || !info)
        return FALSE;
    const ScrollBarState& s = w->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s.page;
    if (info->fMask & SIF_POS)
        info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s.tracking ? s.trackPos : s.pos;
    return TRUE;
}

int SetScrollPos(HWND hWnd, int bar, int pos, BOOL redraw) {
    Window* w = ScrollWindowOf(hWnd, bar);
    if (!w)
        return 0;
    const int previous = w->scroll[bar].pos;
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hWnd, bar, &si, redraw);
    return previous;
}

int GetScrollPos(HWND hWnd, int bar) {
    Window* w = ScrollWindowOf(hWnd, bar);
    return w ? w->scroll[bar].pos : 0;
}

BOOL SetScrollRange(HWND hWnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (!ScrollWindowOf(hWnd, bar))
        return FALSE;
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    SetScrollInfo(hWnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int bar, LPINT minPos, LPINT maxPos) {
    Window* w = ScrollWindowOf(hWnd, bar);
    if (!w || !minPos || !maxPos)
        return FALSE;
    *minPos = w->scroll[bar].min;
    *maxPos = w->scroll[bar].max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int bar, BOOL show) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || bar < SB_HORZ || bar > SB_BOTH || bar == SB_CTL)
        return FALSE;
    for (int b : {SB_HORZ, SB_VERT}) {
        if (bar != SB_BOTH && bar != b)
            continue;
        if (show)
            w->style |= StyleBit(b);
        else
            w->style &= ~StyleBit(b);
        SyncScrollBar(hWnd, b);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT bars, UINT arrows) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || bars > SB_BOTH || bars == SB_CTL)
        return FALSE;
    for (int b : {SB_HORZ, SB_VERT}) {
        if (bars != SB_BOTH && static_cast<int>(bars) != b)
            continue;
        w->scroll[b].enabled = arrows != ESB_DISABLE_BOTH;
        SyncScrollBar(hWnd, b);
    }
    return TRUE;
}
