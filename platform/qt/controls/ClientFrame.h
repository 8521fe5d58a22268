// Internal to the platform: the frame around a window's client (a sunken edge, the window's
// own scroll bars).
#pragma once

#include "qt/windows/Window.h"

#include <QFrame>

class QScrollBar;

namespace vardel::qt {

// What surrounds the client of a window with WS_EX_CLIENTEDGE (a sunken edge) or with
// WS_VSCROLL/WS_HSCROLL (the window's scroll bars, outside its client area).
class ClientFrame : public QFrame {
    Q_OBJECT
public:
    ClientFrame(HWND hWnd, QWidget* parent, bool edge);
    void SetClient(QWidget* client);
    QScrollBar* Bar(int bar) const { return bar == SB_VERT ? m_vert : m_horz; } // null: none
    // The client's size inside a frame of this outer size, with the bars as they are now.
    QSize ClientSizeFor(QSize outer) const;
    // Shows or hides a bar; the client is resized (WM_SIZE) before this returns.
    void ShowBar(int bar, bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollBar* MakeBar(Qt::Orientation orientation);
    void UpdateCorner();
    void OnAction(int bar, int action);
    void OnTrack(int bar, int position);
    void OnReleased(int bar);

    HWND m_hWnd;
    QScrollBar* m_vert = nullptr;
    QScrollBar* m_horz = nullptr;
    QWidget* m_corner = nullptr;
    QWidget* m_client = nullptr;
    bool m_scrolling[2] = {false, false}; // a line or page action awaits its SB_ENDSCROLL
};

// Puts a window's scroll-bar state on its Qt bar (range, page, position, enabled, shown).
void SyncScrollBar(HWND hWnd, int bar);

} // namespace vardel::qt
