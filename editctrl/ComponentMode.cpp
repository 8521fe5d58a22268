#include "editctrl/ComponentMode.h"

#include "afx/CStdioFile.h"
#include "component/include/EditComponent.h"
#include "memory/HugePageBuffer.h"

#include <cstdio>

namespace {

// Foreground colours (0x00BBGGRR) of the NC lexer's styles, in the order they are set.
struct StyleColour {
    int style;
    COLORREF colour;
};
constexpr StyleColour kNcColours[] = {
    {2, 0xFF0000},  {3, 0xFF0033},  {4, 0x0080FF},  {5, 0x0080FF},  {6, 0x804000},
    {7, 0x804000},  {8, 0xFF0080},  {9, 0xFF0080},  {10, 0x400080}, {11, 0x400080},
    {12, 0x0000FF}, {13, 0x0000FF}, {21, 0x2121FF}, {22, 0x2121FF}, {14, 0x008000},
    {16, 0x808080}, {18, 0x808000}, {19, 0x808000}, {20, 0x4080FF},
};

} // namespace

BOOL CComponentMode::Answer::IsRefused() const {
    return m_lResult == SC_REFUSED;
}

CComponentMode::Answer CComponentMode::SendChange(UINT nMessage, WPARAM wParam, LPARAM lParam) {
    return Answer(Send(nMessage, wParam, lParam));
}

void CComponentMode::RequireChange(UINT nMessage, WPARAM wParam, const CString& strPath) {
    if (SendChange(nMessage, wParam, 0).IsRefused())
        AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, strPath);
}

BOOL CComponentMode::Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd) {
    return m_wnd.CreateEx(dwExStyle, SCINTILLA_CLASS, "", WS_CHILD | WS_VISIBLE, rect, pParentWnd,
                          static_cast<UINT>(-1));
}

void CComponentMode::SetDefaultStyle(int nSize, LPCTSTR lpszFace) {
    Send(SCI_SETSELFORE, 1, 0xFFFFFF);
    Send(SCI_SETSELBACK, 1, 0x6A240A);
    Send(SCI_STYLESETFORE, STYLE_DEFAULT, 0x000000);
    Send(SCI_STYLESETBACK, STYLE_DEFAULT, 0xFFFFFF);
    Send(SCI_STYLESETSIZE, STYLE_DEFAULT, nSize);
    Send(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<LPARAM>(lpszFace));
}

void CComponentMode::ApplyColourScheme() {
    Send(SCI_SETLEXER, SCLEX_NC, 0);
    Send(SCI_SETSTYLEBITS, 7, 0);
    Send(SCI_SETCARETLINEVISIBLE, 1, 0);
    Send(SCI_SETCARETLINEBACK, 0xFFFF, 0);
    Send(SCI_SETCARETLINEBACKALPHA, 100, 0);
    for (const auto& entry : kNcColours)
        Send(SCI_STYLESETFORE, entry.style, entry.colour);
}

void CComponentMode::UpdateLineNumberMargin() {
    const auto nLines = static_cast<int>(Send(SCI_GETLINECOUNT));
    char tchLines[32];
    std::snprintf(tchLines, sizeof tchLines, " %d ", nLines);
    const LRESULT nCurrent = Send(SCI_GETMARGINWIDTHN);
    const LRESULT nWidth =
        Send(SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<LPARAM>(tchLines));
    if (nWidth != nCurrent)
        Send(SCI_SETMARGINWIDTHN, 0, nWidth);
}

CEditMode::LoadedText CComponentMode::LoadText(vardel::crt::FileBuffer& buffer, UINT nRead,
                                               const CString& strPath, BOOL bNeedLastLine) {
    // The component refuses changes only while it is inside one of its notifications, and then
    // it refuses every one: the first refusal comes before the text has changed.
    if (Send(SCI_GETREADONLY))
        RequireChange(SCI_SETREADONLY, 0, strPath);
    Send(SCI_CANCEL);
    RequireChange(SCI_SETUNDOCOLLECTION, 0, strPath);
    RequireChange(SCI_EMPTYUNDOBUFFER, 0, strPath);
    RequireChange(SCI_CLEARALL, 0, strPath);
    RequireChange(SCI_MARKERDELETEALL, static_cast<WPARAM>(-1), strPath);
    BOOL bAdded = FALSE;
    {
        // The buffer is not read again: the document may take its pages instead of copying
        // them, which spares a large file a second block of fresh memory.
        const vardel::memory::PagesOffer offer(buffer, nRead);
        bAdded =
            !SendChange(SCI_ADDTEXT, nRead, reinterpret_cast<LPARAM>(buffer.data())).IsRefused();
    }
    RequireChange(SCI_SETUNDOCOLLECTION, 1, strPath);
    LoadedText loaded;
    if (!bAdded) {
        // The length was checked before, so the component refused either every change (it is
        // still read-only: the old text is all there) or the memory for the text, after the
        // old text was gone.
        if (Send(SCI_GETLENGTH) != 0)
            AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, strPath);
        RequireChange(SCI_SETSAVEPOINT, 0, strPath);
        UpdateLineNumberMargin();
        loaded.bEmptied = TRUE;
        return loaded;
    }
    RequireChange(EM_EMPTYUNDOBUFFER, 0, strPath);
    RequireChange(SCI_SETSAVEPOINT, 0, strPath);
    Send(SCI_GOTOPOS);
    Send(SCI_CHOOSECARETX);
    UpdateLineNumberMargin();
    if (bNeedLastLine)
        loaded.nLastLine = static_cast<int>(Send(SCI_GETLINECOUNT));
    return loaded;
}

void CComponentMode::SaveText(CStdioFile& file) {
    const auto nLength = static_cast<UINT>(Send(SCI_GETLENGTH));
    vardel::crt::FileBuffer buffer = vardel::crt::AllocateFileBuffer(std::size_t{nLength} + 1);
    if (!buffer)
        AfxThrowMemoryException();
    Send(SCI_GETTEXT, nLength + 1, reinterpret_cast<LPARAM>(buffer.data()));
    file.Write(buffer.data(), nLength);
}

int CComponentMode::GetLineCount() {
    return static_cast<int>(Send(SCI_GETLINECOUNT));
}

void CComponentMode::SelectLine(int nLine) {
    const LRESULT nStart = Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(nLine));
    // The line after it, wrapping as the component's 32-bit line numbers do.
    const int nNext = static_cast<int>(static_cast<unsigned>(nLine) + 1u);
    const LRESULT nEnd = Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(nNext));
    Send(SCI_SETSEL, static_cast<WPARAM>(nStart), nEnd);
}

void CComponentMode::CentreLine(LRESULT nLine) {
    const LRESULT nOnScreen = Send(SCI_LINESONSCREEN);
    const LRESULT nTop = nLine - nOnScreen / 2;
    Send(SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(nTop > 0 ? nTop : 0));
}

void CComponentMode::GotoLine(int nLine) {
    Send(SCI_GOTOLINE, static_cast<WPARAM>(nLine));
    CentreLine(nLine);
}

void CComponentMode::SetWordWrap(BOOL bWrap) {
    Send(SCI_SETWRAPMODE, bWrap ? SC_WRAP_WORD : SC_WRAP_NONE);
}

void CComponentMode::ShowLineEnds(BOOL bShow) {
    Send(SCI_SETVIEWEOL, bShow ? 1 : 0);
}

BOOL CComponentMode::IsModified() {
    return Send(SCI_GETMODIFY) != 0;
}

BOOL CComponentMode::SetSavePoint() {
    return !SendChange(SCI_SETSAVEPOINT).IsRefused();
}

BOOL CComponentMode::CanUndo() {
    return Send(SCI_CANUNDO) != 0;
}

BOOL CComponentMode::CanRedo() {
    return Send(SCI_CANREDO) != 0;
}

BOOL CComponentMode::HasSelection() {
    return Send(SCI_GETSELECTIONSTART) != Send(SCI_GETSELECTIONEND);
}

BOOL CComponentMode::IsReadOnly() {
    return Send(SCI_GETREADONLY) != 0;
}

void CComponentMode::Undo() {
    Send(SCI_UNDO);
}

void CComponentMode::Redo() {
    Send(SCI_REDO);
}

BOOL CComponentMode::Cut() {
    return !SendChange(SCI_CUT).IsRefused();
}

void CComponentMode::Copy() {
    Send(SCI_COPY);
}

BOOL CComponentMode::Paste() {
    return !SendChange(SCI_PASTE).IsRefused();
}

void CComponentMode::SelectAll() {
    Send(SCI_SELECTALL);
}
