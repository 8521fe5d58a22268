// Internal to the platform: the keyboard and mouse state GetKeyState reports, and the cursor.
#pragma once

class QEvent;
class QWidget;

namespace vardel::qt {

// The widget whose cursor SetCursor sets: the one the pointer is over (or the capture's).
void NoteCursorWidget(QWidget* widget);
// Keeps the keyboard and mouse-button state that GetKeyState reports, from each input event.
void NoteInputState(const QEvent* event);

} // namespace vardel::qt
