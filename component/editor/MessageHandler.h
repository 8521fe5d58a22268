// Turns a message of the component's interface (include/EditComponent.h) into an editor
// operation. Arguments are checked before use: a null pointer, a negative or past-the-end
// position, a length larger than the document or a number outside its range is clamped where
// the message has a sensible nearest meaning, and otherwise refused with 0; nothing crashes.
#pragma once

#include "editor/TargetSearch.h"
#include "winapi/WinDef.h"

namespace vardel::editor {

class Editor;

class MessageHandler {
public:
    explicit MessageHandler(Editor& editor) : m_editor(editor), m_search(editor) {}

    // Answers whether msg is one of the component's messages; *result is its answer then.
    bool Handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    LRESULT Document(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT Selection(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT Appearance(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT Search(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
    // SCI_SETLINEBACKS and SCI_SETRANGEBACKS.
    LRESULT SetBackgrounds(UINT msg, WPARAM wParam, LPARAM lParam);

    Editor& m_editor;
    TargetSearch m_search;
};

} // namespace vardel::editor
