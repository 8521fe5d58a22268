// A dialog of the class library, made from a template resource and run modally (DoModal) or
// modelessly (Create).
// Implements modal and modeless dialogs (DoModal, Create, EndDialog, OnOK, OnCancel,
// OnInitDialog, data exchange); leaves out dialogs made from memory templates and property
// sheets.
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
    // Creates the dialog modelessly, owned by pParentWnd (else the main window), and shows it
    // when the template has WS_VISIBLE. The desktop's loop, also the nested loop of a modal
    // main window, gives it the dialog keys (IsDialogMessage). FALSE when it could not be made.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Ends a modal dialog with nResult; a modeless dialog is hidden, to be shown again or
    // destroyed by its owner.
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
    BOOL m_bModeless = FALSE;

    DECLARE_MESSAGE_MAP()
};

// The procedure of every dialog made by CDialog: hands WM_INITDIALOG to the object.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
