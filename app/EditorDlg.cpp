#include "app/EditorDlg.h"

#include "app/AboutDlg.h"
#include "app/CompareView.h"
#include "app/GotoLineDlg.h"
#include "app/NcEditCommands.h"
#include "app/ToolpathPane.h"
#include "editctrl/CodeEditCtrl.h"
#include "component/include/EditComponent.h"
#include "res/resource.h"
#include "winapi/FileNames.h"

#include <algorithm>
#include <string>

BEGIN_MESSAGE_MAP(CEditorDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CREATE()
ON_WM_SIZE()
ON_COMMAND(ID_OPEN_FILE, OnFileOpen)
ON_WM_DROPFILES()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_CHECK_DISK_FILE, OnCheckDiskFile)
ON_WM_INITMENUPOPUP()
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(ID_VIEW_WORD_WRAP, OnViewWordWrap)
ON_COMMAND(ID_VIEW_LINE_ENDS, OnViewLineEnds)
ON_COMMAND(ID_VIEW_TOOLPATH, OnViewToolpath)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLPATH, OnUpdateViewToolpath)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_UPDATE_COMMAND_UI(ID_VIEW_WORD_WRAP, OnUpdateViewWordWrap)
ON_UPDATE_COMMAND_UI(ID_VIEW_LINE_ENDS, OnUpdateViewLineEnds)
ON_COMMAND(ID_EDIT_FIND, OnEditFind)
ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
ON_COMMAND(ID_EDIT_FIND_NEXT, OnEditFindNext)
ON_COMMAND(ID_EDIT_FIND_PREV, OnEditFindPrev)
ON_COMMAND(ID_EDIT_GOTO_LINE, OnEditGotoLine)
ON_COMMAND(ID_EDIT_RENUMBER, OnEditRenumber)
ON_COMMAND(ID_EDIT_TOGGLE_BLOCK_DELETE, OnEditToggleBlockDelete)
ON_COMMAND(ID_EDIT_REMOVE_SPACES, OnEditRemoveSpaces)
ON_COMMAND(ID_EDIT_INSERT_SPACES, OnEditInsertSpaces)
ON_COMMAND(ID_EDIT_REMOVE_NUMBERS, OnEditRemoveNumbers)
ON_COMMAND(ID_FILE_COMPARE, OnFileCompare)
ON_UPDATE_COMMAND_UI(ID_FILE_COMPARE, OnUpdateFileCompare)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateEditSearch)
ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateEditSearch)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND_NEXT, OnUpdateEditSearch)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND_PREV, OnUpdateEditSearch)
ON_UPDATE_COMMAND_UI(ID_EDIT_GOTO_LINE, OnUpdateEditSearch)
ON_UPDATE_COMMAND_UI(ID_EDIT_RENUMBER, OnUpdateEditSearch)
ON_UPDATE_COMMAND_UI(ID_EDIT_TOGGLE_BLOCK_DELETE, OnUpdateEditSearch)
ON_UPDATE_COMMAND_UI(ID_EDIT_REMOVE_SPACES, OnUpdateEditSearch)
ON_UPDATE_COMMAND_UI(ID_EDIT_INSERT_SPACES, OnUpdateEditSearch)
ON_UPDATE_COMMAND_UI(ID_EDIT_REMOVE_NUMBERS, OnUpdateEditSearch)
END_MESSAGE_MAP()

CEditorDlg::CEditorDlg(CWnd* pParent) : CDialog(IDD_MAIN_DIALOG, pParent) {
    m_pEditCtrl = nullptr;
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
    m_hAccel = nullptr;
    m_bWordWrap = FALSE;
    m_bLineEnds = FALSE;
    m_bToolpathShown = FALSE;
    m_nPaneWidth = -1;
    m_bSplitterDrag = FALSE;
}

CEditorDlg::~CEditorDlg() {
    m_pToolpathPane.reset(); // it reads the editor's document
    m_pCompareView.reset();  // and so does the comparison
    if (m_pEditCtrl)
        delete m_pEditCtrl;
    if (m_hAccel)
        ::DestroyAcceleratorTable(m_hAccel);
}

void CEditorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

BOOL CEditorDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // The About entry goes at the end of the system menu, below a separator of its own.
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_hAccel = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAIN_ACCEL));
    return TRUE;
}

BOOL CEditorDlg::PreTranslateMessage(MSG* pMsg) {
    if (m_pCompareView && m_pCompareView->TranslateKeys(pMsg))
        return TRUE;
    if (m_hAccel && ::TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CEditorDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CEditorDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

        // The icon is centred in the client area.
        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        const int x = (rect.right - rect.left - cxIcon + 1) / 2;
        const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CEditorDlg::OnQueryDragIcon() {
    return static_cast<HCURSOR>(m_hIcon);
}

int CEditorDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;

    RECT rect;
    GetClientRect(&rect);
    m_pEditCtrl = new CCodeEditCtrl;
    m_pEditCtrl->Create(WS_EX_CLIENTEDGE, rect, this);
    m_pEditCtrl->Init(12, "Fixedsys");
    m_pEditCtrl->ShowWindow(SW_SHOW);
    return 0;
}

void CEditorDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    LayoutChildren();
}

void CEditorDlg::LayoutChildren() {
    RECT rect;
    GetClientRect(&rect);
    if (!m_bToolpathShown || !m_pToolpathPane) {
        PlaceEditor(rect);
        return;
    }
    const int cx = rect.right - rect.left;
    if (m_nPaneWidth < 0)
        m_nPaneWidth = cx * 2 / 5;
    // Each side keeps at least 40 pixels while the window is wide enough for both.
    const int nPane =
        std::clamp(m_nPaneWidth, std::min(40, cx / 2), std::max(cx - kSplitterWidth - 40, cx / 2));
    const RECT rcEdit{rect.left, rect.top, rect.right - nPane - kSplitterWidth, rect.bottom};
    const RECT rcPane{rect.right - nPane, rect.top, rect.right, rect.bottom};
    PlaceEditor(rcEdit);
    m_pToolpathPane->MoveWindow(&rcPane, TRUE);
    const RECT rcSplit{rcEdit.right, rect.top, rcPane.left, rect.bottom};
    ::InvalidateRect(m_hWnd, &rcSplit, TRUE);
}

// ---- comparing ------------------------------------------------------------------------------

void CEditorDlg::PlaceEditor(const RECT& rcEdit) {
    if (!m_pCompareView || !m_pCompareView->IsOpen()) {
        m_pEditCtrl->MoveWindow(&rcEdit, TRUE);
        return;
    }
    const LONG mid = rcEdit.left + (rcEdit.right - rcEdit.left) / 2;
    const RECT rcLeft{rcEdit.left, rcEdit.top, mid, rcEdit.bottom};
    const RECT rcRight{mid, rcEdit.top, rcEdit.right, rcEdit.bottom};
    m_pEditCtrl->MoveWindow(&rcLeft, TRUE);
    m_pCompareView->MoveWindow(&rcRight, TRUE);
}

// The comparison reads the component's documents; the plain edit control has none.
void CEditorDlg::OnUpdateFileCompare(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pEditCtrl->m_hSciLexer != nullptr);
}

void CEditorDlg::OnFileCompare() {
    if (!m_pEditCtrl->m_hSciLexer)
        return;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, nullptr, 0);
    if (dlg.DoModal() != IDOK)
        return;
    if (!m_pCompareView) {
        auto pView = std::make_unique<CCompareView>();
        if (!pView->Create(this, m_pEditCtrl, [this] { LayoutChildren(); }))
            return;
        // A comparison by path shows its differing moves in the pane, whenever it is made.
        pView->SetPathOverlaySink([this](const CComparePathOverlay* pOverlay) {
            if (m_pToolpathPane)
                m_pToolpathPane->SetCompareOverlay(pOverlay);
        });
        m_pCompareView = std::move(pView);
    }
    CWaitCursor wait;
    m_pCompareView->Open(dlg.GetPathName());
}

void CEditorDlg::OnFileOpen() {
    if (!SaveModified())
        return;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                    nullptr, 0);
    // It opens in the open document's folder; an untitled document leaves the current folder.
    const CString strFolder = GetDocumentFolder();
    if (!strFolder.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() == IDOK) {
        LoadDocument(dlg.GetPathName());
    }
}

void CEditorDlg::OnDropFiles(HDROP hDropInfo) {
    // The drop handle is released on every way out, a file exception included.
    struct DropGuard {
        HDROP hDrop;
        ~DropGuard() { DragFinish(hDrop); }
    } guard{hDropInfo};

    // Only the first file of a drop is opened. A path that does not fit the buffer is never
    // used cut short: such a drop loads nothing.
    char szFilePath[MAX_PATH];
    const UINT nLength = DragQueryFileA(hDropInfo, 0, nullptr, 0);
    if (nLength > 0 && nLength < MAX_PATH &&
        DragQueryFileA(hDropInfo, 0, szFilePath, MAX_PATH) != 0 && SaveModified()) {
        LoadDocument(szFilePath);
    }
    CDialog::OnDropFiles(hDropInfo);
}

BOOL CEditorDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
    if (pNMHDR->code == SCN_MODIFIED || pNMHDR->code == SCN_ZOOM)
        m_pEditCtrl->RefreshMargin();
    if (m_pCompareView && pNMHDR->hwndFrom == m_pEditCtrl->GetSafeHwnd() &&
        pNMHDR->code == SCN_MODIFIED)
        m_pCompareView->OnLeftModified();
    if (m_pToolpathPane && pNMHDR->hwndFrom == m_pEditCtrl->GetSafeHwnd()) {
        const auto* pNotify = reinterpret_cast<const ComponentNotification*>(lParam);
        if (pNMHDR->code == SCN_MODIFIED)
            m_pToolpathPane->OnDocumentModified(*pNotify);
        else if (pNMHDR->code == SCN_UPDATEUI)
            m_pToolpathPane->OnCaretMoved();
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// ---- closing --------------------------------------------------------------------------------

void CEditorDlg::OnOK() {
    if (SaveModified())
        CDialog::OnOK();
}

void CEditorDlg::OnCancel() {
    if (SaveModified())
        CDialog::OnCancel();
}

// ---- saving ---------------------------------------------------------------------------------

CString CEditorDlg::GetDocumentName() const {
    const CString& strPath = m_pEditCtrl->GetDocumentFile();
    if (strPath.IsEmpty()) {
        CString strUntitled;
        strUntitled.LoadString(IDS_UNTITLED);
        return strUntitled;
    }
    const int nSlash = strPath.ReverseFind('/');
    return strPath.Mid(nSlash + 1);
}

CString CEditorDlg::GetDocumentFolder() const {
    const CString& strPath = m_pEditCtrl->GetDocumentFile();
    const int nSlash = strPath.ReverseFind('/');
    if (nSlash < 0)
        return CString();
    return strPath.Left(nSlash > 0 ? nSlash : 1); // a file at the root: "/"
}

BOOL CEditorDlg::SaveModified() {
    if (!m_pEditCtrl->IsModified())
        return TRUE;
    CString strPrompt;
    strPrompt.LoadString(IDS_SAVE_CHANGES);
    strPrompt.Replace("%1", GetDocumentName());
    switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CEditorDlg::DoFileSave() {
    if (m_pEditCtrl->GetDocumentFile().IsEmpty())
        return DoFileSaveAs();
    BOOL bSaved = FALSE;
    if (!ConfirmSaveOverFile(&bSaved))
        return bSaved;
    return DoSave(m_pEditCtrl->GetDocumentFile());
}

BOOL CEditorDlg::DoFileSaveAs() {
    // A document with a file offers that file, in its folder; an untitled one its name.
    const CString& strPath = m_pEditCtrl->GetDocumentFile();
    const CString strInitial = strPath.IsEmpty() ? GetDocumentName() : strPath;
    CFileDialog dlg(FALSE, nullptr, strInitial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                    nullptr, 0);
    const CString strFolder = GetDocumentFolder();
    if (!strFolder.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    return DoSave(dlg.GetPathName());
}

BOOL CEditorDlg::DoSave(const CString& strPath) {
    if (!ConfirmDropTail(strPath))
        return FALSE;
    CWaitCursor wait;
    // The control writes only over a file that exists: a new one is made empty first and
    // removed again unless the save succeeds, so a failed save leaves nothing behind.
    BOOL bCreated = FALSE;
    try {
        if (!PathFileExistsA(strPath)) {
            CFile fileNew(strPath, CFile::modeCreate | CFile::modeWrite);
            fileNew.Close();
            bCreated = TRUE;
        }
        // The file was there a moment ago; a save that finds it gone saved nothing.
        if (!m_pEditCtrl->SaveFile(strPath))
            AfxThrowFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, strPath);
    } catch (CException* e) {
        if (bCreated)
            ::DeleteFileA(strPath);
        // Reported as the platform reports what leaves a handler; the document stays modified.
        AfxGetApp()->ProcessWndProcException(e, AfxGetCurrentMessage());
        e->Delete();
        return FALSE;
    }
    m_pEditCtrl->SetDocumentFile(strPath);
    m_pEditCtrl->SetSavePoint();
    return TRUE;
}

// ---- the document's file on disk --------------------------------------------------------------

namespace {
// A string of the table with %1 the file's name and %2, %3 numbers.
CString FormatMessageText(UINT nID, const CString& strName, long long n2 = 0, long long n3 = 0) {
    CString strText;
    strText.LoadString(nID);
    strText.Replace("%1", strName);
    strText.Replace("%2", std::to_string(n2).c_str());
    strText.Replace("%3", std::to_string(n3).c_str());
    return strText;
}
} // namespace

void CEditorDlg::LoadDocument(const CString& strPath) {
    {
        CWaitCursor wait;
        if (!m_pEditCtrl->LoadFile(strPath))
            return;
    }
    const CCodeEditCtrl::UnloadedTail& tail = m_pEditCtrl->GetUnloadedTail();
    if (tail.cut == CCodeEditCtrl::TextCut::None)
        return;
    const UINT nID =
        tail.cut == CCodeEditCtrl::TextCut::CtrlZ ? IDS_TEXT_ENDS_AT_CTRLZ : IDS_TEXT_ENDS_AT_NUL;
    AfxMessageBox(
        FormatMessageText(nID, GetDocumentName(), tail.nLine, static_cast<long long>(tail.nBytes)),
        MB_OK | MB_ICONEXCLAMATION);
}

BOOL CEditorDlg::ConfirmDropTail(const CString& strPath) {
    const CCodeEditCtrl::UnloadedTail& tail = m_pEditCtrl->GetUnloadedTail();
    if (tail.nBytes == 0 || strPath != m_pEditCtrl->GetDocumentFile())
        return TRUE;
    const CString strPrompt = FormatMessageText(IDS_SAVE_DROPS_TAIL, GetDocumentName(), tail.nLine,
                                                static_cast<long long>(tail.nBytes));
    return AfxMessageBox(strPrompt, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

BOOL CEditorDlg::ConfirmSaveOverFile(BOOL* pbSaved) {
    *pbSaved = FALSE;
    const CCodeEditCtrl::DiskFileState state = m_pEditCtrl->CheckDiskFile();
    if (state == CCodeEditCtrl::DiskFileState::Same)
        return TRUE;
    // Asked once: the activation that follows the box finds this version known.
    m_pEditCtrl->AcknowledgeDiskFile();
    const CString strName = GetDocumentName();
    m_bAskingDiskFile = TRUE;
    int nAnswer = IDCANCEL;
    if (state == CCodeEditCtrl::DiskFileState::Missing) {
        nAnswer = AfxMessageBox(FormatMessageText(IDS_FILE_GONE_SAVE_AS, strName),
                                MB_YESNO | MB_ICONEXCLAMATION);
    } else {
        const UINT nID =
            m_pEditCtrl->IsModified() ? IDS_FILE_CHANGED_MODIFIED : IDS_FILE_CHANGED_SAVE;
        nAnswer =
            AfxMessageBox(FormatMessageText(nID, strName), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    }
    m_bAskingDiskFile = FALSE;
    if (state == CCodeEditCtrl::DiskFileState::Missing) {
        if (nAnswer == IDYES)
            *pbSaved = DoFileSaveAs();
        return FALSE;
    }
    if (nAnswer == IDNO)
        LoadDocument(m_pEditCtrl->GetDocumentFile());
    return nAnswer == IDYES;
}

void CEditorDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    Default();
    // Asked after the activation is done, from the message loop, not inside the desktop's
    // activation event; never while a question or another dialog of ours is open.
    if (nState != WA_INACTIVE && !bMinimized && !m_bAskingDiskFile)
        PostMessage(WM_CHECK_DISK_FILE);
}

LRESULT CEditorDlg::OnCheckDiskFile(WPARAM, LPARAM) {
    if (m_bAskingDiskFile || !IsWindowEnabled() || !m_pEditCtrl)
        return 0;
    // A file that went is told of when the user saves; until then the text is all there is.
    if (m_pEditCtrl->CheckDiskFile() != CCodeEditCtrl::DiskFileState::Changed)
        return 0;
    m_pEditCtrl->AcknowledgeDiskFile();
    const CString strName = GetDocumentName();
    m_bAskingDiskFile = TRUE;
    // Yes overwrites the other version, No reloads it, Cancel keeps both as they are.
    int nAnswer = IDCANCEL;
    if (m_pEditCtrl->IsModified()) {
        nAnswer = AfxMessageBox(FormatMessageText(IDS_FILE_CHANGED_MODIFIED, strName),
                                MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    } else if (AfxMessageBox(FormatMessageText(IDS_FILE_CHANGED_RELOAD, strName),
                             MB_YESNO | MB_ICONQUESTION) == IDYES) {
        nAnswer = IDNO;
    }
    m_bAskingDiskFile = FALSE;
    if (nAnswer == IDYES)
        DoSave(m_pEditCtrl->GetDocumentFile());
    else if (nAnswer == IDNO)
        LoadDocument(m_pEditCtrl->GetDocumentFile());
    return 0;
}

void CEditorDlg::OnFileSave() {
    DoFileSave();
}

void CEditorDlg::OnFileSaveAs() {
    DoFileSaveAs();
}

void CEditorDlg::OnUpdateFileSave(CCmdUI* pCmdUI) {
    // An untitled document that holds nothing typed has nothing to keep.
    pCmdUI->Enable(!m_pEditCtrl->GetDocumentFile().IsEmpty() || m_pEditCtrl->IsModified());
}

// ---- editing --------------------------------------------------------------------------------

void CEditorDlg::OnEditUndo() {
    m_pEditCtrl->Undo();
}

void CEditorDlg::OnEditRedo() {
    m_pEditCtrl->Redo();
}

void CEditorDlg::OnEditCut() {
    m_pEditCtrl->Cut();
}

void CEditorDlg::OnEditCopy() {
    m_pEditCtrl->Copy();
}

void CEditorDlg::OnEditPaste() {
    m_pEditCtrl->Paste();
}

void CEditorDlg::OnEditSelectAll() {
    m_pEditCtrl->SelectAll();
}

void CEditorDlg::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pEditCtrl->CanUndo());
}

void CEditorDlg::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pEditCtrl->CanRedo());
}

void CEditorDlg::OnUpdateEditCut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pEditCtrl->HasSelection() && !m_pEditCtrl->IsReadOnly());
}

void CEditorDlg::OnUpdateEditCopy(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pEditCtrl->HasSelection());
}

void CEditorDlg::OnUpdateEditPaste(CCmdUI* pCmdUI) {
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT) && !m_pEditCtrl->IsReadOnly());
}

// ---- view -----------------------------------------------------------------------------------

void CEditorDlg::OnViewWordWrap() {
    m_bWordWrap = !m_bWordWrap;
    m_pEditCtrl->SetWordWrap(m_bWordWrap);
}

void CEditorDlg::OnViewLineEnds() {
    m_bLineEnds = !m_bLineEnds;
    m_pEditCtrl->ShowLineEnds(m_bLineEnds);
}

// The switches act on the component only; the plain edit control has neither.
void CEditorDlg::OnUpdateViewWordWrap(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pEditCtrl->m_hSciLexer != nullptr);
    pCmdUI->SetCheck(m_bWordWrap);
}

void CEditorDlg::OnUpdateViewLineEnds(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pEditCtrl->m_hSciLexer != nullptr);
    pCmdUI->SetCheck(m_bLineEnds);
}

void CEditorDlg::OnViewToolpath() {
    if (!m_pToolpathPane) {
        m_pToolpathPane = std::make_unique<CToolpathPane>();
        const RECT rect{0, 0, 0, 0};
        if (!m_pToolpathPane->Create(rect, this, m_pEditCtrl)) {
            m_pToolpathPane.reset();
            return;
        }
        if (m_pCompareView)
            m_pToolpathPane->SetCompareOverlay(m_pCompareView->GetPathOverlay());
    }
    m_bToolpathShown = !m_bToolpathShown;
    m_pToolpathPane->ShowWindow(m_bToolpathShown ? SW_SHOW : SW_HIDE);
    LayoutChildren();
    if (!m_bToolpathShown)
        m_pEditCtrl->SetFocus();
}

// The interpreter reads the component's document; the plain edit control has none.
void CEditorDlg::OnUpdateViewToolpath(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pEditCtrl->m_hSciLexer != nullptr);
    pCmdUI->SetCheck(m_bToolpathShown);
}

// ---- the splitter ---------------------------------------------------------------------------
// The bar between editor and pane is the dialog's own client area: dragging it moves the pane's
// left edge.

void CEditorDlg::OnLButtonDown(UINT nFlags, POINT point) {
    if (m_bToolpathShown) {
        m_bSplitterDrag = TRUE;
        ::SetCapture(m_hWnd);
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
        return;
    }
    Default();
}

void CEditorDlg::OnMouseMove(UINT nFlags, POINT point) {
    if (m_bToolpathShown)
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
    if (m_bSplitterDrag) {
        RECT rect;
        GetClientRect(&rect);
        m_nPaneWidth = rect.right - point.x - kSplitterWidth / 2;
        LayoutChildren();
        return;
    }
    Default();
}

void CEditorDlg::OnLButtonUp(UINT nFlags, POINT point) {
    if (m_bSplitterDrag) {
        m_bSplitterDrag = FALSE;
        ::ReleaseCapture();
        return;
    }
    Default();
}

// ---- menus ----------------------------------------------------------------------------------

void CEditorDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // The system menu keeps its own states; the menu bar's pop-ups ask the handlers.
    if (!bSysMenu)
        CCmdUI::UpdateMenuItems(pPopupMenu, this);
}

// ---- find, replace, go to line ---------------------------------------------------------------

void CEditorDlg::OnUpdateEditSearch(CCmdUI* pCmdUI) {
    // Searching is the component's: in plain-edit mode the commands are greyed.
    pCmdUI->Enable(m_pEditCtrl && m_pEditCtrl->m_hSciLexer);
}

void CEditorDlg::ShowFindDialog(FindDialogKind kind) {
    if (!m_pFindDlg || m_pFindDlg->Kind() != kind || !::IsWindow(m_pFindDlg->GetSafeHwnd())) {
        m_pFindDlg.reset(); // one of the two dialogs at a time
        auto pDlg = std::make_unique<CFindReplaceDlg>(kind, m_pEditCtrl, m_search);
        if (!pDlg->Create(this))
            return;
        m_pFindDlg = std::move(pDlg);
    }
    m_pFindDlg->Show();
}

void CEditorDlg::OnEditFind() {
    ShowFindDialog(FindDialogKind::Find);
}

void CEditorDlg::OnEditReplace() {
    ShowFindDialog(FindDialogKind::Replace);
}

void CEditorDlg::RepeatSearch(SearchDirection direction) {
    if (m_search.strFindWhat.IsEmpty()) {
        OnEditFind();
        return;
    }
    const SearchResult result =
        m_pEditCtrl->FindText(m_search.strFindWhat, m_search.nFlags, direction);
    if (m_pFindDlg && m_pFindDlg->IsWindowVisible())
        m_pFindDlg->ShowResult(result, direction);
    else if (result == SearchResult::NotFound || result == SearchResult::BadPattern)
        AfxMessageBox(CFindReplaceDlg::DescribeResult(result, m_search.strFindWhat, direction),
                      MB_ICONINFORMATION);
    else if (result == SearchResult::FoundAfterWrap) {
        MessageBeep(MB_OK);
        ShowNotice(CFindReplaceDlg::DescribeResult(result, m_search.strFindWhat, direction));
    }
}

void CEditorDlg::ShowNotice(LPCTSTR lpszText) {
    if (!m_pNotice) {
        auto pNotice = std::make_unique<CNoticeWnd>();
        if (!pNotice->Create(this))
            return;
        m_pNotice = std::move(pNotice);
    }
    m_pNotice->Show(lpszText, m_pEditCtrl);
}

void CEditorDlg::OnEditFindNext() {
    RepeatSearch(SearchDirection::Forward);
}

void CEditorDlg::OnEditFindPrev() {
    RepeatSearch(SearchDirection::Backward);
}

// The NC edits (app/NcEditCommands.h): each is one undo step.
void CEditorDlg::OnEditRenumber() {
    CNcEditCommands::Renumber(*m_pEditCtrl, this);
}

void CEditorDlg::OnEditToggleBlockDelete() {
    CNcEditCommands::ToggleBlockDelete(*m_pEditCtrl);
}

void CEditorDlg::OnEditRemoveSpaces() {
    CNcEditCommands::RemoveSpaces(*m_pEditCtrl);
}

void CEditorDlg::OnEditInsertSpaces() {
    CNcEditCommands::InsertSpaces(*m_pEditCtrl);
}

void CEditorDlg::OnEditRemoveNumbers() {
    CNcEditCommands::RemoveNumbers(*m_pEditCtrl);
}

void CEditorDlg::OnEditGotoLine() {
    CGotoLineDlg dlg(m_pEditCtrl->GetLineCount(), m_pEditCtrl->GetCurrentLine(), this);
    if (dlg.DoModal() == IDOK)
        m_pEditCtrl->GotoLine(dlg.m_nLine - 1);
}
