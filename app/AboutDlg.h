// The About box: the icon, the version line, the rights notice and OK.
#pragma once

#include "afx/AfxWin.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
