// The editor: one document with its selection, the host's set-up (styles and view settings),
// and the editing operations that keys, the clipboard and the host's messages share. It
// observes the document and reports every change to the parent (SCN_MODIFIED) after the text,
// the line index and the selection are consistent again.
//
// Re-entrance: while a notification is out, the parent may ask anything, move the selection
// and change the set-up, but every change of the document (its text, undo history, save
// point, read-only switch and markers) is refused (Blocked()): the document may be in the
// middle of an undo or a group of changes, and changing the text under a change that is still
// being reported would leave the reports out of order.
#pragma once

#include "core/Document.h"
#include "editor/EditorHost.h"
#include "editor/EncodingTally.h"
#include "editor/Highlights.h"
#include "editor/LineEncodings.h"
#include "editor/LineStyler.h"
#include "editor/StyleTable.h"
#include "editor/TextNavigation.h"
#include "editor/ViewSettings.h"

#include <string_view>
#include <vector>

namespace vardel::editor {

enum class Extend { Move, Select };     // a caret move that keeps the anchor (Shift) or not
enum class Scroll { No, CaretVisible }; // whether a selection change scrolls the caret into view

class Editor : private doc::DocumentObserver {
public:
    explicit Editor(EditorHost& host);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    doc::Document& Document() { return m_doc; }
    const doc::Document& Document() const { return m_doc; }
    TextNavigation Navigation() const { return TextNavigation(m_doc, m_encodings); }
    // How each line's bytes are shown and stepped over (a cache of per-line decisions).
    LineEncodings& Encodings() const { return m_encodings; }
    // The non-ASCII lines by encoding, and from them the document's encoding.
    const EncodingTally& Tally() const { return m_tally; }
    // The encoding that text typed or pasted at pos is written in: that of the bytes around
    // pos when they hold any above 0x7F (the line stays one encoding), else the document's.
    Encoding InsertEncoding(doc::Pos pos) const;
    StyleTable& Styles() { return m_styles; }
    const StyleTable& Styles() const { return m_styles; }
    // The host's line and byte backgrounds, carried along by edits.
    Highlights& Marks() { return m_highlights; }
    const Highlights& Marks() const { return m_highlights; }
    ViewSettings& Settings() { return m_settings; }
    const ViewSettings& Settings() const { return m_settings; }
    // Styles of any bytes, from the lexer the host chose.
    void StyleBytes(doc::Pos line, doc::Pos from, doc::Pos to, std::vector<unsigned char>& styles) {
        m_styler.Style(m_doc, m_settings.lexer, line, from, to, styles);
    }
    int StyleAt(doc::Pos pos) { return m_styler.StyleAt(m_doc, m_settings.lexer, pos); }
    // Points added to every style's size, clamped to SC_MIN_ZOOM..SC_MAX_ZOOM; a change lays the
    // view out again and sends SCN_ZOOM.
    void SetZoom(int zoom);

    // --- selection -------------------------------------------------------------------------
    doc::Pos Anchor() const { return m_anchor; }
    doc::Pos Caret() const { return m_caret; }
    doc::Pos SelectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    doc::Pos SelectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    bool SelectionEmpty() const { return m_anchor == m_caret; }
    // Positions are clamped into the document. A move ends a run of typing.
    void SetSelection(doc::Pos anchor, doc::Pos caret, Scroll scroll = Scroll::CaretVisible);
    void MoveCaret(doc::Pos pos, Extend extend, Scroll scroll = Scroll::CaretVisible);
    // The x that up and down keep; -1 until chosen.
    int DesiredX() const { return m_desiredX; }
    void ChooseCaretX();
    void SetDesiredX(int x) { m_desiredX = x; }

    // --- editing (each refuses with false while read-only or Blocked()) --------------------
    bool Blocked() const { return m_notifyDepth > 0; }
    // Whether an edit would be taken now (not read-only, not inside a notification).
    bool CanEdit() const { return !Blocked() && !m_doc.IsReadOnly(); }
    // Inserts at the caret, caret after; the selection is kept out of it (SCI_ADDTEXT).
    bool AddText(const char* bytes, doc::Pos length);
    // Replaces the selection as one undo step; typing joins the step of the previous
    // keystroke when it continues it.
    enum class Merge { Separate, Typing };
    bool ReplaceSelection(std::string_view bytes, Merge merge = Merge::Separate);
    bool DeleteBack();    // Backspace: the selection, or the character before the caret
    bool DeleteForward(); // Delete: the selection, or the character after the caret
    bool DeleteRange(doc::Pos start, doc::Pos length); // one undo step, caret at start
    bool ClearAll();
    bool Undo();
    bool Redo();
    // Ends a run of typing so that the next keystroke starts a new undo step.
    void BreakTyping();

    // --- clipboard -------------------------------------------------------------------------
    bool Copy();
    bool Cut();
    bool Paste();
    void SelectAll();

    // --- notifications ---------------------------------------------------------------------
    // Sends SCN_UPDATEUI when the selection moved since the last flush; the window procedure
    // calls it when a message from outside has been handled.
    void FlushUpdateUI();
    // Tells the view that the set-up changed (and sends SCN_ZOOM when the zoom did).
    void AppearanceChanged(bool zoomChanged = false);

    EditorHost& Host() { return m_host; }

    // Checks the document and that the selection lies inside it. For tests.
    void CheckInvariants() const;

private:
    void OnTextChanging(doc::Pos position, doc::Pos removed) override;
    void OnTextChanged(const doc::Change& change) override;
    void OnSavePointChanged(bool atSavePoint) override;
    void SendNotification(ComponentNotification& n);
    doc::SelectionState State() const { return {m_anchor, m_caret}; }
    void RestoreSelection(const doc::SelectionState& state);
    // What every edit ends with: the caret's column forgotten, an update report due, the view
    // told of the selection and the caret scrolled into view.
    void AfterEdit();
    // Undo (direction Undo) or redo (Redo) of one step, the selection restored with it.
    bool StepHistory(doc::ChangeSource direction);

    EditorHost& m_host;
    doc::Document m_doc;
    StyleTable m_styles;
    ViewSettings m_settings;
    Highlights m_highlights;
    LineStyler m_styler;
    mutable LineEncodings m_encodings; // decisions only: asking never changes the text
    EncodingTally m_tally;
    doc::Pos m_anchor = 0;
    doc::Pos m_caret = 0;
    int m_desiredX = -1;
    int m_notifyDepth = 0;
    bool m_updateUIPending = false;
};

} // namespace vardel::editor
