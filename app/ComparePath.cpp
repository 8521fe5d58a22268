#include "app/ComparePath.h"

#include "toolpath/Interpreter.h"

#include <algorithm>
#include <cstdio>

using vardel::compare::Hunk;
using namespace vardel::toolpath;

CComparePath::CComparePath(std::string_view left, std::string_view right) {
    const std::string_view texts[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        Side& s = m_side[i];
        s.source = std::make_unique<NcBufferSource>(std::string(texts[i]));
        s.interpreter = std::make_unique<Interpreter>(*s.source);
        s.lineCount =
            1 + static_cast<std::size_t>(std::count(texts[i].begin(), texts[i].end(), '\n'));
    }
}

CComparePath::~CComparePath() = default;

bool CComparePath::Step(std::uint64_t blocks) {
    for (int i = 0; i < 2; ++i) {
        Side& s = m_side[i];
        if (s.done)
            continue;
        if (s.interpreter->Run(blocks) == RunStatus::Finished) {
            Write(s);
            s.interpreter.reset();
            s.source.reset();
            s.done = true;
        }
        return false; // one side a step
    }
    return true;
}

double CComparePath::Progress() const {
    return (m_side[0].done ? 0.5 : 0.0) + (m_side[1].done ? 0.5 : 0.0);
}

void CComparePath::Write(Side& s) {
    const ToolPath& path = s.interpreter->Path();
    s.lines.reserve(path.Size());
    char line[160];
    for (std::size_t i = 0; i < path.Size(); ++i) {
        const Move m = path.At(i);
        int n = std::snprintf(line, sizeof line, "M%d X%.4f Y%.4f Z%.4f", static_cast<int>(m.kind),
                              static_cast<double>(m.end.x), static_cast<double>(m.end.y),
                              static_cast<double>(m.end.z));
        if (IsArc(m.kind))
            n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                               " I%.4f J%.4f K%.4f", static_cast<double>(m.centre.x),
                               static_cast<double>(m.centre.y), static_cast<double>(m.centre.z));
        s.moves.append(line, static_cast<std::size_t>(n));
        s.moves += '\n';
        s.lines.push_back(m.line);
    }
}

std::vector<Hunk> CComparePath::ToLines(const std::vector<Hunk>& moves) const {
    // The lines [first, first + count) that made moves [start, start + count) of a side; where
    // it has no moves, the line of the move after them (or the end).
    const auto lines = [](const Side& s, std::size_t start, std::size_t count) {
        if (count == 0) {
            const std::size_t at = start < s.lines.size() ? s.lines[start] : s.lineCount;
            return std::pair<std::size_t, std::size_t>{std::min(at, s.lineCount), 0};
        }
        const auto [lo, hi] =
            std::minmax_element(s.lines.begin() + static_cast<std::ptrdiff_t>(start),
                                s.lines.begin() + static_cast<std::ptrdiff_t>(start + count));
        return std::pair<std::size_t, std::size_t>{*lo, *hi - *lo + 1};
    };
    std::vector<Hunk> out;
    for (const Hunk& h : moves) {
        const auto [l, ln] = lines(m_side[0], h.leftStart, h.leftCount);
        const auto [r, rn] = lines(m_side[1], h.rightStart, h.rightCount);
        out.push_back(Hunk{l, ln, r, rn});
    }
    std::sort(out.begin(), out.end(), [](const Hunk& a, const Hunk& b) {
        return a.leftStart < b.leftStart ||
               (a.leftStart == b.leftStart && a.rightStart < b.rightStart);
    });
    // Hunks that overlap or touch on either side, or stand in another order on the right, are
    // one; merging may make a hunk reach back over an earlier one, so this goes on until none do.
    for (bool merged = true; merged;) {
        merged = false;
        std::vector<Hunk> kept;
        for (const Hunk& h : out) {
            if (!kept.empty()) {
                Hunk& last = kept.back();
                const std::size_t leftEnd = last.leftStart + last.leftCount;
                const std::size_t rightEnd = last.rightStart + last.rightCount;
                if (h.leftStart <= leftEnd || h.rightStart <= rightEnd) {
                    const std::size_t newLeftEnd = std::max(leftEnd, h.leftStart + h.leftCount);
                    const std::size_t newRightEnd = std::max(rightEnd, h.rightStart + h.rightCount);
                    last.rightStart = std::min(last.rightStart, h.rightStart);
                    last.leftCount = newLeftEnd - last.leftStart;
                    last.rightCount = newRightEnd - last.rightStart;
                    merged = true;
                    continue;
                }
            }
            kept.push_back(h);
        }
        out = std::move(kept);
    }
    return out;
}
