#include "core/Document.h"

#include "core/EditBatch.h"
#include "core/LineIndex.h"
#include "core/MarkerTable.h"
#include "core/TextBuffer.h"
#include "core/UndoHistory.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace vardel::doc {

struct Document::Impl {
    TextBuffer text;
    LineIndex lines;
    UndoHistory undo;
    MarkerTable markers;
    bool readOnly = false;
    bool collecting = true;
    std::vector<DocumentObserver*> observers; // null: removed during a notification
    int notifying = 0;

    // Observers run with this held: the document refuses changes until it is released.
    class NotifyingScope {
    public:
        explicit NotifyingScope(Impl& impl) : m_impl(impl) { ++m_impl.notifying; }
        ~NotifyingScope() {
            if (--m_impl.notifying == 0)
                std::erase(m_impl.observers, nullptr);
        }
        NotifyingScope(const NotifyingScope&) = delete;
        NotifyingScope& operator=(const NotifyingScope&) = delete;

    private:
        Impl& m_impl;
    };

    template <class F> void Notify(F&& call) {
        NotifyingScope scope(*this);
        // Observers added during the call hear from the next change on.
        const std::size_t count = observers.size();
        for (std::size_t i = 0; i < count; ++i)
            if (DocumentObserver* observer = observers[i])
                call(*observer);
    }

    void NotifySavePoint(bool wasModified) {
        const bool modified = !undo.AtSavePoint();
        if (modified != wasModified)
            Notify([&](DocumentObserver& o) { o.OnSavePointChanged(!modified); });
    }

    bool MayChange() const { return !readOnly && notifying == 0; }

    std::string Copy(Pos pos, Pos length) const {
        std::string out(static_cast<std::size_t>(length), '\0');
        text.Copy(pos, length, out.data());
        return out;
    }

    // The change itself: bytes, lines, markers, history (for a user's change), one report.
    bool ApplyInsert(Pos pos, const char* bytes, Pos length, ChangeSource source, UndoMerge merge) {
        Pos firstMoved = -1;
        if (!markers.Empty()) {
            // Markers on the line move down when the insertion pushes its whole text down.
            const Pos line = lines.LineEndsBefore(text, pos);
            firstMoved = pos == lines.LineStart(text, line) ? line : line + 1;
        }
        Notify([&](DocumentObserver& o) { o.OnTextChanging(pos, 0); });
        if (!text.Insert(pos, bytes, length))
            return false;
        bool high = false;
        const Pos added = lines.Inserted(text, pos, length, &high);
        if (added > 0 && firstMoved >= 0)
            markers.LinesInserted(firstMoved, added);
        if (source == ChangeSource::User) {
            if (collecting)
                undo.RecordInsert(pos, length, merge);
            else
                undo.ChangedWithoutRecording();
        }
        Change change{ChangeKind::Insert, source, pos, length, added};
        change.ascii = !high;
        Notify([&](DocumentObserver& o) { o.OnTextChanged(change); });
        return true;
    }

    void ApplyDelete(Pos pos, Pos length, ChangeSource source, std::string removed) {
        Notify([&](DocumentObserver& o) { o.OnTextChanging(pos, length); });
        const LineIndex::Removal removal = lines.Measure(text, pos, length);
        text.Erase(pos, length);
        const Pos added = lines.Removed(text, removal);
        if (added < 0 && !markers.Empty())
            markers.LinesRemoved(lines.LineEndsBefore(text, pos), -added);
        if (source == ChangeSource::User) {
            if (collecting)
                undo.RecordDelete(pos, std::move(removed));
            else
                undo.ChangedWithoutRecording();
        }
        const Change change{ChangeKind::Delete, source, pos, length, added};
        Notify([&](DocumentObserver& o) { o.OnTextChanged(change); });
    }

    // Undoes (source Undo) or redoes (Redo) one step; *selection becomes the selection before
    // the step (undo) or after it (redo).
    bool StepHistory(ChangeSource source, SelectionState* selection) {
        const bool undoing = source == ChangeSource::Undo;
        if (!MayChange() || !(undoing ? undo.CanUndo() : undo.CanRedo()))
            return false;
        const bool wasModified = !undo.AtSavePoint();
        UndoHistory::Step& step = undoing ? undo.StepBack() : undo.StepForward();
        const SelectionState restored = undoing ? step.before : step.after;
        const bool done = ApplyStep(step, source);
        if (done && selection)
            *selection = restored;
        NotifySavePoint(wasModified);
        return done;
    }

    bool ApplyReplace(Pos pos, const std::shared_ptr<const EditBatch>& batch,
                      EditBatch::Direction direction, ChangeSource source) {
        Pos added = 0;
        Notify([&](DocumentObserver& o) { o.OnTextChanging(pos, batch->SourceLength(direction)); });
        if (!batch->Apply(text, lines, markers, pos, direction, &added))
            return false;
        if (source == ChangeSource::User) {
            if (collecting)
                undo.RecordBatch(pos, batch);
            else
                undo.ChangedWithoutRecording();
        }
        Change change{ChangeKind::Replace, source, pos, batch->ResultLength(direction), added};
        change.removed = batch->SourceLength(direction);
        Notify([&](DocumentObserver& o) { o.OnTextChanged(change); });
        return true;
    }

    // Applies one step backwards (undo) or forwards (redo). A failure half way (no memory)
    // leaves a text the history no longer describes, so the history goes.
    bool ApplyStep(UndoHistory::Step& step, ChangeSource source) {
        try {
            const std::size_t n = step.actions.size();
            for (std::size_t k = 0; k < n; ++k) {
                const bool undoing = source == ChangeSource::Undo;
                UndoHistory::Action& a = step.actions[undoing ? n - 1 - k : k];
                if (a.kind == ChangeKind::Replace) {
                    if (!ApplyReplace(a.position, a.batch,
                                      undoing ? EditBatch::Direction::Backward
                                              : EditBatch::Direction::Forward,
                                      source))
                        throw std::bad_alloc();
                    continue;
                }
                const bool insert = (a.kind == ChangeKind::Insert) != undoing;
                if (insert) {
                    if (!ApplyInsert(a.position, a.text.data(), a.length, source,
                                     UndoMerge::Separate))
                        throw std::bad_alloc();
                    if (a.kind == ChangeKind::Insert)
                        std::string().swap(a.text); // the document holds it again
                } else {
                    // An undone insertion keeps its text for the redo.
                    if (a.kind == ChangeKind::Insert)
                        a.text = Copy(a.position, a.length);
                    ApplyDelete(a.position, a.length, source, {});
                }
            }
            undo.StepDone();
            return true;
        } catch (const std::bad_alloc&) {
            undo.ChangedWithoutRecording();
            return false;
        }
    }
};

Document::Document() : m_impl(std::make_unique<Impl>()) {}
Document::~Document() = default;

// --- Reading ---------------------------------------------------------------------------

Pos Document::Length() const {
    return m_impl->text.Length();
}

Pos Document::LineCount() const {
    return m_impl->lines.LineCount();
}

Pos Document::LineStart(Pos line) const {
    if (line < 0 || line > LineCount())
        return -1;
    if (line == LineCount())
        return Length();
    return m_impl->lines.LineStart(m_impl->text, line);
}

Pos Document::LineEndPosition(Pos line) const {
    if (line < 0 || line >= LineCount())
        return -1;
    if (line == LineCount() - 1)
        return Length();
    const Pos next = m_impl->lines.LineStart(m_impl->text, line + 1);
    const TextBuffer& text = m_impl->text;
    if (text.CharAt(next - 1) == '\n' && next >= 2 && text.CharAt(next - 2) == '\r')
        return next - 2;
    return next - 1;
}

Pos Document::LineFromPosition(Pos pos) const {
    return m_impl->lines.LineEndsBefore(m_impl->text, std::clamp(pos, Pos{0}, Length()));
}

char Document::CharAt(Pos pos) const {
    return pos < 0 || pos >= Length() ? '\0' : m_impl->text.CharAt(pos);
}

namespace {
// [start, start + length) cut down to [0, total); answers the start and sets length.
Pos Clamp(Pos start, Pos& length, Pos total) {
    const std::int64_t from = std::clamp<std::int64_t>(start, 0, total);
    const std::int64_t to =
        std::clamp<std::int64_t>(std::int64_t{start} + std::max<Pos>(length, 0), from, total);
    length = static_cast<Pos>(to - from);
    return static_cast<Pos>(from);
}
} // namespace

Pos Document::CopyRange(Pos start, Pos length, char* out) const {
    if (!out)
        return 0;
    start = Clamp(start, length, Length());
    m_impl->text.Copy(start, length, out);
    return length;
}

std::string Document::Text(Pos start, Pos length) const {
    start = Clamp(start, length, Length());
    return m_impl->Copy(start, length);
}

Document::Segments Document::Range(Pos start, Pos length) const {
    start = Clamp(start, length, Length());
    const TextBuffer::Segments parts = m_impl->text.Range(start, length);
    return {parts.first, parts.second};
}

std::span<const char> Document::Contiguous(Pos start, Pos length) {
    start = Clamp(start, length, Length());
    return m_impl->text.Contiguous(start, length);
}

// --- Changing --------------------------------------------------------------------------

bool Document::ApplyBatch(Pos pos, std::shared_ptr<const EditBatch> batch) {
    Impl& d = *m_impl;
    using D = EditBatch::Direction;
    if (!d.MayChange() || !batch || pos < 0 ||
        std::int64_t{pos} + batch->SourceLength(D::Forward) > Length() ||
        std::int64_t{Length()} - batch->SourceLength(D::Forward) +
                batch->ResultLength(D::Forward) >=
            kMaxLength)
        return false;
    if (batch->Empty())
        return true;
    const bool wasModified = !d.undo.AtSavePoint();
    if (!d.ApplyReplace(pos, batch, D::Forward, ChangeSource::User))
        return false;
    d.NotifySavePoint(wasModified);
    return true;
}

bool Document::InsertText(Pos pos, const char* text, Pos length, UndoMerge merge) {
    Impl& d = *m_impl;
    if (!d.MayChange() || pos < 0 || pos > Length() || length < 0 ||
        std::int64_t{Length()} + length >= kMaxLength || (length > 0 && !text))
        return false;
    if (length == 0)
        return true;
    const bool wasModified = !d.undo.AtSavePoint();
    if (!d.ApplyInsert(pos, text, length, ChangeSource::User, merge))
        return false;
    d.NotifySavePoint(wasModified);
    return true;
}

bool Document::DeleteRange(Pos pos, Pos length) {
    Impl& d = *m_impl;
    if (!d.MayChange() || pos < 0 || length < 0 || std::int64_t{pos} + length > Length())
        return false;
    if (length == 0)
        return true;
    const bool wasModified = !d.undo.AtSavePoint();
    std::string removed;
    if (d.collecting) {
        try {
            removed = d.Copy(pos, length);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    d.ApplyDelete(pos, length, ChangeSource::User, std::move(removed));
    d.NotifySavePoint(wasModified);
    return true;
}

bool Document::ClearAll() {
    return DeleteRange(0, Length());
}

// --- Undo ------------------------------------------------------------------------------

void Document::SetUndoCollection(bool collect) {
    m_impl->collecting = collect;
    m_impl->undo.BreakCoalescing();
}

bool Document::IsCollectingUndo() const {
    return m_impl->collecting;
}

void Document::BeginUndoGroup(SelectionState before) {
    m_impl->undo.BeginGroup(before);
}

void Document::EndUndoGroup(SelectionState after) {
    m_impl->undo.EndGroup(after);
}

void Document::BreakUndoCoalescing() {
    m_impl->undo.BreakCoalescing();
}

bool Document::CanUndo() const {
    return !m_impl->readOnly && m_impl->undo.CanUndo();
}

bool Document::CanRedo() const {
    return !m_impl->readOnly && m_impl->undo.CanRedo();
}

bool Document::Undo(SelectionState* selection) {
    return m_impl->StepHistory(ChangeSource::Undo, selection);
}

bool Document::Redo(SelectionState* selection) {
    return m_impl->StepHistory(ChangeSource::Redo, selection);
}

void Document::EmptyUndoBuffer() {
    // Not from inside a notification: an undo in progress walks the history.
    if (m_impl->notifying == 0)
        m_impl->undo.Clear();
}

// --- Save point ------------------------------------------------------------------------

void Document::SetSavePoint() {
    Impl& d = *m_impl;
    if (d.notifying != 0)
        return;
    const bool wasModified = !d.undo.AtSavePoint();
    d.undo.SetSavePoint();
    d.NotifySavePoint(wasModified);
}

bool Document::IsModified() const {
    return !m_impl->undo.AtSavePoint();
}

// --- Read-only -------------------------------------------------------------------------

void Document::SetReadOnly(bool readOnly) {
    m_impl->readOnly = readOnly;
}

bool Document::IsReadOnly() const {
    return m_impl->readOnly;
}

// --- Markers ---------------------------------------------------------------------------

namespace {
bool ValidNumber(int number) {
    return number >= 0 && number < MarkerTable::kMarkerNumbers;
}
} // namespace

int Document::MarkerAdd(Pos line, int number) {
    if (line < 0 || line >= LineCount() || !ValidNumber(number))
        return -1;
    return m_impl->markers.Add(line, number);
}

void Document::MarkerDelete(Pos line, int number) {
    if (number == -1 || ValidNumber(number))
        m_impl->markers.Delete(line, number);
}

void Document::MarkerDeleteAll(int number) {
    if (number == -1 || ValidNumber(number))
        m_impl->markers.DeleteAll(number);
}

bool Document::MarkerDeleteHandle(int handle) {
    return m_impl->markers.DeleteHandle(handle);
}

bool Document::MarkersEmpty() const {
    return m_impl->markers.Empty();
}

std::uint32_t Document::MarkerGet(Pos line) const {
    return m_impl->markers.Get(line);
}

Pos Document::MarkerNext(Pos fromLine, std::uint32_t mask) const {
    return m_impl->markers.Next(std::max<Pos>(fromLine, 0), mask);
}

// --- Observers -------------------------------------------------------------------------

void Document::AddObserver(DocumentObserver* observer) {
    auto& list = m_impl->observers;
    if (observer && std::find(list.begin(), list.end(), observer) == list.end())
        list.push_back(observer);
}

void Document::RemoveObserver(DocumentObserver* observer) {
    auto& list = m_impl->observers;
    const auto it = std::find(list.begin(), list.end(), observer);
    if (it == list.end())
        return;
    if (m_impl->notifying > 0)
        *it = nullptr; // the list is being walked
    else
        list.erase(it);
}

void Document::CheckInvariants() const {
    const Impl& d = *m_impl;
    d.text.CheckInvariants();
    d.lines.CheckInvariants(d.text);
    d.undo.CheckInvariants();
    d.markers.CheckInvariants(d.lines.LineCount());
}

} // namespace vardel::doc
