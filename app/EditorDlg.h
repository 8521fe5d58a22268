// The main window: a resizable dialog with a menu bar whose client area the NC code editor
// fills.
#pragma once

#include "afx/AfxWin.h"

class CCodeEditCtrl;

class CEditorDlg : public CDialog {
public:
    explicit CEditorDlg(CWnd* pParent = nullptr);
    ~CEditorDlg() override;

    CCodeEditCtrl* m_pEditCtrl;
    HICON m_hIcon;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnFileOpen();
    afx_msg void OnDropFiles(HDROP hDropInfo);

    DECLARE_MESSAGE_MAP()
};
