#include "editctrl/PlainEditMode.h"

#include "afx/CStdioFile.h"

#include <algorithm>
#include <cstring>

BOOL CPlainEditMode::Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd) {
    return m_wnd.CreateEx(dwExStyle, "EDIT", "",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_WANTRETURN | ES_AUTOVSCROLL |
                              ES_UPPERCASE | ES_MULTILINE,
                          rect, pParentWnd, static_cast<UINT>(-1));
}

void CPlainEditMode::SetDefaultStyle(int, LPCTSTR) {
    // The edit control takes its parent's font; size and face are for the component.
    if (CWnd* pParent = m_wnd.GetParent())
        m_wnd.SetFont(pParent->GetFont(), TRUE);
}

CEditMode::LoadedText CPlainEditMode::LoadText(vardel::crt::FileBuffer& buffer, UINT nRead,
                                               const CString&, BOOL bNeedLastLine) {
    // The edit control takes a zero-terminated text: it ends at the first NUL byte. Its line is
    // counted here, once per load (the edit control is for small programs).
    LoadedText loaded;
    const char* pText = buffer.data();
    const auto* pNul = static_cast<const char*>(std::memchr(pText, '\0', nRead));
    const char* pEnd = pNul ? pNul : pText + nRead;
    if (pNul) {
        loaded.bNulCut = TRUE;
        loaded.nNulBytes = static_cast<ULONGLONG>(pText + nRead - pNul);
    }
    if (bNeedLastLine || pNul)
        loaded.nLastLine = 1 + static_cast<int>(std::count(pText, pEnd, '\n'));
    buffer.data()[nRead] = '\0';
    m_wnd.SetWindowText(buffer.data());
    return loaded;
}

void CPlainEditMode::SaveText(CStdioFile& file) {
    CString csText;
    m_wnd.GetWindowText(csText);
    // The edit control reports its line ends as CR LF; the stream adds the CR itself, so they
    // are written as LF to keep the file from gaining a CR on every save.
    csText.Replace("\r\n", "\n");
    file.Write(static_cast<LPCTSTR>(csText), static_cast<UINT>(csText.GetLength()));
}

BOOL CPlainEditMode::IsModified() {
    return m_wnd.SendMessage(EM_GETMODIFY) != 0;
}

BOOL CPlainEditMode::SetSavePoint() {
    m_wnd.SendMessage(EM_SETMODIFY, FALSE);
    return TRUE;
}

BOOL CPlainEditMode::CanUndo() {
    return m_wnd.SendMessage(EM_CANUNDO) != 0;
}

BOOL CPlainEditMode::HasSelection() {
    DWORD nStart = 0;
    DWORD nEnd = 0;
    m_wnd.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&nStart),
                      reinterpret_cast<LPARAM>(&nEnd));
    return nStart != nEnd;
}

BOOL CPlainEditMode::IsReadOnly() {
    return (GetWindowLongPtrA(m_wnd.GetSafeHwnd(), GWL_STYLE) & ES_READONLY) != 0;
}

void CPlainEditMode::Undo() {
    m_wnd.SendMessage(EM_UNDO);
}

BOOL CPlainEditMode::Cut() {
    m_wnd.SendMessage(WM_CUT);
    return TRUE;
}

void CPlainEditMode::Copy() {
    m_wnd.SendMessage(WM_COPY);
}

BOOL CPlainEditMode::Paste() {
    m_wnd.SendMessage(WM_PASTE);
    return TRUE;
}

void CPlainEditMode::SelectAll() {
    m_wnd.SendMessage(EM_SETSEL, 0, -1);
}
