// The editing component's document: bytes with a line index, markers, an undo history with a
// save point, and a read-only switch. Includes neither Qt nor the window API.
//
// Positions and lengths count bytes in 32 bits; a document holds fewer than kMaxLength bytes,
// so that even a text of nothing but line ends has a line count a Pos can hold.
// Any byte may appear, NUL included. A line ends at LF, at CR LF, or at a lone CR; each is one
// line end, and the line end belongs to the line it ends. There is always at least one line:
// a document ending in a line end has an empty last line.
//
// Costs: Length and LineCount are O(1); LineStart and LineFromPosition O(log n) plus a short
// scan; an edit costs O(log n) or amortised O(1) plus the bytes it moves, never a rescan of
// the document. Memory: the text plus a small fraction.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vardel::doc {

using Pos = std::int32_t;
inline constexpr Pos kMaxLength = 0x7FFFFFFF; // 2 GiB - 1

// Replace: the `removed` bytes at position became the `length` bytes there (a replace-all, as
// one change however many pieces it replaced).
enum class ChangeKind { Insert, Delete, Replace };

// Why a change happens, so that observers can tell an edit from its undoing.
enum class ChangeSource { User, Undo, Redo };

struct Change {
    ChangeKind kind;
    ChangeSource source;
    Pos position;       // where the text was inserted or deleted
    Pos length;         // bytes inserted or deleted
    Pos linesAdded;     // change of LineCount(); negative for a deletion that joined lines
    Pos removed = 0;    // Replace: the bytes that the `length` new ones took the place of
    bool ascii = false; // Insert: the inserted bytes are all below 0x80 (false: not known)
};

// The one way the layers above learn of changes. Called after the text, the line index, the
// markers and the undo history are consistent, so an observer may ask the document anything;
// it must not change the document from inside the call: changes, Undo and Redo are refused
// there, EmptyUndoBuffer and SetSavePoint do nothing. An undo or redo step of several changes
// reports each; the history already stands after the whole step.
class DocumentObserver {
public:
    // Called just before the bytes [position, position + removed) are replaced (removed 0: an
    // insertion at position), with the old text still in place, so that an observer that
    // keeps a summary of the text can take out what the change takes away. Under the same
    // rules as OnTextChanged. A change that then fails (no memory) is not reported.
    virtual void OnTextChanging(Pos position, Pos removed) {
        (void)position;
        (void)removed;
    }
    virtual void OnTextChanged(const Change& change) = 0;
    // The document reached (true) or left (false) its save point.
    virtual void OnSavePointChanged(bool atSavePoint) = 0;

protected:
    ~DocumentObserver() = default;
};

// What the layer above wants back when an undo step is undone or redone: its selection as it
// was before the step (undo) or after it (redo). Opaque to the document.
struct SelectionState {
    Pos anchor = 0;
    Pos caret = 0;
};

// Whether an insertion may join the previous undo step: typing a run of characters is one step
// as long as each insertion continues where the last one ended and nothing broke the run
// (BreakUndoCoalescing).
enum class UndoMerge { Separate, CoalesceTyping };

class EditBatch;

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // --- Reading -------------------------------------------------------------------------
    Pos Length() const;
    Pos LineCount() const; // at least 1
    // The start of `line`; Length() for the line after the last (line == LineCount()); -1 for
    // any other line outside the document.
    Pos LineStart(Pos line) const;
    // The position of the line's end bytes (== start of the next line for the last line).
    // -1 for a line outside the document.
    Pos LineEndPosition(Pos line) const;
    // The line holding pos; positions outside the document are clamped into it.
    Pos LineFromPosition(Pos pos) const;
    // The byte at pos; 0 outside the document.
    char CharAt(Pos pos) const;
    // Copies the bytes [start, start + length) into out, clamped to the document; answers the
    // number of bytes copied.
    Pos CopyRange(Pos start, Pos length, char* out) const;
    std::string Text(Pos start, Pos length) const;
    // The bytes [start, start + length) as at most two spans, without copying; valid until the
    // next change. Clamped to the document.
    struct Segments {
        std::span<const char> first;
        std::span<const char> second;
    };
    Segments Range(Pos start, Pos length) const;
    // The bytes [start, start + length) (clamped) in one run, for a search that needs them so:
    // the gap moves out of them if it lies inside (a memmove of the bytes on the shorter
    // side). Changes nothing else; valid until the next change.
    std::span<const char> Contiguous(Pos start, Pos length);

    // --- Changing ------------------------------------------------------------------------
    // Both refuse (false, nothing changes) when the document is read-only, when a position or
    // length lies outside the document, or when the result would reach kMaxLength. An empty
    // insertion or deletion succeeds and changes nothing. Each change that happens is reported
    // once to every observer.
    bool InsertText(Pos pos, const char* text, Pos length, UndoMerge merge = UndoMerge::Separate);
    bool DeleteRange(Pos pos, Pos length);
    // Deletes everything (refused when read-only).
    bool ClearAll();
    // Applies the batch's edits to the text from pos on as one change (ChangeKind::Replace, one
    // report) and one undo step that keeps the batch, not the range. Refused like InsertText.
    bool ApplyBatch(Pos pos, std::shared_ptr<const EditBatch> batch);

    // --- Undo ----------------------------------------------------------------------------
    // With collection off nothing is recorded, not even a copy of what is inserted; switching
    // it off does not empty the history, but a change made while it is off does (the history
    // no longer describes the text), and leaves the document modified.
    void SetUndoCollection(bool collect);
    bool IsCollectingUndo() const;
    // Groups every change until the matching EndUndoGroup into one undo step (nestable). The
    // selection before the first change and after the last is what Undo and Redo answer.
    void BeginUndoGroup(SelectionState before);
    void EndUndoGroup(SelectionState after);
    // Ends a run of typing: the next CoalesceTyping insertion starts a new step.
    void BreakUndoCoalescing();
    bool CanUndo() const; // false while read-only
    bool CanRedo() const; // false while read-only
    // Undo answers the selection from before the step, Redo the one after it; both answer
    // nothing (and change nothing) when there is no step or the document is read-only.
    bool Undo(SelectionState* selection);
    bool Redo(SelectionState* selection);
    void EmptyUndoBuffer(); // also forgets a save point that lay in the discarded history

    // --- Save point ----------------------------------------------------------------------
    // "Modified" derives from the history: the document is unmodified exactly when the undo
    // position is where SetSavePoint put it. Undo back to it is unmodified again.
    void SetSavePoint();
    bool IsModified() const;

    // --- Read-only -----------------------------------------------------------------------
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;

    // --- Markers -------------------------------------------------------------------------
    // Markers 0..31 on lines; a marker stays with its line as lines are inserted or deleted
    // above it; a deleted line's markers move to the line that absorbs it.
    // Answers a handle (>= 0), or -1 for a line outside the document or a bad number.
    int MarkerAdd(Pos line, int number);
    void MarkerDelete(Pos line, int number); // number -1: every marker on the line
    void MarkerDeleteAll(int number);        // number -1: every marker of every number
    bool MarkerDeleteHandle(int handle);     // the marker SCI_MARKERADD answered `handle` for
    std::uint32_t MarkerGet(Pos line) const; // bit n set: marker n is on the line
    bool MarkersEmpty() const;
    Pos MarkerNext(Pos fromLine, std::uint32_t mask) const; // -1 when none

    // --- Observers -----------------------------------------------------------------------
    void AddObserver(DocumentObserver* observer);
    void RemoveObserver(DocumentObserver* observer);

    // Checks every internal invariant (buffer, line index against the bytes, undo history,
    // markers); aborts with a message naming the broken one. For tests; O(n).
    void CheckInvariants() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vardel::doc
