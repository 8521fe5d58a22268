#include "editor/TargetSearch.h"

#include "core/EditBatch.h"
#include "editor/Editor.h"
#include "include/EditComponent.h"

#include <algorithm>
#include <memory>
#include <new>

namespace vardel::editor {

using doc::Pos;
using doc::TextSearch;

void TargetSearch::TargetWholeDocument() {
    m_start = 0;
    m_end = m_editor.Document().Length();
}

doc::SearchOptions TargetSearch::Options() const {
    return {(m_flags & SCFIND_MATCHCASE) != 0, (m_flags & SCFIND_WHOLEWORD) != 0,
            (m_flags & SCFIND_REGEXP) != 0};
}

bool TargetSearch::CanEdit() const {
    return !m_editor.Blocked() && !m_editor.Document().IsReadOnly();
}

TextSearch& TargetSearch::SearchFor(std::string_view pattern) {
    if (!m_last || m_lastFlags != m_flags || m_lastPattern != pattern) {
        m_last.reset();
        m_lastPattern = pattern;
        m_lastFlags = m_flags;
        m_last = std::make_unique<TextSearch>(pattern, Options());
    }
    return *m_last;
}

Pos TargetSearch::Search(std::string_view pattern) {
    doc::Document& d = m_editor.Document();
    TextSearch& search = SearchFor(pattern);
    if (!search.Valid())
        return kInvalid;
    const Pos length = d.Length();
    const Pos start = std::clamp(m_start, Pos{0}, length);
    const Pos end = std::clamp(m_end, Pos{0}, length);
    TextSearch::Status status = TextSearch::Status::Ok;
    const TextSearch::Match m = start <= end ? search.Forward(d, start, end, &status)
                                             : search.Backward(d, end, start, &status);
    if (status == TextSearch::Status::Failed)
        return kInvalid;
    if (!m.Found())
        return kNotFound;
    m_start = m.start;
    m_end = m.end;
    m_groups = search.LastGroups();
    return m.start;
}

Pos TargetSearch::Replace(std::string_view text, Groups groups) {
    if (!CanEdit())
        return -1;
    doc::Document& d = m_editor.Document();
    const Pos length = d.Length();
    const Pos start = std::clamp(std::min(m_start, m_end), Pos{0}, length);
    const Pos end = std::clamp(std::max(m_start, m_end), Pos{0}, length);
    std::string expanded;
    if (groups == Groups::Expand) {
        expanded = TextSearch::Expand(d, text, m_groups);
        text = expanded;
    }
    if (static_cast<long long>(text.size()) >=
        static_cast<long long>(doc::kMaxLength) - (length - (end - start)))
        return -1;
    const auto newLength = static_cast<Pos>(text.size());
    d.BeginUndoGroup({m_editor.Anchor(), m_editor.Caret()});
    bool ok = d.DeleteRange(start, end - start);
    if (ok)
        ok = d.InsertText(start, text.data(), newLength);
    d.EndUndoGroup({m_editor.Anchor(), m_editor.Caret()});
    if (!ok)
        return -1;
    m_start = start;
    m_end = start + newLength;
    return newLength;
}

Pos TargetSearch::ReplaceAll(std::string_view pattern, std::string_view replacement) {
    doc::Document& d = m_editor.Document();
    TextSearch& search = SearchFor(pattern);
    if (!search.Valid())
        return kInvalid;
    if (!CanEdit())
        return -1;
    const Pos length = d.Length();
    const Pos start = std::clamp(std::min(m_start, m_end), Pos{0}, length);
    const Pos end = std::clamp(std::max(m_start, m_end), Pos{0}, length);
    try {
        auto batch = std::make_shared<doc::EditBatch>();
        Pos first = -1;
        const TextSearch::Status status =
            search.CollectAll(d, start, end, replacement, *batch, &first);
        if (status == TextSearch::Status::Failed)
            return kInvalid;
        if (batch->Empty())
            return 0;
        using D = doc::EditBatch::Direction;
        const Pos growth = batch->ResultLength(D::Forward) - batch->SourceLength(D::Forward);
        const bool ok = ApplyKeepingSelection(first, batch);
        if (!ok)
            return -1;
        m_start = start;
        m_end = end + growth;
        return static_cast<Pos>(batch->Count());
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

bool TargetSearch::ApplyKeepingSelection(Pos first, const std::shared_ptr<doc::EditBatch>& batch) {
    doc::Document& d = m_editor.Document();
    using D = doc::EditBatch::Direction;
    const Pos growth = batch->ResultLength(D::Forward) - batch->SourceLength(D::Forward);
    // The selection keeps its place among the replacements rather than moving to the end
    // of the replaced range, as the one change report alone would put it.
    const Pos oldSpan = batch->SourceLength(D::Forward);
    const auto map = [&](Pos pos) {
        if (pos <= first)
            return pos;
        if (pos >= first + oldSpan)
            return pos + growth;
        return first + batch->MapOffset(pos - first);
    };
    const Pos anchor = map(m_editor.Anchor());
    const Pos caret = map(m_editor.Caret());
    d.BeginUndoGroup({m_editor.Anchor(), m_editor.Caret()});
    const bool ok = d.ApplyBatch(first, batch);
    if (ok)
        m_editor.SetSelection(anchor, caret, Scroll::No);
    d.EndUndoGroup({m_editor.Anchor(), m_editor.Caret()});
    return ok;
}

Pos TargetSearch::ReplaceRanges(const Sci_RangeEdit* edits, Pos count, const char* inserted,
                                Pos insertedLength) {
    if (!CanEdit() || !edits || count <= 0 || insertedLength < 0 ||
        (insertedLength > 0 && !inserted))
        return -1;
    doc::Document& d = m_editor.Document();
    const Pos length = d.Length();
    try {
        auto batch = std::make_shared<doc::EditBatch>();
        std::size_t removedBytes = 0;
        for (Pos i = 0; i < count; ++i)
            removedBytes += static_cast<std::size_t>(std::max(edits[i].removedLength, Pos{0}));
        batch->Reserve(static_cast<std::size_t>(count), removedBytes,
                       static_cast<std::size_t>(insertedLength));
        const Pos first = edits[0].position;
        if (first < 0 || first > length)
            return -1;
        // The bytes from the first edit on, as the buffer holds them (at most two spans): each
        // edit's removed bytes are read from there, without a call per edit.
        const doc::Document::Segments all = d.Range(first, length - first);
        const auto firstSpan = static_cast<Pos>(all.first.size());
        Pos end = first;
        Pos used = 0;
        std::string removed;
        for (Pos i = 0; i < count; ++i) {
            const Sci_RangeEdit& e = edits[i];
            if (e.position < end || e.position > length || e.removedLength < 0 ||
                e.insertedLength < 0 || e.removedLength > length - e.position ||
                e.insertedLength > insertedLength - used)
                return -1;
            const Pos at = e.position - first;
            const auto r = static_cast<std::size_t>(e.removedLength);
            std::string_view gone;
            if (at + e.removedLength <= firstSpan) {
                gone = std::string_view(all.first.data() + at, r);
            } else if (at >= firstSpan) {
                gone = std::string_view(all.second.data() + (at - firstSpan), r);
            } else { // across the gap
                removed.assign(all.first.data() + at, static_cast<std::size_t>(firstSpan - at));
                removed.append(all.second.data(), r - removed.size());
                gone = removed;
            }
            batch->Add(
                e.position - first, gone,
                std::string_view(inserted + used, static_cast<std::size_t>(e.insertedLength)));
            used += e.insertedLength;
            end = e.position + e.removedLength;
        }
        if (used != insertedLength)
            return -1;
        if (!ApplyKeepingSelection(first, batch))
            return -1;
        return count;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

} // namespace vardel::editor
