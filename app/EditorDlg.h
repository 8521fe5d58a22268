// The main window: a resizable dialog with a menu bar whose client area the NC code editor
// fills.
#pragma once

#include "afx/AfxWin.h"
#include "app/FindReplaceDlg.h"

#include <memory>

class CCodeEditCtrl;

class CEditorDlg : public CDialog {
public:
    explicit CEditorDlg(CWnd* pParent = nullptr);
    ~CEditorDlg() override;

    CCodeEditCtrl* m_pEditCtrl;
    HICON m_hIcon;
    // The find or replace dialog once opened (hidden between uses), and the last search.
    std::unique_ptr<CFindReplaceDlg> m_pFindDlg;
    SearchSettings m_search;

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
    afx_msg void OnEditFind();
    afx_msg void OnEditReplace();
    afx_msg void OnEditFindNext();
    afx_msg void OnEditFindPrev();
    afx_msg void OnEditGotoLine();
    afx_msg void OnUpdateEditSearch(CCmdUI* pCmdUI);

    void ShowFindDialog(FindDialogKind kind);
    void RepeatSearch(SearchDirection direction);

    DECLARE_MESSAGE_MAP()
};
