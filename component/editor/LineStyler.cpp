#include "editor/LineStyler.h"

#include "include/EditComponent.h"
#include "lexer/NcLexer.h"

#include <algorithm>
#include <span>

namespace vardel::editor {

// The lexer may not include the component's public header: its styles must stay clear of the
// styles the header reserves.
static_assert(lex::kNcStyleCount <= STYLE_DEFAULT, "the NC lexer's styles reach the reserved ones");

using doc::Pos;

std::span<const char> LineStyler::Read(const doc::Document& d, Pos textEnd, Pos from, Pos to) {
    const Pos readEnd = static_cast<Pos>(std::min<long long>(
        textEnd, static_cast<long long>(to) + static_cast<long long>(lex::NcLexer::kLookahead)));
    const doc::Document::Segments in = d.Range(from, readEnd - from);
    if (in.second.empty())
        return in.first; // the common case: the bytes lie on one side of the gap
    m_bytes.resize(static_cast<std::size_t>(readEnd - from));
    d.CopyRange(from, readEnd - from, m_bytes.data());
    return m_bytes;
}

lex::NcLexState LineStyler::Run(const doc::Document& d, Pos textEnd, Pos from, Pos to,
                                lex::NcLexState state, unsigned char* styles) {
    return lex::NcLexer::StyleChunk(
        Read(d, textEnd, from, to), state,
        std::span<unsigned char>(styles, static_cast<std::size_t>(to - from)));
}

lex::NcLexState LineStyler::Advance(const doc::Document& d, Pos textEnd, Pos from, Pos to,
                                    lex::NcLexState state) {
    return lex::NcLexer::Advance(Read(d, textEnd, from, to), state,
                                 static_cast<std::size_t>(to - from));
}

lex::NcLexState LineStyler::StateAt(const doc::Document& d, Pos lineStart, Pos textEnd, Pos pos) {
    if (pos <= lineStart)
        return {};
    Pos base = lineStart;
    lex::NcLexState state{};
    if (pos - lineStart > kCheckpointSpacing) {
        if (m_checkpointLine != lineStart) {
            m_checkpointLine = lineStart;
            m_checkpoints.assign(1, lex::NcLexState{});
        }
        const auto wanted = static_cast<std::size_t>((pos - lineStart) / kCheckpointSpacing);
        while (m_checkpoints.size() <= wanted) {
            const Pos at =
                lineStart + static_cast<Pos>(m_checkpoints.size() - 1) * kCheckpointSpacing;
            m_checkpoints.push_back(
                Advance(d, textEnd, at, at + kCheckpointSpacing, m_checkpoints.back()));
        }
        base = lineStart + static_cast<Pos>(wanted) * kCheckpointSpacing;
        state = m_checkpoints[wanted];
    }
    if (pos == base)
        return state;
    return Advance(d, textEnd, base, pos, state);
}

void LineStyler::Style(const doc::Document& d, int lexer, Pos line, Pos from, Pos to,
                       std::vector<unsigned char>& styles) {
    line = std::clamp(line, 0, d.LineCount() - 1);
    const Pos lineStart = d.LineStart(line);
    const Pos lineEnd = d.LineStart(line + 1);
    const Pos textEnd = d.LineEndPosition(line);
    from = std::clamp(from, lineStart, lineEnd);
    to = std::clamp(to, from, lineEnd);
    styles.assign(static_cast<std::size_t>(to - from), 0);
    if (lexer != SCLEX_NC)
        return;
    const Pos textTo = std::min(to, textEnd);
    if (from >= textTo)
        return;
    const lex::NcLexState state = StateAt(d, lineStart, textEnd, from);
    Run(d, textEnd, from, textTo, state, styles.data());
}

int LineStyler::StyleAt(const doc::Document& d, int lexer, Pos pos) {
    if (pos < 0 || pos >= d.Length())
        return 0;
    const bool inWindow = lexer == m_windowLexer && pos >= m_windowStart &&
                          pos - m_windowStart < static_cast<Pos>(m_window.size());
    if (!inWindow) {
        const Pos to = static_cast<Pos>(std::min<long long>(
            d.Length(), static_cast<long long>(pos) + kStyleAtWindow)); // Style clamps to the line
        Style(d, lexer, d.LineFromPosition(pos), pos, to, m_window);
        m_windowStart = pos;
        m_windowLexer = lexer;
        if (m_window.empty())
            return 0;
    }
    return m_window[static_cast<std::size_t>(pos - m_windowStart)];
}

void LineStyler::TextChanged(const doc::Change& change) {
    m_window.clear();
    if (m_checkpointLine < 0)
        return;
    if (change.position <= m_checkpointLine) {
        m_checkpointLine = -1;
        m_checkpoints.clear();
        return;
    }
    // Checkpoint i read the bytes up to its position plus the look-ahead; those before the
    // change stay right.
    const long long unchanged = static_cast<long long>(change.position) - m_checkpointLine;
    std::size_t keep = 0;
    while (keep < m_checkpoints.size() && static_cast<long long>(keep) * kCheckpointSpacing +
                                                  static_cast<long long>(lex::NcLexer::kLookahead) <
                                              unchanged)
        ++keep;
    m_checkpoints.resize(std::max<std::size_t>(keep, 1));
}

} // namespace vardel::editor
