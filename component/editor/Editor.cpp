#include "editor/Editor.h"

#include "check/Verify.h"
#include "editor/DepthGuard.h"
#include "include/EditComponent.h"

#include <algorithm>

namespace vardel::editor {

using doc::Pos;

namespace {
// Keeps a position where it belongs when text is inserted or deleted before or at it.
Pos MapThrough(Pos pos, const doc::Change& c) {
    if (c.kind == doc::ChangeKind::Insert)
        return pos >= c.position ? pos + c.length : pos;
    if (pos <= c.position)
        return pos;
    if (c.kind == doc::ChangeKind::Replace) // inside the range: its end, as after a replace
        return pos >= c.position + c.removed ? pos - c.removed + c.length : c.position + c.length;
    return pos >= c.position + c.length ? pos - c.length : c.position;
}

} // namespace

Editor::Editor(EditorHost& host) : m_host(host) {
    m_doc.AddObserver(this);
}

Editor::~Editor() {
    m_doc.RemoveObserver(this);
}

// ---- selection ----------------------------------------------------------------------------

void Editor::SetSelection(Pos anchor, Pos caret, Scroll scroll) {
    const Pos length = m_doc.Length();
    anchor = std::clamp(anchor, 0, length);
    caret = std::clamp(caret, 0, length);
    if (anchor != m_anchor || caret != m_caret) {
        if (caret != m_caret) {
            BreakTyping();
            m_desiredX = -1; // up and down choose their column again
        }
        m_anchor = anchor;
        m_caret = caret;
        m_updateUIPending = true;
        m_host.SelectionChanged();
    }
    if (scroll == Scroll::CaretVisible)
        m_host.EnsureCaretVisible();
}

void Editor::MoveCaret(Pos pos, Extend extend, Scroll scroll) {
    SetSelection(extend == Extend::Select ? m_anchor : pos, pos, scroll);
}

void Editor::ChooseCaretX() {
    m_desiredX = m_host.CaretX();
}

void Editor::RestoreSelection(const doc::SelectionState& state) {
    m_desiredX = -1;
    SetSelection(state.anchor, state.caret);
}

// ---- editing ------------------------------------------------------------------------------

bool Editor::AddText(const char* bytes, Pos length) {
    if (!CanEdit() || length < 0 || (length > 0 && !bytes))
        return false;
    if (length == 0)
        return true;
    if (length > doc::kMaxLength - m_doc.Length())
        return false;
    BreakTyping();
    const Pos at = m_caret;
    m_doc.BeginUndoGroup(State());
    const bool ok = m_doc.InsertText(at, bytes, length);
    if (ok)
        m_anchor = m_caret = at + length;
    m_doc.EndUndoGroup(State());
    AfterEdit();
    return ok;
}

bool Editor::ReplaceSelection(std::string_view bytes, Merge merge) {
    if (!CanEdit())
        return false;
    const Pos start = SelectionStart();
    const Pos end = SelectionEnd();
    const auto length = static_cast<long long>(bytes.size());
    if (length > static_cast<long long>(doc::kMaxLength) - (m_doc.Length() - (end - start)))
        return false;
    const bool typing = merge == Merge::Typing && start == end;
    if (!typing)
        BreakTyping();
    m_doc.BeginUndoGroup(State());
    bool ok = true;
    if (end > start)
        ok = m_doc.DeleteRange(start, end - start);
    if (ok && length > 0)
        ok = m_doc.InsertText(start, bytes.data(), static_cast<Pos>(length),
                              typing ? doc::UndoMerge::CoalesceTyping : doc::UndoMerge::Separate);
    m_anchor = m_caret = std::min(m_doc.Length(), start + (ok ? static_cast<Pos>(length) : 0));
    m_doc.EndUndoGroup(State());
    if (!typing)
        BreakTyping();
    AfterEdit();
    return ok;
}

bool Editor::DeleteRange(Pos start, Pos length) {
    if (!CanEdit() || start < 0 || length < 0 || start > m_doc.Length() ||
        length > m_doc.Length() - start)
        return false;
    if (length == 0)
        return true;
    BreakTyping();
    m_doc.BeginUndoGroup(State());
    const bool ok = m_doc.DeleteRange(start, length);
    if (ok)
        m_anchor = m_caret = start;
    m_doc.EndUndoGroup(State());
    BreakTyping();
    AfterEdit();
    return ok;
}

bool Editor::DeleteBack() {
    if (!SelectionEmpty())
        return ReplaceSelection({});
    const Pos from = Navigation().CharBefore(m_caret);
    return from < m_caret && DeleteRange(from, m_caret - from);
}

bool Editor::DeleteForward() {
    if (!SelectionEmpty())
        return ReplaceSelection({});
    const Pos to = Navigation().CharAfter(m_caret);
    return to > m_caret && DeleteRange(m_caret, to - m_caret);
}

bool Editor::ClearAll() {
    if (!CanEdit())
        return false;
    BreakTyping();
    m_doc.BeginUndoGroup(State());
    const bool ok = m_doc.ClearAll();
    m_anchor = m_caret = 0;
    m_doc.EndUndoGroup(State());
    AfterEdit();
    return ok;
}

void Editor::AfterEdit() {
    m_desiredX = -1;
    m_updateUIPending = true;
    m_host.SelectionChanged();
    m_host.EnsureCaretVisible();
}

bool Editor::Undo() {
    return StepHistory(doc::ChangeSource::Undo);
}

bool Editor::Redo() {
    return StepHistory(doc::ChangeSource::Redo);
}

bool Editor::StepHistory(doc::ChangeSource direction) {
    if (!CanEdit())
        return false;
    BreakTyping();
    doc::SelectionState state;
    const bool done =
        direction == doc::ChangeSource::Undo ? m_doc.Undo(&state) : m_doc.Redo(&state);
    if (!done)
        return false;
    RestoreSelection(state);
    return true;
}

void Editor::BreakTyping() {
    m_doc.BreakUndoCoalescing();
}

// ---- clipboard ----------------------------------------------------------------------------

bool Editor::Copy() {
    if (SelectionEmpty())
        return false;
    return m_host.SetClipboardText(m_doc.Text(SelectionStart(), SelectionEnd() - SelectionStart()),
                                   SelectionStart());
}

bool Editor::Cut() {
    if (!CanEdit() || SelectionEmpty() || !Copy())
        return false;
    return ReplaceSelection({});
}

bool Editor::Paste() {
    if (!CanEdit())
        return false;
    const auto text = m_host.GetClipboardText(SelectionStart());
    if (!text)
        return false;
    return ReplaceSelection(*text);
}

void Editor::SelectAll() {
    SetSelection(0, m_doc.Length(), Scroll::No);
}

// ---- notifications ------------------------------------------------------------------------

void Editor::SendNotification(ComponentNotification& n) {
    const DepthGuard guard(m_notifyDepth);
    m_host.Notify(n);
}

Encoding Editor::InsertEncoding(Pos pos) const {
    const Pos line = m_doc.LineFromPosition(pos);
    if (!m_encodings.AsciiAt(m_doc, line, pos))
        return m_encodings.At(m_doc, line, pos);
    return m_tally.DocumentEncoding();
}

void Editor::OnTextChanging(Pos position, Pos removed) {
    m_tally.TextChanging(m_doc, position, removed);
}

void Editor::OnTextChanged(const doc::Change& change) {
    m_tally.TextChanged(m_doc, change);
    // The selection follows the text before anyone hears of the change.
    m_anchor = MapThrough(m_anchor, change);
    m_caret = MapThrough(m_caret, change);
    m_styler.TextChanged(change);
    m_encodings.TextChanged(m_doc, change);
    m_highlights.TextChanged(change, m_doc.LineFromPosition(change.position));
    m_updateUIPending = true;
    m_host.TextChanged(change);

    ComponentNotification n{};
    n.nmhdr.code = SCN_MODIFIED;
    n.position = change.position;
    n.length = change.length;
    n.linesAdded = change.linesAdded;
    n.modificationType =
        (change.kind == doc::ChangeKind::Insert   ? SC_MOD_INSERTTEXT
         : change.kind == doc::ChangeKind::Delete ? SC_MOD_DELETETEXT
                                                  : SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT) |
        (change.source == doc::ChangeSource::Undo   ? SC_PERFORMED_UNDO
         : change.source == doc::ChangeSource::Redo ? SC_PERFORMED_REDO
                                                    : SC_PERFORMED_USER);
    SendNotification(n);
}

void Editor::OnSavePointChanged(bool atSavePoint) {
    ComponentNotification n{};
    n.nmhdr.code = atSavePoint ? SCN_SAVEPOINTREACHED : SCN_SAVEPOINTLEFT;
    SendNotification(n);
}

void Editor::FlushUpdateUI() {
    if (!m_updateUIPending || Blocked())
        return;
    m_updateUIPending = false;
    ComponentNotification n{};
    n.nmhdr.code = SCN_UPDATEUI;
    n.anchor = m_anchor;
    n.caret = m_caret;
    SendNotification(n);
}

void Editor::AppearanceChanged(bool zoomChanged) {
    m_host.AppearanceChanged();
    if (zoomChanged) {
        ComponentNotification n{};
        n.nmhdr.code = SCN_ZOOM;
        SendNotification(n);
    }
}

void Editor::SetZoom(int zoom) {
    zoom = std::clamp(zoom, SC_MIN_ZOOM, SC_MAX_ZOOM);
    if (zoom == m_settings.zoom)
        return;
    m_settings.zoom = zoom;
    AppearanceChanged(true);
}

void Editor::CheckInvariants() const {
    m_doc.CheckInvariants();
    m_encodings.CheckInvariants();
    m_tally.CheckInvariants(m_doc);
    const Pos length = m_doc.Length();
    VARDEL_VERIFY_MSG(m_anchor >= 0 && m_anchor <= length && m_caret >= 0 && m_caret <= length,
                      "selection %d..%d outside the document (%d bytes)", m_anchor, m_caret,
                      length);
}

} // namespace vardel::editor
