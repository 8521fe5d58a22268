// The control's mode without the editing component: the system's upper-case multi-line edit
// control, which holds a zero-terminated text, takes its parent's font and has no redo, no
// margins and no search of its own.
#pragma once

#include "editctrl/EditMode.h"

class CPlainEditMode : public CEditMode {
public:
    explicit CPlainEditMode(CWnd& wnd) : m_wnd(wnd) {}

    BOOL Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd) override;
    void SetDefaultStyle(int nSize, LPCTSTR lpszFace) override;
    void ApplyColourScheme() override {}
    void UpdateLineNumberMargin() override {}
    LoadedText LoadText(vardel::crt::FileBuffer& buffer, UINT nRead, const CString& strPath,
                        BOOL bNeedLastLine) override;
    void SaveText(CStdioFile& file) override;
    int GetLineCount() override { return 1; }
    void SelectLine(int) override {}
    void GotoLine(int) override {}
    void SetWordWrap(BOOL) override {}
    void ShowLineEnds(BOOL) override {}
    BOOL IsModified() override;
    BOOL SetSavePoint() override;
    BOOL CanUndo() override;
    BOOL CanRedo() override { return FALSE; }
    BOOL HasSelection() override;
    BOOL IsReadOnly() override;
    void Undo() override;
    void Redo() override {}
    BOOL Cut() override;
    void Copy() override;
    BOOL Paste() override;
    void SelectAll() override;

private:
    CWnd& m_wnd;
};
