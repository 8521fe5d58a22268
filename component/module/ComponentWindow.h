// One "Scintilla" window: its editor, view and input, and the window procedure's dispatch.
// The object lives from WM_NCCREATE to WM_NCDESTROY and is found through the window's user
// data. It is the editor's host: it reports to the parent with WM_NOTIFY, measures through the
// view and reaches the desktop's clipboard.
#pragma once

#include "editor/Editor.h"
#include "editor/EditorHost.h"
#include "editor/MessageHandler.h"
#include "view/InputHandler.h"
#include "view/TextView.h"
#include "winapi/WinUser.h"

#include <memory>

namespace vardel::component {

class ComponentWindow final : private editor::EditorHost {
public:
    explicit ComponentWindow(HWND hWnd);
    ~ComponentWindow();
    ComponentWindow(const ComponentWindow&) = delete;
    ComponentWindow& operator=(const ComponentWindow&) = delete;

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    editor::Editor& Editor() { return m_editor; }
    view::TextView& View() { return *m_view; }

private:
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);

    // editor::EditorHost
    void TextChanged(const doc::Change& change) override;
    void SelectionChanged() override;
    void AppearanceChanged() override;
    void MarginsChanged() override;
    void EnsureCaretVisible() override;
    int CaretX() override;
    int TextWidth(int style, std::string_view text) override;
    int LineHeight() override;
    int FirstVisibleLine() override;
    void SetFirstVisibleLine(doc::Pos line) override;
    int LinesOnScreen() override;
    int XOffset() override;
    void SetXOffset(int pixels) override;
    int PointXFromPosition(doc::Pos pos) override;
    int PointYFromPosition(doc::Pos pos) override;
    doc::Pos PositionFromPoint(int x, int y) override;
    void CancelMode() override;
    bool SetClipboardText(std::string_view bytes, doc::Pos from) override;
    std::optional<std::string> GetClipboardText(doc::Pos at) override;
    void Notify(ComponentNotification& notification) override;

    HWND m_hWnd;
    editor::Editor m_editor;
    editor::MessageHandler m_messages;
    // Created after the editor, which they read; destroyed before it.
    std::unique_ptr<view::TextView> m_view;
    std::unique_ptr<view::InputHandler> m_input;
    int m_depth = 0; // nesting of this window's procedure
};

} // namespace vardel::component
