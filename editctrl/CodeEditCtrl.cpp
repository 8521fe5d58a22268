#include "editctrl/CodeEditCtrl.h"

#include "afx/CStdioFile.h"
#include "component/include/EditComponent.h"
#include "crt/FileBuffer.h"
#include "editctrl/ComponentMode.h"
#include "editctrl/PlainEditMode.h"
#include "winapi/FileApi.h"

BEGIN_MESSAGE_MAP(CCodeEditCtrl, CWnd)
END_MESSAGE_MAP()

CCodeEditCtrl::CCodeEditCtrl() : m_strFilePath("") {
    m_hSciLexer = ::LoadLibraryA("SciLexer.dll");
    if (m_hSciLexer) {
        auto pComponent = std::make_unique<CComponentMode>(*this);
        m_pComponent = pComponent.get();
        m_pMode = std::move(pComponent);
    } else {
        AfxMessageBox("LoadLibrary SciLexer.dll failure...");
        m_pMode = std::make_unique<CPlainEditMode>(*this);
    }
}

CCodeEditCtrl::~CCodeEditCtrl() {
    if (m_hWnd)
        DestroyWindow();
    m_pComponent = nullptr;
    m_pMode.reset();
    if (m_hSciLexer)
        ::FreeLibrary(m_hSciLexer);
}

BOOL CCodeEditCtrl::Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd) {
    return m_pMode->Create(dwExStyle, rect, pParentWnd);
}

void CCodeEditCtrl::Init(int nSize, LPCTSTR lpszFace) {
    // Sent in either mode: the edit control knows no such message and ignores it.
    SendMessage(SCI_SETMARGINWIDTHN, 1, 4);
    UpdateLineNumberMargin();
    SetDefaultStyle(nSize, lpszFace);
    ApplyColourScheme();
}

void CCodeEditCtrl::SetDefaultStyle(int nSize, LPCTSTR lpszFace) {
    m_pMode->SetDefaultStyle(nSize, lpszFace);
}

void CCodeEditCtrl::ApplyColourScheme() {
    m_pMode->ApplyColourScheme();
}

void CCodeEditCtrl::UpdateLineNumberMargin() {
    m_pMode->UpdateLineNumberMargin();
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
    const CEditMode::LoadedText loaded =
        m_pMode->LoadText(buffer, nRead, strPath, tail.cut != TextCut::None);
    if (loaded.bEmptied) {
        // No memory for the text, and the old text is gone: the empty document must not stand
        // for any file, or a save would empty it.
        m_strFilePath.Empty();
        m_bVersionKnown = FALSE;
        m_tail = {};
        AfxThrowMemoryException();
    }
    if (loaded.bNulCut) {
        tail.cut = TextCut::Nul;
        tail.nBytes += loaded.nNulBytes;
    }
    if (tail.cut != TextCut::None) // the text ends on its last line
        tail.nLine = loaded.nLastLine;
    m_tail = tail;
    m_strFilePath = strPath;
    m_version = VersionOf(infoOpened);
    m_bVersionKnown = TRUE;
    m_bAcknowledged = FALSE;
    return TRUE;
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
    m_pMode->SaveText(fNcFile);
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
    m_pMode->SelectLine(nLine);
}

void CCodeEditCtrl::SetWordWrap(BOOL bWrap) {
    m_pMode->SetWordWrap(bWrap);
}

void CCodeEditCtrl::ShowLineEnds(BOOL bShow) {
    m_pMode->ShowLineEnds(bShow);
}

void CCodeEditCtrl::DefineMarker(int nNumber, int nSymbol, COLORREF crFore, COLORREF crBack) {
    if (!m_pComponent)
        return;
    if (SendMessage(SCI_GETMARGINWIDTHN, 1, 0) < kMarkerMarginWidth)
        SendMessage(SCI_SETMARGINWIDTHN, 1, kMarkerMarginWidth);
    SendMessage(SCI_MARKERDEFINE, static_cast<WPARAM>(nNumber), nSymbol);
    SendMessage(SCI_MARKERSETFORE, static_cast<WPARAM>(nNumber), static_cast<LPARAM>(crFore));
    SendMessage(SCI_MARKERSETBACK, static_cast<WPARAM>(nNumber), static_cast<LPARAM>(crBack));
}

int CCodeEditCtrl::AddMarker(int nLine, int nNumber) {
    if (!m_pComponent)
        return -1;
    const CComponentMode::Answer answer =
        m_pComponent->SendChange(SCI_MARKERADD, static_cast<WPARAM>(nLine), nNumber);
    return answer.IsRefused() ? -1 : static_cast<int>(answer.Value());
}

BOOL CCodeEditCtrl::DeleteMarker(int nHandle) {
    if (!m_pComponent || nHandle < 0)
        return FALSE;
    return !m_pComponent->SendChange(SCI_MARKERDELETEHANDLE, static_cast<WPARAM>(nHandle))
                .IsRefused();
}

BOOL CCodeEditCtrl::DeleteAllMarkers(int nNumber) {
    if (!m_pComponent)
        return FALSE;
    return !m_pComponent->SendChange(SCI_MARKERDELETEALL, static_cast<WPARAM>(nNumber)).IsRefused();
}

DWORD CCodeEditCtrl::GetLineMarkers(int nLine) {
    if (!m_pComponent)
        return 0;
    return static_cast<DWORD>(SendMessage(SCI_MARKERGET, static_cast<WPARAM>(nLine), 0));
}

BOOL CCodeEditCtrl::IsModified() {
    return m_pMode->IsModified();
}

BOOL CCodeEditCtrl::SetSavePoint() {
    return m_pMode->SetSavePoint();
}

BOOL CCodeEditCtrl::CanUndo() {
    return m_pMode->CanUndo();
}

BOOL CCodeEditCtrl::CanRedo() {
    return m_pMode->CanRedo();
}

BOOL CCodeEditCtrl::HasSelection() {
    return m_pMode->HasSelection();
}

BOOL CCodeEditCtrl::IsReadOnly() {
    return m_pMode->IsReadOnly();
}

void CCodeEditCtrl::Undo() {
    m_pMode->Undo();
}

void CCodeEditCtrl::Redo() {
    m_pMode->Redo();
}

BOOL CCodeEditCtrl::Cut() {
    return m_pMode->Cut();
}

void CCodeEditCtrl::Copy() {
    m_pMode->Copy();
}

BOOL CCodeEditCtrl::Paste() {
    return m_pMode->Paste();
}

void CCodeEditCtrl::SelectAll() {
    m_pMode->SelectAll();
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

void CCodeEditCtrl::SelectMatch(LRESULT nStart, LRESULT nEnd) {
    // Whether the match's line is in view is asked before the selection scrolls it there.
    const LRESULT nLine = SendMessage(SCI_LINEFROMPOSITION, static_cast<WPARAM>(nStart), 0);
    const LRESULT nTop = SendMessage(SCI_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT nOnScreen = SendMessage(SCI_LINESONSCREEN, 0, 0);
    const bool bOffScreen = nLine < nTop || nLine >= nTop + (nOnScreen > 0 ? nOnScreen : 1);
    SendMessage(SCI_SETSEL, static_cast<WPARAM>(nStart), nEnd);
    if (bOffScreen)
        m_pComponent->CentreLine(nLine);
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
    if (!m_pComponent)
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
    if (!m_pComponent)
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
    if (!m_pComponent)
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
    if (!m_pComponent)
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
    if (!m_pComponent)
        return FALSE;
    Sci_ReplaceRanges request;
    request.edits = pEdits;
    request.count = nCount;
    request.inserted = lpszInserted;
    request.insertedLength = nInsertedLength;
    CWaitCursor wait; // every block of a program of hundreds of megabytes takes a moment
    const CComponentMode::Answer answer =
        m_pComponent->SendChange(SCI_REPLACERANGES, 0, reinterpret_cast<LPARAM>(&request));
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
    return m_pMode->GetLineCount();
}

void CCodeEditCtrl::GotoLine(int nLine) {
    m_pMode->GotoLine(nLine);
}
