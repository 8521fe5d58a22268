#include "app/ComparePath.h"

#include "app/ComparePathOverlay.h"
#include "compare/MoveHunks.h"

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
    return vardel::compare::LinesOfMoves(moves, {m_side[0].lines, m_side[0].lineCount},
                                         {m_side[1].lines, m_side[1].lineCount});
}

std::unique_ptr<CComparePathOverlay> CComparePath::Overlay(const std::vector<Hunk>& moves) const {
    auto pOverlay = std::make_unique<CComparePathOverlay>();
    const auto add = [&](const Side& s, CComparePathOverlay::Side side, std::size_t start,
                         std::size_t count) {
        if (!s.interpreter)
            return;
        const ToolPath& path = s.interpreter->Path();
        const std::size_t end = std::min(path.Size(), start + count);
        for (std::size_t i = start;
             i < end && pOverlay->MoveCount(side) < CComparePathOverlay::kMaxMoves; ++i)
            pOverlay->Add(side, path.At(i));
    };
    for (const Hunk& h : moves) {
        add(m_side[0], CComparePathOverlay::Side::Left, h.leftStart, h.leftCount);
        add(m_side[1], CComparePathOverlay::Side::Right, h.rightStart, h.rightCount);
    }
    return pOverlay;
}
