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
        if (!ok)
            return -1;
        m_start = start;
        m_end = end + growth;
        return static_cast<Pos>(batch->Count());
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

} // namespace vardel::editor
