// The modal go-to-line dialog: asks for a line number from 1 to the document's line count,
// the range shown in its prompt. Anything else is refused on the dialog's status line and the
// dialog stays open.
#pragma once

#include "afx/AfxWin.h"

class CGotoLineDlg : public CDialog {
public:
    // nLineCount: the document's lines; nCurrentLine: the caret's line, counted from 1, shown
    // first (selected, so that typing replaces it).
    CGotoLineDlg(int nLineCount, int nCurrentLine, CWnd* pParent = nullptr);

    // After IDOK: the line chosen, counted from 1.
    int m_nLine;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()

private:
    int m_nLineCount;
};
