// One comparison of two texts, run in slices from the compare view's timer so that the window
// stays responsive: the left lines are hashed, then the right ones, then the differences are
// found, then the marks for both sides are worked out (changed, removed and added lines,
// changed words), and at the end the line tables are let go, one a slice. By path, both programs
// are interpreted first and their moves compared instead of their lines (CComparePath). The texts
// are read in place: the caller keeps them unchanged until the run is done or dropped.
#pragma once

#include "compare/CompareMode.h"
#include "compare/Hunk.h"

#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

struct Sci_LineBack;
struct Sci_RangeBack;

namespace vardel::compare {
class LineTable;
class LineMatcher;
class LineDiff;
} // namespace vardel::compare

// Colours of the marks (0x00BBGGRR).
struct CompareColours {
    static constexpr int kChanged = 0xFFE4C8; // pale blue (the caret line is yellow)
    static constexpr int kRemoved = 0xC8C8FF; // pale red
    static constexpr int kAdded = 0xC8FFC8;   // pale green
    static constexpr int kWord = 0x80D0FF;    // light orange, a changed word
};

class CComparePath;
class CComparePathOverlay;

class CCompareRun {
public:
    // By path: both programs interpreted and their moves compared (mode is then NC's, over
    // the moves); else their lines in the mode.
    enum class By { Lines, Path };
    CCompareRun(std::string_view left, std::string_view right, vardel::compare::CompareMode mode,
                By by = By::Lines);
    ~CCompareRun();

    // Works for about `budget`; TRUE once the result stands.
    bool Step(std::chrono::milliseconds budget);
    bool Done() const { return m_phase == Phase::Done; }
    // 0..100, over the phases.
    int Percent() const;

    // Once done:
    const std::vector<vardel::compare::Hunk>& Hunks() const { return m_hunks; }
    std::size_t Changed() const { return m_changed; }
    std::size_t Added() const { return m_added; }
    std::size_t Removed() const { return m_removed; }
    long long Tolerance() const { return m_tolerance; }
    struct Marks {
        std::vector<Sci_LineBack> lines;
        std::vector<Sci_RangeBack> words;
    };
    const Marks& LeftMarks() const { return *m_leftMarks; }
    const Marks& RightMarks() const { return *m_rightMarks; }
    // By path, the moves that differ, for the toolpath pane (null by lines); taken once.
    std::unique_ptr<CComparePathOverlay> TakePathOverlay();

    // Changed pairs of lines whose words are marked, at most (past it lines alone are marked).
    static constexpr std::size_t kMaxWordLines = 200000;

private:
    enum class Phase { Moves, LeftLines, RightLines, Differences, Marks, Release, Done };
    void BeginMarks();
    // Marks on from where the last call stopped, about `lines` hunks and changed pairs; TRUE
    // once all are marked.
    bool MarkSome(std::size_t lines);
    // Lets go of the next of what the run no longer needs; TRUE once all is gone.
    bool Release();

    std::string_view m_left, m_right;
    Phase m_phase = Phase::LeftLines;
    std::unique_ptr<CComparePath> m_path;
    std::unique_ptr<vardel::compare::LineTable> m_leftTable, m_rightTable;
    std::unique_ptr<vardel::compare::LineMatcher> m_match;
    std::unique_ptr<vardel::compare::LineDiff> m_diff;
    std::vector<vardel::compare::Hunk> m_hunks;
    std::size_t m_changed = 0, m_added = 0, m_removed = 0;
    // Marking: the next hunk and changed pair of it, pairs whose words were marked, at most.
    std::size_t m_nextHunk = 0, m_nextPair = 0, m_wordLines = 0, m_maxWordLines = 0;
    bool m_bBanded = false; // the next hunk's bands were added
    long long m_tolerance = 0;
    std::unique_ptr<Marks> m_leftMarks, m_rightMarks;
    std::unique_ptr<CComparePathOverlay> m_pathOverlay;
};
