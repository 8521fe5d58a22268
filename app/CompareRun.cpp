#include "app/CompareRun.h"

#include "app/ComparePath.h"
#include "app/ComparePathOverlay.h"
#include "compare/LineDiff.h"
#include "compare/WordDiff.h"
#include "component/include/EditComponent.h"

using namespace vardel::compare;

namespace {

// Bytes hashed and lines compared between looks at the clock.
constexpr std::size_t kBytesPerStep = 1 << 20;
constexpr std::size_t kLinesPerStep = 1 << 15;
constexpr std::uint64_t kBlocksPerStep = 4096; // interpreted, by path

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
        return 40 + static_cast<int>(60.0 * m_diff->Progress());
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
            if (m_diff->Step(kLinesPerStep))
                Finish();
            break;
        default:
            break;
        }
    }
    return Done();
}

void CCompareRun::Finish() {
    // By path the hunks are of moves: the lines that made them are marked, without words.
    m_hunks = m_path ? m_path->ToLines(m_diff->Hunks()) : m_diff->Hunks();
    if (m_path)
        m_pathOverlay = m_path->Overlay(m_diff->Hunks());
    const std::size_t maxWordLines = m_path ? 0 : kMaxWordLines;
    m_tolerance = m_match->Tolerance();
    const CompareMode mode = m_leftTable->Mode();
    std::size_t wordLines = 0;
    for (const Hunk& h : m_hunks) {
        m_changed += h.Changed();
        m_added += h.Added();
        m_removed += h.Removed();
        AddBand(m_leftMarks->lines, h.leftStart, h.Changed(), CompareColours::kChanged);
        AddBand(m_leftMarks->lines, h.leftStart + h.Changed(), h.Removed(),
                CompareColours::kRemoved);
        AddBand(m_rightMarks->lines, h.rightStart, h.Changed(), CompareColours::kChanged);
        AddBand(m_rightMarks->lines, h.rightStart + h.Changed(), h.Added(), CompareColours::kAdded);
        for (std::size_t k = 0; k < h.Changed() && wordLines < maxWordLines; ++k, ++wordLines) {
            const std::size_t l = h.leftStart + k;
            const std::size_t r = h.rightStart + k;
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
    }
    // The tables hold 16 bytes a line of each side: they go as soon as the marks stand.
    m_diff.reset();
    m_match.reset();
    m_leftTable.reset();
    m_rightTable.reset();
    m_path.reset();
    m_phase = Phase::Done;
}
