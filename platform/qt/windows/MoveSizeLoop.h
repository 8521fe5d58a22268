// Internal to the platform: the system menu's Move and Size done with the keyboard, as the
// desktop the program was written for does them. A modal loop: the arrows move the window
// (Move) or the edges they pick (Size: the first Left or Right picks that side, the first Up or
// Down the top or bottom edge, later presses move what was picked), Enter keeps the new place,
// Esc puts the window back. In Move the window also follows the mouse; a click ends the loop
// as Enter does. While it runs every key is the loop's.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QKeyEvent;
class QWidget;

namespace vardel::qt {

class MoveSizeLoop : public QObject {
public:
    enum class Mode { Move, Size };
    static constexpr int kStep = 8; // pixels an arrow press moves the window or an edge

    // Runs the loop over the top-level widget; returns when the user has ended it.
    static void Run(QWidget& frame, Mode mode);
    // The loop's share of the application's input: true when the event was a key (or the
    // shortcut check before one) that a running loop took. Called for every event, at the
    // place where keys first arrive.
    static bool TakesKey(QEvent* event);

private:
    MoveSizeLoop(QWidget& frame, Mode mode);
    ~MoveSizeLoop() override;
    MoveSizeLoop(const MoveSizeLoop&) = delete;
    MoveSizeLoop& operator=(const MoveSizeLoop&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void Key(const QKeyEvent& key);
    void Arrow(int dx, int dy);
    void End(bool keep);

    QPointer<QWidget> m_frame; // null once the window is gone, which ends the loop
    Mode m_mode;
    QPoint m_startPos;     // where the frame was, to go back to on Esc (Move)
    QRect m_startGeometry; // the client geometry before (Size)
    int m_hEdge = 0;       // Size: -1 the left edge picked, +1 the right one, 0 neither yet
    int m_vEdge = 0;       // Size: -1 top, +1 bottom
    QPoint m_mouseAnchor;  // Move: the pointer's place when the window was last moved by it
    bool m_mouseSeen = false;
    QEventLoop m_loop;
};

} // namespace vardel::qt
