// What the editor needs from the layers above it: the view, the desktop's clipboard and the
// parent window. The editor calls these synchronously while it works; it never includes the
// layers that implement them.
#pragma once

#include "core/Document.h"

#include <optional>
#include <string>
#include <string_view>

struct ComponentNotification;

namespace vardel::editor {

class EditorHost {
public:
    // The text changed; the selection was already moved along with it.
    virtual void TextChanged(const doc::Change& change) = 0;
    // The caret or the selection moved.
    virtual void SelectionChanged() = 0;
    // Styles, colours, margins or the zoom changed: lay out and paint everything again.
    virtual void AppearanceChanged() = 0;
    // Markers were added, deleted or restyled: paint the margins again.
    virtual void MarginsChanged() = 0;
    // Scrolls so that the caret is visible.
    virtual void EnsureCaretVisible() = 0;
    // The caret's x in the view, for the column kept by up and down.
    virtual int CaretX() = 0;
    // The width in pixels of text drawn in a style at the current zoom.
    virtual int TextWidth(int style, std::string_view text) = 0;
    virtual int LineHeight() = 0;
    virtual int FirstVisibleLine() = 0;
    virtual void SetFirstVisibleLine(doc::Pos line) = 0;
    virtual int LinesOnScreen() = 0;
    // The horizontal scroll in pixels.
    virtual int XOffset() = 0;
    virtual void SetXOffset(int pixels) = 0;
    virtual int PointXFromPosition(doc::Pos pos) = 0;
    virtual int PointYFromPosition(doc::Pos pos) = 0;
    virtual doc::Pos PositionFromPoint(int x, int y) = 0;
    // Ends a mouse selection in progress.
    virtual void CancelMode() = 0;

    // The clipboard: false when it could not be written; nothing when it holds no text. The
    // bytes copied begin at `from` in the document, so that other programs get the text their
    // lines show; text to be pasted at `at` comes in the encoding typed text there would have
    // (Editor::InsertEncoding).
    virtual bool SetClipboardText(std::string_view bytes, doc::Pos from) = 0;
    virtual std::optional<std::string> GetClipboardText(doc::Pos at) = 0;

    // Sends the notification to the parent window; fills in its header.
    virtual void Notify(ComponentNotification& notification) = 0;

protected:
    ~EditorHost() = default;
};

} // namespace vardel::editor
