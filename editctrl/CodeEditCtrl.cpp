#include "editctrl/CodeEditCtrl.h"

#include "component/include/EditComponent.h"
#include "afx/CStdioFile.h"
#include "crt/FileBuffer.h"
#include "memory/HugePageBuffer.h"
#include "winapi/FileApi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

BEGIN_MESSAGE_MAP(CCodeEditCtrl, CWnd)
END_MESSAGE_MAP()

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

CCodeEditCtrl::CCodeEditCtrl() : m_strFilePath("") {
    m_hSciLexer = ::LoadLibraryA("SciLexer.dll");
    if (!m_hSciLexer)
        AfxMessageBox("LoadLibrary SciLexer.dll failure...");
}

CCodeEditCtrl::~CCodeEditCtrl() {
    if (m_hWnd)
        DestroyWindow();
    if (m_hSciLexer)
        ::FreeLibrary(m_hSciLexer);
}

BOOL CCodeEditCtrl::Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd) {
    if (m_hSciLexer)
        return CreateEx(dwExStyle, "Scintilla", "", WS_CHILD | WS_VISIBLE, rect, pParentWnd,
                        static_cast<UINT>(-1));
    return CreateEx(dwExStyle, "EDIT", "",
                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_WANTRETURN | ES_AUTOVSCROLL |
                        ES_UPPERCASE | ES_MULTILINE,
                    rect, pParentWnd, static_cast<UINT>(-1));
}

void CCodeEditCtrl::Init(int nSize, LPCTSTR lpszFace) {
    // Sent in either mode: the edit control knows no such message and ignores it.
    SendMessage(SCI_SETMARGINWIDTHN, 1, 4);
    UpdateLineNumberMargin();
    SetDefaultStyle(nSize, lpszFace);
    ApplyColourScheme();
}

void CCodeEditCtrl::SetDefaultStyle(int nSize, LPCTSTR lpszFace) {
    if (!m_hSciLexer) {
        // The edit control takes its parent's font; size and face are for the component.
        if (CWnd* pParent = GetParent())
            SetFont(pParent->GetFont(), TRUE);
        return;
    }
    SendMessage(SCI_SETSELFORE, 1, 0xFFFFFF);
    SendMessage(SCI_SETSELBACK, 1, 0x6A240A);
    SendMessage(SCI_STYLESETFORE, STYLE_DEFAULT, 0x000000);
    SendMessage(SCI_STYLESETBACK, STYLE_DEFAULT, 0xFFFFFF);
    SendMessage(SCI_STYLESETSIZE, STYLE_DEFAULT, nSize);
    SendMessage(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<LPARAM>(lpszFace));
}

void CCodeEditCtrl::ApplyColourScheme() {
    if (!m_hSciLexer)
        return;
    SendMessage(SCI_SETLEXER, SCLEX_NC, 0);
    SendMessage(SCI_SETSTYLEBITS, 7, 0);
    SendMessage(SCI_SETCARETLINEVISIBLE, 1, 0);
    SendMessage(SCI_SETCARETLINEBACK, 0xFFFF, 0);
    SendMessage(SCI_SETCARETLINEBACKALPHA, 100, 0);
    for (const auto& entry : kNcColours)
        SendMessage(SCI_STYLESETFORE, entry.style, entry.colour);
}

void CCodeEditCtrl::UpdateLineNumberMargin() {
    if (!m_hSciLexer)
        return;
    const auto nLines = static_cast<int>(SendMessage(SCI_GETLINECOUNT, 0, 0));
    char tchLines[32];
    std::snprintf(tchLines, sizeof tchLines, " %d ", nLines);
    const LRESULT nCurrent = SendMessage(SCI_GETMARGINWIDTHN, 0, 0);
    const LRESULT nWidth =
        SendMessage(SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<LPARAM>(tchLines));
    if (nWidth != nCurrent)
        SendMessage(SCI_SETMARGINWIDTHN, 0, nWidth);
}

void CCodeEditCtrl::RefreshMargin() {
    UpdateLineNumberMargin();
}

namespace {
vardel::crt::FileBuffer AllocateOrThrow(std::size_t size) {
    auto buffer = vardel::crt::AllocateFileBuffer(size);
    if (!buffer)
        AfxThrowMemoryException();
    return buffer;
}

BY_HANDLE_FILE_INFORMATION FileInfoOrThrow(CFile& file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file.m_hFile, &info))
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(::GetLastError()),
                              file.GetFilePath());
    return info;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Whether the file's path still names the file behind `before`.
bool PathStillNames(const CString& strPath, const BY_HANDLE_FILE_INFORMATION& before) {
    HANDLE hFile = ::CreateFileA(strPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION now;
    const bool bSame = ::GetFileInformationByHandle(hFile, &now) &&
                       now.dwVolumeSerialNumber == before.dwVolumeSerialNumber &&
                       now.nFileIndexHigh == before.nFileIndexHigh &&
                       now.nFileIndexLow == before.nFileIndexLow;
    ::CloseHandle(hFile);
    return bSame;
}

// The file is held without sharing, but here that keeps out only the programs that take the
// advisory locks: any other may shorten, lengthen, rewrite, replace or remove it while it is
// read. What was read is then not the file, so the load fails with the sharing violation that
// a system enforcing "no sharing" would have given one of the two.
void ThrowIfChangedWhileRead(CFile& file, const BY_HANDLE_FILE_INFORMATION& before) {
    const BY_HANDLE_FILE_INFORMATION after = FileInfoOrThrow(file);
    const bool bUnchanged =
        after.nFileSizeHigh == before.nFileSizeHigh && after.nFileSizeLow == before.nFileSizeLow &&
        SameTime(after.ftLastWriteTime, before.ftLastWriteTime) &&
        after.nNumberOfLinks == before.nNumberOfLinks && PathStillNames(file.GetFilePath(), before);
    if (!bUnchanged)
        AfxThrowFileException(CFileException::sharingViolation, ERROR_SHARING_VIOLATION,
                              file.GetFilePath());
}
} // namespace

BOOL CCodeEditCtrl::LoadFile(LPCTSTR lpszFilePath) {
    if (!PathFileExistsA(lpszFilePath))
        return FALSE;

    // Everything that can fail comes before the first change to the control.
    CStdioFile stdFile(lpszFilePath, CFile::modeRead);
    const BY_HANDLE_FILE_INFORMATION infoOpened = FileInfoOrThrow(stdFile);
    const ULONGLONG nLength = stdFile.GetLength();
    // The document holds at most SC_MAX_DOCUMENT_LENGTH bytes; a longer file is refused here,
    // as the file layer refuses one of 2 GiB or more, before a buffer is taken.
    if (nLength > SC_MAX_DOCUMENT_LENGTH)
        AfxThrowFileException(CFileException::genericException, ERROR_FILE_TOO_LARGE,
                              stdFile.GetFilePath());
    const auto nFileSize = static_cast<UINT>(nLength);
    vardel::crt::FileBuffer buffer = AllocateOrThrow(static_cast<std::size_t>(nFileSize) + 1);
    const UINT nRead = stdFile.Read(buffer.data(), nFileSize);
    const LONGLONG nCtrlZ = stdFile.GetCtrlZPosition();
    ThrowIfChangedWhileRead(stdFile, infoOpened);
    stdFile.Close();
    const CString strPath = stdFile.GetFilePath();

    UnloadedTail tail;
    if (nCtrlZ >= 0) {
        tail.cut = TextCut::CtrlZ;
        tail.nBytes = nFileSize - static_cast<ULONGLONG>(nCtrlZ);
    }
    if (m_hSciLexer) {
        LoadIntoComponent(buffer, nRead, strPath);
        if (tail.cut != TextCut::None) // the text ends on its last line
            tail.nLine = static_cast<int>(SendMessage(SCI_GETLINECOUNT, 0, 0));
    } else {
        // The edit control takes a zero-terminated text: it ends at the first NUL byte. Its
        // line is counted here, once per load (the edit control is for small programs).
        const char* pText = buffer.data();
        const auto* pNul = static_cast<const char*>(std::memchr(pText, '\0', nRead));
        const char* pEnd = pNul ? pNul : pText + nRead;
        if (pNul) {
            tail.cut = TextCut::Nul;
            tail.nBytes += static_cast<ULONGLONG>(pText + nRead - pNul);
        }
        if (tail.cut != TextCut::None)
            tail.nLine = 1 + static_cast<int>(std::count(pText, pEnd, '\n'));
        buffer.data()[nRead] = '\0';
        SetWindowText(buffer.data());
    }
    m_tail = tail;
    m_strFilePath = strPath;
    m_version = VersionOf(infoOpened);
    m_bVersionKnown = TRUE;
    m_bAcknowledged = FALSE;
    return TRUE;
}

BOOL CCodeEditCtrl::Answer::IsRefused() const {
    return m_lResult == SC_REFUSED;
}

CCodeEditCtrl::Answer CCodeEditCtrl::SendChange(UINT nMessage, WPARAM wParam, LPARAM lParam) {
    return Answer(SendMessage(nMessage, wParam, lParam));
}

void CCodeEditCtrl::RequireChange(UINT nMessage, WPARAM wParam, const CString& strPath) {
    if (SendChange(nMessage, wParam, 0).IsRefused())
        AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, strPath);
}

void CCodeEditCtrl::LoadIntoComponent(vardel::crt::FileBuffer& buffer, UINT nRead,
                                      const CString& strPath) {
    // The component refuses changes only while it is inside one of its notifications, and then
    // it refuses every one: the first refusal comes before the text has changed.
    if (SendMessage(SCI_GETREADONLY, 0, 0))
        RequireChange(SCI_SETREADONLY, 0, strPath);
    SendMessage(SCI_CANCEL, 0, 0);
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
    if (!bAdded) {
        // The length was checked before, so the component refused either every change (it is
        // still read-only: the old text is all there) or the memory for the text, after the
        // old text was gone. The empty document then must not stand for any file, or a save
        // would empty it.
        if (SendMessage(SCI_GETLENGTH, 0, 0) != 0)
            AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, strPath);
        m_strFilePath.Empty();
        m_bVersionKnown = FALSE;
        m_tail = {};
        RequireChange(SCI_SETSAVEPOINT, 0, strPath);
        UpdateLineNumberMargin();
        AfxThrowMemoryException();
    }
    RequireChange(EM_EMPTYUNDOBUFFER, 0, strPath);
    RequireChange(SCI_SETSAVEPOINT, 0, strPath);
    SendMessage(SCI_GOTOPOS, 0, 0);
    SendMessage(SCI_CHOOSECARETX, 0, 0);
    UpdateLineNumberMargin();
}

CCodeEditCtrl::DiskVersion CCodeEditCtrl::VersionOf(const BY_HANDLE_FILE_INFORMATION& info) {
    DiskVersion version;
    version.bExists = true;
    version.nSize = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    version.ftLastWrite = info.ftLastWriteTime;
    version.dwVolume = info.dwVolumeSerialNumber;
    version.nIndex = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return version;
}

bool CCodeEditCtrl::DiskVersion::operator==(const DiskVersion& other) const {
    if (bExists != other.bExists)
        return false;
    return !bExists || (nSize == other.nSize && SameTime(ftLastWrite, other.ftLastWrite) &&
                        dwVolume == other.dwVolume && nIndex == other.nIndex);
}

BOOL CCodeEditCtrl::ReadDiskVersion(const CString& strPath, DiskVersion& version) {
    // No access asked, every sharing allowed: the query disturbs no other program's use.
    HANDLE hFile = ::CreateFileA(strPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        const DWORD dwError = ::GetLastError();
        version = DiskVersion{};
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL bRead = ::GetFileInformationByHandle(hFile, &info);
    ::CloseHandle(hFile);
    if (bRead)
        version = VersionOf(info);
    return bRead;
}

CCodeEditCtrl::DiskFileState CCodeEditCtrl::CheckDiskFile() {
    if (m_strFilePath.IsEmpty() || !m_bVersionKnown)
        return DiskFileState::Same;
    DiskVersion now;
    if (!ReadDiskVersion(m_strFilePath, now) || now == m_version ||
        (m_bAcknowledged && now == m_acknowledged))
        return DiskFileState::Same;
    m_lastChecked = now;
    return now.bExists ? DiskFileState::Changed : DiskFileState::Missing;
}

void CCodeEditCtrl::AcknowledgeDiskFile() {
    m_acknowledged = m_lastChecked;
    m_bAcknowledged = TRUE;
}

void CCodeEditCtrl::SetDocumentFile(LPCTSTR lpszFilePath) {
    m_strFilePath = lpszFilePath;
    m_tail = {};
    m_bAcknowledged = FALSE;
    m_bVersionKnown = ReadDiskVersion(m_strFilePath, m_version) && m_version.bExists;
}

BOOL CCodeEditCtrl::SaveFile(CString strFilePath) {
    CString FileNameForSave = strFilePath;
    if (FileNameForSave.IsEmpty())
        FileNameForSave = m_strFilePath;
    if (!PathFileExistsA(FileNameForSave))
        return FALSE;

    CStdioFile fNcFile(FileNameForSave, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    if (m_hSciLexer) {
        const auto nLength = static_cast<UINT>(SendMessage(SCI_GETLENGTH, 0, 0));
        vardel::crt::FileBuffer buffer = AllocateOrThrow(static_cast<std::size_t>(nLength) + 1);
        SendMessage(SCI_GETTEXT, nLength + 1, reinterpret_cast<LPARAM>(buffer.data()));
        fNcFile.Write(buffer.data(), nLength);
    } else {
        CString csText;
        GetWindowText(csText);
        // The edit control reports its line ends as CR LF; the stream adds the CR itself, so
        // they are written as LF to keep the file from gaining a CR on every save.
        csText.Replace("\r\n", "\n");
        fNcFile.Write(static_cast<LPCTSTR>(csText), static_cast<UINT>(csText.GetLength()));
    }
    fNcFile.Close();
    return TRUE;
}

int CCodeEditCtrl::GetCurrentLine() {
    // Asked in either mode: the edit control answers 0 to both, so plain-edit mode reports 1.
    const LRESULT nPos = SendMessage(SCI_GETCURRENTPOS, 0, 0);
    const LRESULT nLine = SendMessage(SCI_LINEFROMPOSITION, static_cast<WPARAM>(nPos), 0);
    return static_cast<int>(nLine) + 1;
}

void CCodeEditCtrl::SelectLine(int nLine) {
    if (!m_hSciLexer)
        return;
    const LRESULT nStart = SendMessage(SCI_POSITIONFROMLINE, static_cast<WPARAM>(nLine), 0);
    // The line after it, wrapping as the component's 32-bit line numbers do.
    const int nNext = static_cast<int>(static_cast<unsigned>(nLine) + 1u);
    const LRESULT nEnd = SendMessage(SCI_POSITIONFROMLINE, static_cast<WPARAM>(nNext), 0);
    SendMessage(SCI_SETSEL, static_cast<WPARAM>(nStart), nEnd);
}

void CCodeEditCtrl::SetWordWrap(BOOL bWrap) {
    if (!m_hSciLexer)
        return;
    SendMessage(SCI_SETWRAPMODE, bWrap ? SC_WRAP_WORD : SC_WRAP_NONE, 0);
}

void CCodeEditCtrl::ShowLineEnds(BOOL bShow) {
    if (!m_hSciLexer)
        return;
    SendMessage(SCI_SETVIEWEOL, bShow ? 1 : 0, 0);
}

BOOL CCodeEditCtrl::IsModified() {
    const UINT nMessage = m_hSciLexer ? SCI_GETMODIFY : EM_GETMODIFY;
    return SendMessage(nMessage, 0, 0) != 0;
}

BOOL CCodeEditCtrl::SetSavePoint() {
    if (m_hSciLexer)
        return !SendChange(SCI_SETSAVEPOINT).IsRefused();
    SendMessage(EM_SETMODIFY, FALSE, 0);
    return TRUE;
}

BOOL CCodeEditCtrl::CanUndo() {
    return SendMessage(m_hSciLexer ? SCI_CANUNDO : EM_CANUNDO, 0, 0) != 0;
}

BOOL CCodeEditCtrl::CanRedo() {
    return m_hSciLexer && SendMessage(SCI_CANREDO, 0, 0) != 0;
}

BOOL CCodeEditCtrl::HasSelection() {
    if (m_hSciLexer)
        return SendMessage(SCI_GETSELECTIONSTART, 0, 0) != SendMessage(SCI_GETSELECTIONEND, 0, 0);
    DWORD nStart = 0;
    DWORD nEnd = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
    return nStart != nEnd;
}

BOOL CCodeEditCtrl::IsReadOnly() {
    if (m_hSciLexer)
        return SendMessage(SCI_GETREADONLY, 0, 0) != 0;
    return (GetWindowLongPtrA(m_hWnd, GWL_STYLE) & ES_READONLY) != 0;
}

void CCodeEditCtrl::Undo() {
    SendMessage(m_hSciLexer ? SCI_UNDO : EM_UNDO, 0, 0);
}

void CCodeEditCtrl::Redo() {
    if (m_hSciLexer)
        SendMessage(SCI_REDO, 0, 0);
}

BOOL CCodeEditCtrl::Cut() {
    if (m_hSciLexer)
        return !SendChange(SCI_CUT).IsRefused();
    SendMessage(WM_CUT, 0, 0);
    return TRUE;
}

void CCodeEditCtrl::Copy() {
    SendMessage(m_hSciLexer ? SCI_COPY : WM_COPY, 0, 0);
}

BOOL CCodeEditCtrl::Paste() {
    if (m_hSciLexer)
        return !SendChange(SCI_PASTE).IsRefused();
    SendMessage(WM_PASTE, 0, 0);
    return TRUE;
}

void CCodeEditCtrl::SelectAll() {
    if (m_hSciLexer)
        SendMessage(SCI_SELECTALL, 0, 0);
    else
        SendMessage(EM_SETSEL, 0, -1);
}

// ---- searching and replacing ---------------------------------------------------------------
// Every search goes through the component's target: the document is never copied, and a
// search looks only as far as its first match.

LRESULT CCodeEditCtrl::SearchRange(const CString& strPattern, LRESULT nFrom, LRESULT nTo) {
    SendMessage(SCI_SETTARGETSTART, static_cast<WPARAM>(nFrom), 0);
    SendMessage(SCI_SETTARGETEND, static_cast<WPARAM>(nTo), 0);
    return SendMessage(SCI_SEARCHINTARGET, static_cast<WPARAM>(strPattern.GetLength()),
                       reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strPattern)));
}

void CCodeEditCtrl::CentreLine(LRESULT nLine) {
    const LRESULT nOnScreen = SendMessage(SCI_LINESONSCREEN, 0, 0);
    const LRESULT nTop = nLine - nOnScreen / 2;
    SendMessage(SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(nTop > 0 ? nTop : 0), 0);
}

void CCodeEditCtrl::SelectMatch(LRESULT nStart, LRESULT nEnd) {
    // Whether the match's line is in view is asked before the selection scrolls it there.
    const LRESULT nLine = SendMessage(SCI_LINEFROMPOSITION, static_cast<WPARAM>(nStart), 0);
    const LRESULT nTop = SendMessage(SCI_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT nOnScreen = SendMessage(SCI_LINESONSCREEN, 0, 0);
    const bool bOffScreen = nLine < nTop || nLine >= nTop + (nOnScreen > 0 ? nOnScreen : 1);
    SendMessage(SCI_SETSEL, static_cast<WPARAM>(nStart), nEnd);
    if (bOffScreen)
        CentreLine(nLine);
}

SearchResult CCodeEditCtrl::FindFrom(const CString& strPattern, LRESULT nStart,
                                     SearchDirection direction) {
    const bool bForward = direction == SearchDirection::Forward;
    const LRESULT nLength = SendMessage(SCI_GETLENGTH, 0, 0);
    const LRESULT nSelStart = SendMessage(SCI_GETSELECTIONSTART, 0, 0);
    const LRESULT nSelEnd = SendMessage(SCI_GETSELECTIONEND, 0, 0);
    // An empty match where the empty selection stands is the one found last time: the search
    // steps over it, or it would never move on.
    auto search = [&](LRESULT nFrom, LRESULT nTo) {
        LRESULT nPos = SearchRange(strPattern, nFrom, nTo);
        if (nPos >= 0 && nPos == nSelStart && nSelStart == nSelEnd &&
            SendMessage(SCI_GETTARGETEND, 0, 0) == nPos) {
            const LRESULT nNext = bForward ? nFrom + 1 : nFrom - 1;
            nPos =
                (bForward ? nNext <= nTo : nNext >= nTo) ? SearchRange(strPattern, nNext, nTo) : -1;
        }
        return nPos;
    };
    LRESULT nPos = search(nStart, bForward ? nLength : 0);
    SearchResult result = SearchResult::Found;
    if (nPos == -1) {
        nPos = bForward ? search(0, nLength) : search(nLength, 0);
        result = SearchResult::FoundAfterWrap;
    }
    if (nPos == -2)
        return SearchResult::BadPattern;
    if (nPos < 0)
        return SearchResult::NotFound;
    SelectMatch(nPos, SendMessage(SCI_GETTARGETEND, 0, 0));
    return result;
}

SearchResult CCodeEditCtrl::FindText(LPCTSTR lpszPattern, int nFlags, SearchDirection direction) {
    if (!m_hSciLexer)
        return SearchResult::NotFound;
    const CString strPattern(lpszPattern);
    if (strPattern.IsEmpty())
        return SearchResult::BadPattern;
    SendMessage(SCI_SETSEARCHFLAGS, static_cast<WPARAM>(nFlags), 0);
    const bool bForward = direction == SearchDirection::Forward;
    const LRESULT nStart =
        SendMessage(bForward ? SCI_GETSELECTIONEND : SCI_GETSELECTIONSTART, 0, 0);
    return FindFrom(strPattern, nStart, direction);
}

SearchResult CCodeEditCtrl::ReplaceMatch(LPCTSTR lpszPattern, LPCTSTR lpszReplacement, int nFlags,
                                         SearchDirection direction, BOOL* pbReplaced) {
    if (pbReplaced)
        *pbReplaced = FALSE;
    if (!m_hSciLexer)
        return SearchResult::NotFound;
    const CString strPattern(lpszPattern);
    if (strPattern.IsEmpty())
        return SearchResult::BadPattern;
    SendMessage(SCI_SETSEARCHFLAGS, static_cast<WPARAM>(nFlags), 0);
    const LRESULT nSelStart = SendMessage(SCI_GETSELECTIONSTART, 0, 0);
    const LRESULT nSelEnd = SendMessage(SCI_GETSELECTIONEND, 0, 0);
    // The selection is the current match when a search of exactly its range finds all of it.
    const LRESULT nPos = SearchRange(strPattern, nSelStart, nSelEnd);
    if (nPos == -2)
        return SearchResult::BadPattern;
    if (nPos == nSelStart && SendMessage(SCI_GETTARGETEND, 0, 0) == nSelEnd &&
        !SendMessage(SCI_GETREADONLY, 0, 0)) {
        const UINT nReplace = (nFlags & SCFIND_REGEXP) ? SCI_REPLACETARGETRE : SCI_REPLACETARGET;
        SendMessage(nReplace, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lpszReplacement));
        // The replacement is selected, so that the search goes on after it (before it,
        // backwards) and never finds inside it.
        SendMessage(SCI_SETSEL, static_cast<WPARAM>(nSelStart),
                    SendMessage(SCI_GETTARGETEND, 0, 0));
        if (pbReplaced)
            *pbReplaced = TRUE;
    }
    return FindText(strPattern, nFlags, direction);
}

int CCodeEditCtrl::ReplaceAll(LPCTSTR lpszPattern, LPCTSTR lpszReplacement, int nFlags) {
    if (!m_hSciLexer)
        return 0;
    const CString strPattern(lpszPattern);
    const CString strReplacement(lpszReplacement);
    if (strPattern.IsEmpty())
        return -1;
    SendMessage(SCI_SETSEARCHFLAGS, static_cast<WPARAM>(nFlags), 0);
    SendMessage(SCI_TARGETWHOLEDOCUMENT, 0, 0);
    Sci_ReplaceAll request;
    request.pattern = strPattern;
    request.patternLength = strPattern.GetLength();
    request.replacement = strReplacement;
    request.replacementLength = strReplacement.GetLength();
    CWaitCursor wait; // a whole document of hundreds of megabytes takes a moment
    const LRESULT nCount =
        SendMessage(SCI_REPLACEALLINTARGET, 0, reinterpret_cast<LPARAM>(&request));
    return nCount == -2 ? -1 : static_cast<int>(nCount);
}

CString CCodeEditCtrl::GetSelectedWord(int nMaxBytes) {
    if (!m_hSciLexer)
        return CString();
    const LRESULT nStart = SendMessage(SCI_GETSELECTIONSTART, 0, 0);
    const LRESULT nEnd = SendMessage(SCI_GETSELECTIONEND, 0, 0);
    if (nEnd <= nStart || nEnd - nStart > nMaxBytes ||
        SendMessage(SCI_LINEFROMPOSITION, static_cast<WPARAM>(nStart), 0) !=
            SendMessage(SCI_LINEFROMPOSITION, static_cast<WPARAM>(nEnd), 0))
        return CString();
    CString strText;
    Sci_TextRange range;
    range.cpMin = static_cast<Sci_Position>(nStart);
    range.cpMax = static_cast<Sci_Position>(nEnd);
    range.lpstrText = strText.GetBuffer(static_cast<int>(nEnd - nStart));
    const LRESULT nCopied = SendMessage(SCI_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    strText.ReleaseBuffer(static_cast<int>(nCopied));
    return strText;
}

BOOL CCodeEditCtrl::ReplaceRanges(const Sci_RangeEdit* pEdits, int nCount, LPCSTR lpszInserted,
                                  int nInsertedLength) {
    if (!m_hSciLexer)
        return FALSE;
    Sci_ReplaceRanges request;
    request.edits = pEdits;
    request.count = nCount;
    request.inserted = lpszInserted;
    request.insertedLength = nInsertedLength;
    CWaitCursor wait; // every block of a program of hundreds of megabytes takes a moment
    const Answer answer = SendChange(SCI_REPLACERANGES, 0, reinterpret_cast<LPARAM>(&request));
    return !answer.IsRefused() && answer.Value() == nCount;
}

void CCodeEditCtrl::GetSelectedLines(int& nFirst, int& nLast) {
    const LRESULT nStart = SendMessage(SCI_GETSELECTIONSTART, 0, 0);
    const LRESULT nEnd = SendMessage(SCI_GETSELECTIONEND, 0, 0);
    nFirst = static_cast<int>(SendMessage(SCI_LINEFROMPOSITION, static_cast<WPARAM>(nStart), 0));
    nLast = static_cast<int>(SendMessage(SCI_LINEFROMPOSITION, static_cast<WPARAM>(nEnd), 0));
    if (nLast > nFirst && SendMessage(SCI_POSITIONFROMLINE, static_cast<WPARAM>(nLast), 0) == nEnd)
        --nLast;
}

int CCodeEditCtrl::GetLineCount() {
    if (!m_hSciLexer)
        return 1;
    return static_cast<int>(SendMessage(SCI_GETLINECOUNT, 0, 0));
}

void CCodeEditCtrl::GotoLine(int nLine) {
    if (!m_hSciLexer)
        return;
    SendMessage(SCI_GOTOLINE, static_cast<WPARAM>(nLine), 0);
    CentreLine(nLine);
}
