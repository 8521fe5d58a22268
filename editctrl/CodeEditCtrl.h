// The NC code editor control: a child window that wraps the editing component loaded from
// "SciLexer.dll" and gives it the looks of NC code. Without the component the control tells
// the user once and works as the system's upper-case multi-line edit control. The mode is
// fixed at construction.
//
// Calling order: construct, Create, Init, then the other operations, then delete.
#pragma once

#include "afx/AfxWin.h"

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
    // raise the platform's file or memory exception and change nothing.
    BOOL LoadFile(LPCTSTR lpszFilePath);
    // Writes the whole text over an existing file (LF becomes CR LF); an empty path means the
    // file last loaded. FALSE when nothing exists at the target; failures raise and leave the
    // target as it was.
    BOOL SaveFile(CString strFilePath);

    // The caret's line, counted from 1.
    int GetCurrentLine();
    // Selects the line (counted from 0) with its line end; the caret goes to the next line's
    // start. The number is passed on untested: the component decides what lies outside.
    void SelectLine(int nLine);
    // Word wrap and the marks of line ends, kept by the component until switched again.
    void SetWordWrap(BOOL bWrap);
    void ShowLineEnds(BOOL bShow);

    // The document against its save point (the last load or save): TRUE when it differs.
    BOOL IsModified();
    // The text as it is now counts as saved.
    void SetSavePoint();

    // The editing commands of a host's menu, and whether each can act now. In plain-edit mode
    // they go to the edit control, which has no redo.
    BOOL CanUndo();
    BOOL CanRedo();
    BOOL HasSelection();
    BOOL IsReadOnly();
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();

    HINSTANCE m_hSciLexer; // the component library; null in plain-edit mode
    CString m_strFilePath; // full path of the file last loaded

    DECLARE_MESSAGE_MAP()
};
