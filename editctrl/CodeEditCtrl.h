// The NC code editor control: a child window that wraps the editing component loaded from
// "SciLexer.dll" and gives it the looks of NC code. Without the component the control tells
// the user once and works as the system's upper-case multi-line edit control. The mode is
// fixed at construction.
//
// Calling order: construct, Create, Init, then the other operations, then delete.
#pragma once

#include "afx/AfxWin.h"
#include "crt/FileBuffer.h"
#include "winapi/FileApi.h"

#include <memory>

struct Sci_RangeEdit; // component/include/EditComponent.h
class CEditMode;
class CComponentMode;

// Searching (component mode only): which way a search goes from the selection, and how it
// ended. A search that finds nothing before the document's end (or start, backwards) goes on
// from the other end; a pattern that is empty or that the regular-expression engine refuses
// is a bad pattern.
enum class SearchDirection { Forward, Backward };
enum class SearchResult { Found, FoundAfterWrap, NotFound, BadPattern };

class CCodeEditCtrl : public CWnd {
public:
    CCodeEditCtrl();
    ~CCodeEditCtrl() override;

    virtual BOOL Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd);

    // Font size in points and face name of the default style; sets up margins and colours.
    void Init(int nSize, LPCTSTR lpszFace);
    void SetDefaultStyle(int nSize, LPCTSTR lpszFace);
    void ApplyColourScheme();
    // Keeps line-number margin 0 as wide as the line count's text in the line-number style.
    void UpdateLineNumberMargin();
    // Called by the host whenever the component reports a change of text or zoom.
    void RefreshMargin();

    // Makes the file the new document (CR LF becomes LF, a Ctrl-Z ends the text), with a fresh
    // undo history and save point. FALSE when nothing exists at the path; other failures
    // raise the platform's file or memory exception and change nothing. A file longer than
    // the document can hold (SC_MAX_DOCUMENT_LENGTH) is refused before anything is read.
    BOOL LoadFile(LPCTSTR lpszFilePath);
    // Writes the whole text over an existing file (LF becomes CR LF); an empty path means the
    // file last loaded. FALSE when nothing exists at the target; failures raise and leave the
    // target as it was.
    BOOL SaveFile(CString strFilePath);

    // What the last load left out of the file: its text ends at a Ctrl-Z, or in plain-edit
    // mode at the first NUL (the edit control holds a zero-terminated text). Kept until the
    // document is saved to a file, which then no longer holds those bytes.
    enum class TextCut { None, CtrlZ, Nul };
    struct UnloadedTail {
        TextCut cut = TextCut::None;
        int nLine = 0; // the line, counted from 1, at which the text ends
        // What the document lacks: from a Ctrl-Z, the file's bytes to its end; from a NUL, the
        // text's bytes from it on (LF line ends, as the editor counts) and any after a Ctrl-Z.
        ULONGLONG nBytes = 0;
    };
    const UnloadedTail& GetUnloadedTail() const { return m_tail; }

    // The document's file: full path of the file last loaded or saved, empty when none.
    const CString& GetDocumentFile() const { return m_strFilePath; }
    // The document's file against the version of it that the document was
    // loaded from or last saved to: its size, last write time, volume and file index. Same
    // when the document has no file, when the file cannot be asked, or when this version was
    // acknowledged; so a host asks about each version once.
    enum class DiskFileState { Same, Changed, Missing };
    DiskFileState CheckDiskFile();
    // The version that CheckDiskFile found last counts as known until the file changes again.
    void AcknowledgeDiskFile();
    // After a save: the path becomes the document's file, the version on disk now its own,
    // and nothing of the file is unloaded any more.
    void SetDocumentFile(LPCTSTR lpszFilePath);

    // The caret's line, counted from 1.
    int GetCurrentLine();
    // Selects the line (counted from 0) with its line end; the caret goes to the next line's
    // start. The number is passed on untested: the component decides what lies outside.
    void SelectLine(int nLine);
    // Word wrap and the marks of line ends, kept by the component until switched again.
    void SetWordWrap(BOOL bWrap);
    void ShowLineEnds(BOOL bShow);

    // Markers in the symbol margin (margin 1), component mode only: numbers 0..31, each with
    // its symbol (SC_MARK_...) and colours; a marker stays with its line through edits. In
    // plain-edit mode the define and delete calls do nothing and AddMarker answers -1.
    // Widens margin 1 to kMarkerMarginWidth for the symbols.
    void DefineMarker(int nNumber, int nSymbol, COLORREF crFore, COLORREF crBack);
    static constexpr int kMarkerMarginWidth = 14;
    // A handle for DeleteMarker, or -1 (no such line, or the component refuses just now).
    int AddMarker(int nLine, int nNumber);
    // FALSE when the component refuses just now (inside one of its notifications) or has none.
    BOOL DeleteMarker(int nHandle);
    BOOL DeleteAllMarkers(int nNumber = -1); // -1: every number
    // The bit set of the markers on a line (bit n: marker n).
    DWORD GetLineMarkers(int nLine);

    // The document against its save point (the last load or save): TRUE when it differs.
    BOOL IsModified();
    // The text as it is now counts as saved. FALSE when the component refused (it is inside one
    // of its notifications): the document is still modified.
    BOOL SetSavePoint();

    // The editing commands of a host's menu, and whether each can act now. In plain-edit mode
    // they go to the edit control, which has no redo. Cut and Paste answer FALSE when the
    // component refused them (read-only, or inside a notification).
    BOOL CanUndo();
    BOOL CanRedo();
    BOOL HasSelection();
    BOOL IsReadOnly();
    void Undo();
    void Redo();
    BOOL Cut();
    void Copy();
    BOOL Paste();
    void SelectAll();

    // Searching and replacing, in component mode (in plain-edit mode: NotFound, 0, nothing).
    // nFlags are the component's SCFIND_* bits. A match becomes the selection, scrolled into
    // view, its line centred when it was off screen. Nothing copies the document.
    SearchResult FindText(LPCTSTR lpszPattern, int nFlags, SearchDirection direction);
    // Replaces the selection when it is exactly a match (with SCFIND_REGEXP, \0..\9 in the
    // replacement stand for its groups), then finds the next match as FindText does. *pbReplaced
    // (if given) tells whether a replacement was made.
    SearchResult ReplaceMatch(LPCTSTR lpszPattern, LPCTSTR lpszReplacement, int nFlags,
                              SearchDirection direction, BOOL* pbReplaced = nullptr);
    // Replaces every match in the document as one undo step; answers the count, or -1 for a
    // bad pattern.
    int ReplaceAll(LPCTSTR lpszPattern, LPCTSTR lpszReplacement, int nFlags);
    // The selection's text when it lies within one line and is at most nMaxBytes long, else "";
    // for a search dialog's first pattern.
    CString GetSelectedWord(int nMaxBytes = 256);

    // Replaces many ranges of the text as one change and one undo step (component mode): the
    // edits in order of position, their inserted texts one after another in lpszInserted.
    // Answers FALSE when the component refused them (read-only, or not in order).
    BOOL ReplaceRanges(const Sci_RangeEdit* pEdits, int nCount, LPCSTR lpszInserted,
                       int nInsertedLength);
    // The lines the selection touches, counted from 0 (a selection that ends at a line's start
    // leaves that line out); the caret's line when nothing is selected.
    void GetSelectedLines(int& nFirst, int& nLast);

    // The number of lines (1 in plain-edit mode).
    int GetLineCount();
    // Puts the caret at the start of the line (counted from 0) and centres the line in view.
    void GotoLine(int nLine);

    HINSTANCE m_hSciLexer; // the component library; null in plain-edit mode

private:
    // One version of a file, as the system describes it; exists false when nothing is there.
    struct DiskVersion {
        bool bExists = false;
        ULONGLONG nSize = 0;
        FILETIME ftLastWrite{};
        DWORD dwVolume = 0;
        ULONGLONG nIndex = 0;
        bool operator==(const DiskVersion& other) const;
    };
    static DiskVersion VersionOf(const BY_HANDLE_FILE_INFORMATION& info);
    // FALSE when the system could not say (then nothing is compared).
    static BOOL ReadDiskVersion(const CString& strPath, DiskVersion& version);

    // Searches [nFrom, nTo) (backwards when nFrom > nTo); the match's start, -1 or -2.
    LRESULT SearchRange(const CString& strPattern, LRESULT nFrom, LRESULT nTo);
    SearchResult FindFrom(const CString& strPattern, LRESULT nStart, SearchDirection direction);
    void SelectMatch(LRESULT nStart, LRESULT nEnd);

    // The mode, chosen once at construction; m_pComponent is the same object in component mode
    // and null in plain-edit mode.
    std::unique_ptr<CEditMode> m_pMode;
    CComponentMode* m_pComponent = nullptr;
    CString m_strFilePath; // full path of the document's file (last loaded or saved)
    UnloadedTail m_tail;
    BOOL m_bVersionKnown = FALSE; // m_version describes the document's file
    DiskVersion m_version;        // the file as loaded or last saved
    BOOL m_bAcknowledged = FALSE;
    DiskVersion m_acknowledged; // a later version the host has asked about
    DiskVersion m_lastChecked;

    DECLARE_MESSAGE_MAP()
};
