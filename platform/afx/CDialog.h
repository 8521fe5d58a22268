// A dialog of the class library, made from a template resource and run modally.
// Implements modal dialogs (DoModal, EndDialog, OnOK, OnCancel, OnInitDialog, data exchange);
// leaves out modeless dialogs made from memory templates and property sheets.
#pragma once

#include "afx/CWnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog modally over its owner (the parent given, else the application's main
    // window) and returns what EndDialog was given: IDOK, IDCANCEL, or -1 when the dialog
    // could not be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    virtual BOOL OnInitDialog();

protected:
    virtual void OnOK();
    virtual void OnCancel();
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg void OnPaint();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    LPCTSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()
};

// The procedure of every dialog made by CDialog: hands WM_INITDIALOG to the object.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
