// The control's mode with the editing component ("Scintilla", from the module "SciLexer.dll"):
// the NC look, the line-number margin, word wrap, and every change checked for the component's
// refusal.
#pragma once

#include "editctrl/EditMode.h"

class CComponentMode : public CEditMode {
public:
    explicit CComponentMode(CWnd& wnd) : m_wnd(wnd) {}

    BOOL Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd) override;
    void SetDefaultStyle(int nSize, LPCTSTR lpszFace) override;
    void ApplyColourScheme() override;
    void UpdateLineNumberMargin() override;
    LoadedText LoadText(vardel::crt::FileBuffer& buffer, UINT nRead, const CString& strPath,
                        BOOL bNeedLastLine) override;
    void SaveText(CStdioFile& file) override;
    int GetLineCount() override;
    void SelectLine(int nLine) override;
    void GotoLine(int nLine) override;
    void SetWordWrap(BOOL bWrap) override;
    void ShowLineEnds(BOOL bShow) override;
    BOOL IsModified() override;
    BOOL SetSavePoint() override;
    BOOL CanUndo() override;
    BOOL CanRedo() override;
    BOOL HasSelection() override;
    BOOL IsReadOnly() override;
    void Undo() override;
    void Redo() override;
    BOOL Cut() override;
    void Copy() override;
    BOOL Paste() override;
    void SelectAll() override;

    // The component's answer to a message that can refuse (EditComponent.h: "refused: R"). It
    // cannot be dropped unread.
    class [[nodiscard]] Answer {
    public:
        explicit Answer(LRESULT lResult) : m_lResult(lResult) {}
        BOOL IsRefused() const;
        LRESULT Value() const { return m_lResult; }

    private:
        LRESULT m_lResult;
    };
    // Sends a message that changes the document and can be refused.
    Answer SendChange(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0);
    // Puts the line in the middle of the view.
    void CentreLine(LRESULT nLine);

private:
    LRESULT Send(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) {
        return m_wnd.SendMessage(nMessage, wParam, lParam);
    }
    // Sends a change of the reset before a load; a refusal (the component is inside one of its
    // notifications, so nothing has changed) fails the load with the file's access denied.
    void RequireChange(UINT nMessage, WPARAM wParam, const CString& strPath);

    CWnd& m_wnd;
};
