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

Pos TargetSearch::Search(std::string_view pattern) {
    doc::Document& d = m_editor.Document();
    TextSearch search(pattern, Options());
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
    m_groups = search.Groups();
    return m.start;
}

std::string
TargetSearch::Expand(std::string_view text,
                     const std::array<TextSearch::Match, TextSearch::kGroups>& groups) const {
    const doc::Document& d = m_editor.Document();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char next = text[++i];
        if (next >= '0' && next <= '9') {
            const TextSearch::Match& g = groups[static_cast<std::size_t>(next - '0')];
            if (g.Found())
                out += d.Text(g.start, g.end - g.start);
        } else if (next == '\\') {
            out += '\\';
        } else if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else if (next == 't') {
            out += '\t';
        } else {
            out += c;
            out += next;
        }
    }
    return out;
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
        expanded = Expand(text, m_groups);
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
    TextSearch search(pattern, Options());
    if (!search.Valid())
        return kInvalid;
    if (!CanEdit())
        return -1;
    const Pos length = d.Length();
    const Pos start = std::clamp(std::min(m_start, m_end), Pos{0}, length);
    const Pos end = std::clamp(std::max(m_start, m_end), Pos{0}, length);
    const bool expand = Options().regex;
    try {
        auto batch = std::make_shared<doc::EditBatch>();
        Pos first = -1;
        std::string removed;
        std::string inserted;
        TextSearch::Status status = TextSearch::Status::Ok;
        for (Pos from = start; from <= end;) {
            const TextSearch::Match m = search.Forward(d, from, end, &status);
            if (!m.Found())
                break;
            if (first < 0)
                first = m.start;
            removed.resize(static_cast<std::size_t>(m.end - m.start));
            d.CopyRange(m.start, m.end - m.start, removed.data());
            if (expand)
                inserted = Expand(replacement, search.Groups());
            batch->Add(m.start - first, removed, expand ? std::string_view(inserted) : replacement);
            // An empty match moves on by a byte, so that the next search finds something else.
            from = m.end > m.start ? m.end : m.end + 1;
        }
        if (status == TextSearch::Status::Failed)
            return kInvalid;
        if (batch->Empty())
            return 0;
        using D = doc::EditBatch::Direction;
        const Pos growth = batch->ResultLength(D::Forward) - batch->SourceLength(D::Forward);
        d.BeginUndoGroup({m_editor.Anchor(), m_editor.Caret()});
        const bool ok = d.ApplyBatch(first, batch);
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
