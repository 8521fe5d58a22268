#include "qt/windows/MoveSizeLoop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace vardel::qt {
namespace {
MoveSizeLoop* g_running = nullptr;
} // namespace

void MoveSizeLoop::Run(QWidget& frame, Mode mode) {
    if (g_running || !frame.isVisible())
        return;
    MoveSizeLoop loop(frame, mode);
    // Events posted before the command that started the loop are still waiting behind it: the
    // loop's first turn must look at them, not sleep until something new comes.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
    loop.m_loop.exec(QEventLoop::DialogExec);
}

MoveSizeLoop::MoveSizeLoop(QWidget& frame, Mode mode)
    : m_frame(&frame), m_mode(mode), m_startPos(frame.pos()), m_startGeometry(frame.geometry()) {
    g_running = this;
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(mode == Mode::Move ? Qt::SizeAllCursor : Qt::SizeFDiagCursor);
    if (mode == Mode::Move)
        frame.grabMouse(); // the pointer's moves arrive wherever it is
    connect(&frame, &QObject::destroyed, this, [this] { m_loop.exit(0); });
}

MoveSizeLoop::~MoveSizeLoop() {
    if (m_mode == Mode::Move && m_frame)
        m_frame->releaseMouse();
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    g_running = nullptr;
}

bool MoveSizeLoop::TakesKey(QEvent* event) {
    if (!g_running)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        event->accept(); // no shortcut fires: the key comes to the loop as a key press
        return true;
    case QEvent::KeyPress:
        g_running->Key(*static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

void MoveSizeLoop::Key(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Left:
        Arrow(-1, 0);
        break;
    case Qt::Key_Right:
        Arrow(1, 0);
        break;
    case Qt::Key_Up:
        Arrow(0, -1);
        break;
    case Qt::Key_Down:
        Arrow(0, 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        End(true);
        break;
    case Qt::Key_Escape:
        End(false);
        break;
    default:
        break; // every other key is swallowed while the loop runs
    }
}

void MoveSizeLoop::Arrow(int dx, int dy) {
    if (!m_frame)
        return;
    if (m_mode == Mode::Move) {
        m_frame->move(m_frame->pos() + QPoint(dx, dy) * kStep);
        return;
    }
    // The first press on an axis picks the edge; later ones move it.
    int& edge = dx ? m_hEdge : m_vEdge;
    const int direction = dx ? dx : dy;
    if (edge == 0) {
        edge = direction;
        return;
    }
    QRect r = m_frame->geometry();
    const QSize least = m_frame->minimumSizeHint().expandedTo(m_frame->minimumSize());
    const int step = direction * kStep;
    if (dx && m_hEdge < 0)
        r.setLeft(std::min(r.left() + step, r.right() - least.width()));
    else if (dx)
        r.setRight(std::max(r.right() + step, r.left() + least.width()));
    else if (m_vEdge < 0)
        r.setTop(std::min(r.top() + step, r.bottom() - least.height()));
    else
        r.setBottom(std::max(r.bottom() + step, r.top() + least.height()));
    m_frame->setGeometry(r);
}

void MoveSizeLoop::End(bool keep) {
    if (!keep && m_frame) {
        if (m_mode == Mode::Move)
            m_frame->move(m_startPos);
        else
            m_frame->setGeometry(m_startGeometry);
    }
    m_loop.exit(0);
}

bool MoveSizeLoop::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        End(true);
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        return true;
    case QEvent::MouseMove: {
        if (m_mode != Mode::Move)
            return true;
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (m_mouseSeen && m_frame)
            m_frame->move(m_frame->pos() + (at - m_mouseAnchor));
        m_mouseAnchor = at;
        m_mouseSeen = true;
        return true;
    }
    default:
        return false;
    }
}

} // namespace vardel::qt
