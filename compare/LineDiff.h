// The differences between two programs, worked out in steps so that a caller can show progress
// and stop (by no longer calling Step). Lines equal at both ends are taken first; then the two
// sides are walked together, and where they part, a window of lines after that point on each
// side is compared: lines found once in each side of the window anchor it, the bounded
// shortest edit fills the gaps between anchors, and the differences that are followed by a few
// equal lines inside the window are kept. A window that finds no way back to equal lines grows
// up to a limit; past it, the whole window counts as one difference. Time is linear in the
// lines and the differences; memory beyond the hunks is bounded by the window.
#pragma once

#include "compare/Hunk.h"
#include "compare/LineMatcher.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace vardel::compare {

class LineDiff {
public:
    static constexpr std::size_t kFirstWindow = 64;
    static constexpr std::size_t kMaxWindow = 1 << 16;
    static constexpr std::size_t kSyncLines = 3;   // equal lines that end a difference
    static constexpr std::size_t kMaxEdits = 2048; // of the bounded shortest edit

    explicit LineDiff(const LineMatcher& match);

    // Compares at least `lineBudget` more lines; true once done.
    bool Step(std::size_t lineBudget);
    bool Done() const { return m_done; }
    // Of the left side's lines, the share compared so far (0..1).
    double Progress() const;
    // In order, neither overlapping nor touching.
    const std::vector<Hunk>& Hunks() const { return m_hunks; }

private:
    void SkipCommonSuffix(std::size_t& budget);
    // Lines m_left and m_right differ: keeps the differences after them that a window resolves;
    // answers the lines looked at.
    std::size_t ResolveDifference();
    std::vector<Hunk> AlignWindow(std::size_t l0, std::size_t l1, std::size_t r0, std::size_t r1);
    void AlignGap(std::size_t l0, std::size_t l1, std::size_t r0, std::size_t r1,
                  std::vector<Hunk>& out);
    void Append(const Hunk& hunk);

    const LineMatcher& m_match;
    std::size_t m_left = 0, m_right = 0; // the walk's position
    std::size_t m_leftEnd, m_rightEnd;   // before the common suffix
    bool m_suffixDone = false;
    bool m_done = false;
    std::vector<Hunk> m_hunks;
    struct Occurrence {
        std::size_t leftCount = 0, rightCount = 0;
        std::size_t left = 0, right = 0;
    };
    std::unordered_map<std::uint64_t, Occurrence> m_seen; // reused by each window
    std::vector<std::uint64_t> m_leftAnchorHashes;        // of the window's left lines
};

} // namespace vardel::compare
