// The main window: a resizable dialog with a menu bar whose client area the NC code editor
// fills. It keeps the editor's document: opening, saving, and asking before unsaved changes
// are lost.
#pragma once

#include "afx/AfxWin.h"
#include "app/FindReplaceDlg.h"
#include "app/NoticeWnd.h"

#include <memory>

class CCodeEditCtrl;
class CCompareView;
class CToolpathPane;

class CEditorDlg : public CDialog {
public:
    explicit CEditorDlg(CWnd* pParent = nullptr);
    ~CEditorDlg() override;

    CCodeEditCtrl* m_pEditCtrl;
    HICON m_hIcon;
    HACCEL m_hAccel;  // the main window's shortcut keys, translated before the editor sees them
    BOOL m_bWordWrap; // the View menu's switches, as last given to the editor
    BOOL m_bLineEnds;
    // The toolpath pane at the right of the editor, made the first time it is shown and
    // hidden, not destroyed, when closed (its run goes on following the edits).
    std::unique_ptr<CToolpathPane> m_pToolpathPane;
    BOOL m_bToolpathShown;
    int m_nPaneWidth;     // pixels, the splitter's position counted from the right edge
    BOOL m_bSplitterDrag; // the splitter bar is being dragged
    static constexpr int kSplitterWidth = 5;

    // The compare view beside the editor (File>Compare), made the first time and hidden while
    // closed.
    std::unique_ptr<CCompareView> m_pCompareView;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The find or replace dialog once opened (hidden between uses), and the last search.
    std::unique_ptr<CFindReplaceDlg> m_pFindDlg;
    SearchSettings m_search;
    // What F3 and Shift+F3 say beside their beep when the search went round the end (made the
    // first time).
    std::unique_ptr<CNoticeWnd> m_pNotice;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Every way the dialog ends (Enter, Esc, the close box, Alt+F4, the system menu) comes here
    // and asks about unsaved changes first.
    void OnOK() override;
    void OnCancel() override;

    // TRUE when the document may be replaced or dropped: it is unmodified, or the user saved
    // it or chose not to. FALSE when the user cancelled or the save failed.
    BOOL SaveModified();
    // Save to the document's file (Save As when it has none); FALSE when nothing was saved.
    BOOL DoFileSave();
    BOOL DoFileSaveAs();
    // Writes the document to strPath, creating the file when it does not exist (and removing
    // it again when the save fails); the path becomes the document's file and the text its
    // save point. Failures are reported to the user; FALSE then.
    BOOL DoSave(const CString& strPath);
    CString GetDocumentName() const;
    // The folder of the document's file, where Open and Save As start; empty when untitled.
    CString GetDocumentFolder() const;

    // Loads a file as the document and tells the user once what of it the load left out.
    void LoadDocument(const CString& strPath);
    // Before a save over the document's own file: TRUE when that save may go ahead, after the
    // user chose to overwrite a version another program wrote. A gone file is offered Save As,
    // a reload is done here: FALSE then, with *pbSaved telling whether Save As saved.
    BOOL ConfirmSaveOverFile(BOOL* pbSaved);
    // Yes/No before a save over the file drops the bytes the load left out.
    BOOL ConfirmDropTail(const CString& strPath);
    // The file changed on disk since the load or last save: asks once per version.
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnCheckDiskFile(WPARAM wParam, LPARAM lParam);
    static constexpr UINT WM_CHECK_DISK_FILE = WM_APP + 1; // posted by OnActivate
    BOOL m_bAskingDiskFile = FALSE;                        // a question about the file is open

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnFileOpen();
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnEditUndo();
    afx_msg void OnEditRedo();
    afx_msg void OnEditCut();
    afx_msg void OnEditCopy();
    afx_msg void OnEditPaste();
    afx_msg void OnEditSelectAll();
    afx_msg void OnViewWordWrap();
    afx_msg void OnViewLineEnds();
    afx_msg void OnViewToolpath();
    afx_msg void OnUpdateViewToolpath(CCmdUI* pCmdUI);
    afx_msg void OnLButtonDown(UINT nFlags, POINT point);
    afx_msg void OnMouseMove(UINT nFlags, POINT point);
    afx_msg void OnLButtonUp(UINT nFlags, POINT point);
    // Editor | splitter | pane while the pane is shown; the editor alone otherwise. While the
    // compare view is open it takes the right half of the editor's place.
    void LayoutChildren();
    void PlaceEditor(const RECT& rcEdit);
    afx_msg void OnFileCompare();
    afx_msg void OnUpdateFileCompare(CCmdUI* pCmdUI);
    afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditRedo(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
    afx_msg void OnUpdateViewWordWrap(CCmdUI* pCmdUI);
    afx_msg void OnUpdateViewLineEnds(CCmdUI* pCmdUI);
    afx_msg void OnEditFind();
    afx_msg void OnEditReplace();
    afx_msg void OnEditFindNext();
    afx_msg void OnEditFindPrev();
    afx_msg void OnEditGotoLine();
    afx_msg void OnEditRenumber();
    afx_msg void OnEditToggleBlockDelete();
    afx_msg void OnEditRemoveSpaces();
    afx_msg void OnEditInsertSpaces();
    afx_msg void OnEditRemoveNumbers();
    afx_msg void OnUpdateEditSearch(CCmdUI* pCmdUI);

    void ShowFindDialog(FindDialogKind kind);
    void RepeatSearch(SearchDirection direction);
    void ShowNotice(LPCTSTR lpszText);

    DECLARE_MESSAGE_MAP()
};
