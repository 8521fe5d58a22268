// What the NC code editor control does in one of its two modes: with the editing component, or
// with the system's edit control when the component's module is missing. The control chooses
// its mode once, at construction, and then speaks to it alone; the mode sends its window (the
// control) the messages that window understands.
#pragma once

#include "afx/AfxWin.h"
#include "crt/FileBuffer.h"

class CStdioFile;

class CEditMode {
public:
    virtual ~CEditMode() = default;

    // What a load made of the text it was given.
    struct LoadedText {
        BOOL bEmptied = FALSE;   // no memory for the text, and the old text is gone
        BOOL bNulCut = FALSE;    // the text ends at its first NUL byte
        ULONGLONG nNulBytes = 0; // from the NUL to the end of what was read
        int nLastLine = 0;       // with bNeedLastLine or a NUL cut: the text's last line, from 1
    };

    // The window of the mode's class, a child of pParentWnd.
    virtual BOOL Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd) = 0;
    virtual void SetDefaultStyle(int nSize, LPCTSTR lpszFace) = 0;
    virtual void ApplyColourScheme() = 0;
    virtual void UpdateLineNumberMargin() = 0;

    // Makes the first nRead bytes of the buffer the document, with a fresh undo history and save
    // point; the mode may take the buffer's pages. bNeedLastLine: the caller asks for nLastLine. A
    // refusal raises the file's exception for strPath and changes nothing, except as bEmptied says.
    virtual LoadedText LoadText(vardel::crt::FileBuffer& buffer, UINT nRead, const CString& strPath,
                                BOOL bNeedLastLine) = 0;
    // Writes the whole text to the file.
    virtual void SaveText(CStdioFile& file) = 0;

    // The operations of CCodeEditCtrl of the same names. Those the edit control has no means
    // for do nothing there (or answer 1 line, FALSE). Searching, replacing and many ranges
    // replaced at once are the component's alone (CComponentMode).
    virtual int GetLineCount() = 0;
    virtual void SelectLine(int nLine) = 0;
    virtual void GotoLine(int nLine) = 0;
    virtual void SetWordWrap(BOOL bWrap) = 0;
    virtual void ShowLineEnds(BOOL bShow) = 0;
    virtual BOOL IsModified() = 0;
    virtual BOOL SetSavePoint() = 0;
    virtual BOOL CanUndo() = 0;
    virtual BOOL CanRedo() = 0;
    virtual BOOL HasSelection() = 0;
    virtual BOOL IsReadOnly() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual BOOL Cut() = 0;
    virtual void Copy() = 0;
    virtual BOOL Paste() = 0;
    virtual void SelectAll() = 0;
};
