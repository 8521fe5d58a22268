// Turns a message of the component's interface (include/EditComponent.h) into an editor
// operation. Arguments are checked before use: a null pointer, a negative or past-the-end
// position, a length larger than the document or a number outside its range is clamped where
// the message has a sensible nearest meaning, and otherwise refused; nothing crashes. A message
// that changes the document and is refused answers SC_REFUSED (or the refusal its entry in the
// interface names), never an answer that success also gives.
#pragma once

#include "editor/TargetSearch.h"
#include "winapi/WinDef.h"

#include <optional>

namespace vardel::editor {

class Editor;

class MessageHandler {
public:
    explicit MessageHandler(Editor& editor) : m_editor(editor), m_search(editor) {}

    // Answers whether msg is one of the component's messages; *result is its answer then.
    bool Handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    // Each family answers the messages it knows, and nothing (nullopt) for any other.
    using Family = std::optional<LRESULT> (MessageHandler::*)(UINT, WPARAM, LPARAM);
    // Questions about the text: length, bytes, lines and positions.
    std::optional<LRESULT> TextQueries(UINT msg, WPARAM wParam, LPARAM lParam);
    // Changes of the text: insertion, clearing, the clipboard, undo and redo.
    std::optional<LRESULT> TextEdits(UINT msg, WPARAM wParam, LPARAM lParam);
    // The document's state: read-only, undo collection and history, save point.
    std::optional<LRESULT> DocumentState(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> Markers(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> Selection(UINT msg, WPARAM wParam, LPARAM lParam);
    // The styles' colours, sizes and faces, and the lexer.
    std::optional<LRESULT> Styles(UINT msg, WPARAM wParam, LPARAM lParam);
    // The colours laid over the styles: the host's backgrounds, the selection, the caret line.
    std::optional<LRESULT> Colours(UINT msg, WPARAM wParam, LPARAM lParam);
    // The view's switches: margins, wrap, line ends, zoom, and the text's metrics.
    std::optional<LRESULT> View(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> Search(UINT msg, WPARAM wParam, LPARAM lParam);
    // SCI_SETLINEBACKS and SCI_SETRANGEBACKS.
    LRESULT SetBackgrounds(UINT msg, WPARAM wParam, LPARAM lParam);

    Editor& m_editor;
    TargetSearch m_search;
};

} // namespace vardel::editor
