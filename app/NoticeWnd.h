// A short notice over the bottom right corner of another window of the same parent, gone by
// itself after a few seconds: what the main window, which has no status bar, says of a search
// that went on from the other end of the document (F3, Shift+F3 with the find dialog closed).
// It takes neither the focus nor keys; a click on it hides it at once.
#pragma once

#include "afx/AfxWin.h"

class CNoticeWnd : public CWnd {
public:
    static constexpr const char* kClassName = "VardelNotice";
    static constexpr UINT_PTR kHideTimer = 1;
    static constexpr UINT kShowMs = 3000;

    BOOL Create(CWnd* pParentWnd);
    // Shows the text (one line) over the bottom right corner of pOver, inside its scroll bars,
    // for kShowMs; a notice already showing is replaced.
    void Show(LPCTSTR lpszText, CWnd* pOver);
    BOOL IsShowing() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, POINT point);

    DECLARE_MESSAGE_MAP()
};
