#include "afx/CWaitCursor.h"

CWaitCursor::CWaitCursor() : m_hPrevious(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}

CWaitCursor::~CWaitCursor() {
    ::SetCursor(m_hPrevious ? m_hPrevious : ::LoadCursorA(nullptr, IDC_ARROW));
}

void CWaitCursor::Restore() {
    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
}
