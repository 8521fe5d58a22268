#include "core/EditBatch.h"

#include "core/LineIndex.h"
#include "core/MarkerTable.h"
#include "core/TextBuffer.h"

#include <algorithm>
#include <cstring>

namespace vardel::doc {

void EditBatch::Add(Pos offset, std::string_view removed, std::string_view inserted) {
    const auto r = static_cast<Pos>(removed.size());
    const auto n = static_cast<Pos>(inserted.size());
    m_edits.push_back(Edit{offset - m_oldSpan, r, n});
    m_removedBytes.append(removed);
    m_insertedBytes.append(inserted);
    const Pos unchanged = offset - m_oldSpan;
    m_oldSpan = offset + r;
    m_newSpan += unchanged + n;
}

Pos EditBatch::MapOffset(Pos offset) const {
    Pos oldAt = 0;
    Pos newAt = 0;
    for (const Edit& e : m_edits) {
        if (offset <= oldAt + e.unchanged)
            return newAt + (offset - oldAt);
        oldAt += e.unchanged;
        newAt += e.unchanged;
        if (offset < oldAt + e.removed)
            return newAt + e.inserted;
        oldAt += e.removed;
        newAt += e.inserted;
    }
    return newAt + (offset - oldAt);
}

std::size_t EditBatch::Headroom(Direction d) const {
    long long ahead = 0;
    long long most = 0;
    for (const Edit& e : m_edits) {
        ahead += d == Direction::Forward ? e.inserted - e.removed : e.removed - e.inserted;
        most = std::max(most, ahead);
    }
    return static_cast<std::size_t>(most);
}

bool EditBatch::Apply(TextBuffer& text, LineIndex& lines, MarkerTable& markers, Pos at, Direction d,
                      Pos* linesAdded) const {
    const bool forward = d == Direction::Forward;
    const Pos source = SourceLength(d);
    const Pos result = ResultLength(d);
    const LineIndex::Removal removal = lines.Measure(text, at, source);
    if (!text.BeginRewrite(at, source, Headroom(d)))
        return false;
    // The text now reads as if the range were deleted: the index follows, then the sweep.
    Pos added = lines.Removed(text, removal);
    const char* in = text.RewriteSource();
    char* out = text.RewriteTarget();
    const char* fresh = forward ? m_insertedBytes.data() : m_removedBytes.data();
    for (const Edit& e : m_edits) {
        // The sweep writes behind what it reads (Headroom): memmove for the unchanged runs,
        // which may overlap their old place.
        std::memmove(out, in, static_cast<std::size_t>(e.unchanged));
        out += e.unchanged;
        in += e.unchanged;
        const Pos put = forward ? e.inserted : e.removed;
        const Pos skip = forward ? e.removed : e.inserted;
        std::memcpy(out, fresh, static_cast<std::size_t>(put));
        out += put;
        fresh += put;
        in += skip;
    }
    text.EndRewrite(result);

    Pos firstMoved = -1;
    if (!markers.Empty()) {
        const Pos line = lines.LineEndsBefore(text, at);
        firstMoved = at == lines.LineStart(text, line) ? line : line + 1;
    }
    const Pos gained = lines.Inserted(text, at, result);
    if (!markers.Empty() && added + gained != 0) {
        if (added < 0)
            markers.LinesRemoved(lines.LineEndsBefore(text, at), -added);
        if (gained > 0)
            markers.LinesInserted(firstMoved, gained);
    }
    *linesAdded = added + gained;
    return true;
}

} // namespace vardel::doc
