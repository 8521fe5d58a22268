#include "app/CompareRun.h"

#include "app/ComparePath.h"
#include "app/ComparePathOverlay.h"
#include "compare/LineDiff.h"
#include "compare/WordDiff.h"
#include "component/include/EditComponent.h"

using namespace vardel::compare;

namespace {

// Bytes hashed and lines compared between looks at the clock (a slice may overrun its budget
// by one of these: 256 KiB hash in about 2 ms).
constexpr std::size_t kBytesPerStep = 256 << 10;
constexpr std::size_t kLinesPerStep = 1 << 15;
constexpr std::uint64_t kBlocksPerStep = 4096;  // interpreted, by path
constexpr std::size_t kWordLinesPerStep = 4096; // changed lines' words marked

void AddBand(std::vector<Sci_LineBack>& bands, std::size_t line, std::size_t count, int colour) {
    if (count > 0)
        bands.push_back(Sci_LineBack{static_cast<Sci_Position>(line),
                                     static_cast<Sci_Position>(count), colour});
}

} // namespace

CCompareRun::CCompareRun(std::string_view left, std::string_view right, CompareMode mode, By by)
    : m_left(left), m_right(right), m_leftMarks(std::make_unique<Marks>()),
      m_rightMarks(std::make_unique<Marks>()) {
    if (by == By::Path) {
        m_path = std::make_unique<CComparePath>(left, right);
        m_phase = Phase::Moves;
        return;
    }
    m_leftTable = std::make_unique<LineTable>(left, mode);
    m_rightTable = std::make_unique<LineTable>(right, mode);
}

CCompareRun::~CCompareRun() = default;

std::unique_ptr<CComparePathOverlay> CCompareRun::TakePathOverlay() {
    return std::move(m_pathOverlay);
}

int CCompareRun::Percent() const {
    const double total = static_cast<double>(m_left.size() + m_right.size()) + 1.0;
    switch (m_phase) {
    case Phase::Moves:
        return static_cast<int>(40.0 * m_path->Progress());
    case Phase::LeftLines:
        if (m_path)
            return 40;
        return static_cast<int>(40.0 * static_cast<double>(m_leftTable->BytesRead()) / total);
    case Phase::RightLines:
        if (m_path)
            return 40;
        return static_cast<int>(
            40.0 * static_cast<double>(m_left.size() + m_rightTable->BytesRead()) / total);
    case Phase::Differences:
        return 40 + static_cast<int>(50.0 * m_diff->Progress());
    case Phase::Release:
        return 99;
    case Phase::Marks:
        return 90 + static_cast<int>(10.0 * static_cast<double>(m_nextHunk) /
                                     static_cast<double>(m_hunks.size() + 1));
    default:
        return 100;
    }
}

bool CCompareRun::Step(std::chrono::milliseconds budget) {
    const auto start = std::chrono::steady_clock::now();
    while (m_phase != Phase::Done && std::chrono::steady_clock::now() - start < budget) {
        switch (m_phase) {
        case Phase::Moves:
            if (m_path->Step(kBlocksPerStep)) {
                m_leftTable = std::make_unique<LineTable>(m_path->LeftMoves(), CompareMode::Nc);
                m_rightTable = std::make_unique<LineTable>(m_path->RightMoves(), CompareMode::Nc);
                m_phase = Phase::LeftLines;
            }
            break;
        case Phase::LeftLines:
            if (m_leftTable->Build(kBytesPerStep))
                m_phase = Phase::RightLines;
            break;
        case Phase::RightLines:
            if (m_rightTable->Build(kBytesPerStep)) {
                m_match = std::make_unique<LineMatcher>(*m_leftTable, *m_rightTable);
                m_diff = std::make_unique<LineDiff>(*m_match);
                m_phase = Phase::Differences;
            }
            break;
        case Phase::Differences:
            if (m_diff->Step(kLinesPerStep)) {
                BeginMarks();
                m_phase = Phase::Marks;
            }
            break;
        case Phase::Marks:
            if (MarkSome(kWordLinesPerStep))
                m_phase = Phase::Release;
            break;
        case Phase::Release:
            // Giving back a table's pages takes about a slice (20 ms for 8 million lines):
            // one a slice.
            if (Release())
                m_phase = Phase::Done;
            return Done();
        default:
            break;
        }
    }
    return Done();
}

void CCompareRun::BeginMarks() {
    // By path the hunks are of moves: the lines that made them are marked, without words.
    m_hunks = m_path ? m_path->ToLines(m_diff->Hunks()) : m_diff->Hunks();
    if (m_path)
        m_pathOverlay = m_path->Overlay(m_diff->Hunks());
    m_maxWordLines = m_path ? 0 : kMaxWordLines;
    m_tolerance = m_match->Tolerance();
    m_nextHunk = 0;
    m_nextPair = 0;
    m_bBanded = false;
    m_wordLines = 0;
}

bool CCompareRun::MarkSome(std::size_t lines) {
    const CompareMode mode = m_leftTable->Mode();
    // Work counts a hunk's bands as one and each changed pair whose words are diffed as one
    // (a pair's cost is bounded by its lines); a step may stop inside a hunk's pairs.
    std::size_t work = 0;
    while (m_nextHunk < m_hunks.size() && work < lines) {
        const Hunk& h = m_hunks[m_nextHunk];
        if (!m_bBanded) {
            m_bBanded = true;
            m_changed += h.Changed();
            m_added += h.Added();
            m_removed += h.Removed();
            AddBand(m_leftMarks->lines, h.leftStart, h.Changed(), CompareColours::kChanged);
            AddBand(m_leftMarks->lines, h.leftStart + h.Changed(), h.Removed(),
                    CompareColours::kRemoved);
            AddBand(m_rightMarks->lines, h.rightStart, h.Changed(), CompareColours::kChanged);
            AddBand(m_rightMarks->lines, h.rightStart + h.Changed(), h.Added(),
                    CompareColours::kAdded);
            ++work;
        }
        for (; m_nextPair < h.Changed() && m_wordLines < m_maxWordLines && work < lines;
             ++m_nextPair, ++m_wordLines, ++work) {
            const std::size_t l = h.leftStart + m_nextPair;
            const std::size_t r = h.rightStart + m_nextPair;
            const auto ls = static_cast<Sci_Position>(m_leftTable->LineStart(l));
            const auto rs = static_cast<Sci_Position>(m_rightTable->LineStart(r));
            for (const WordChange& w :
                 DiffWords(m_leftTable->Line(l), m_rightTable->Line(r), mode, m_tolerance)) {
                if (w.leftEnd > w.leftStart)
                    m_leftMarks->words.push_back(Sci_RangeBack{
                        ls + static_cast<Sci_Position>(w.leftStart),
                        ls + static_cast<Sci_Position>(w.leftEnd), CompareColours::kWord});
                if (w.rightEnd > w.rightStart)
                    m_rightMarks->words.push_back(Sci_RangeBack{
                        rs + static_cast<Sci_Position>(w.rightStart),
                        rs + static_cast<Sci_Position>(w.rightEnd), CompareColours::kWord});
            }
        }
        if (m_nextPair >= h.Changed() || m_wordLines >= m_maxWordLines) {
            ++m_nextHunk; // its pairs done, or no more words to mark
            m_nextPair = 0;
            m_bBanded = false;
        }
    }
    return m_nextHunk == m_hunks.size();
}

bool CCompareRun::Release() {
    // The tables hold 16 bytes a line of each side: they go as soon as the marks stand.
    if (m_diff || m_match || m_path) {
        m_diff.reset();
        m_match.reset();
        m_path.reset();
    } else if (m_leftTable) {
        m_leftTable.reset();
    } else {
        m_rightTable.reset();
    }
    return !m_rightTable && !m_leftTable;
}
