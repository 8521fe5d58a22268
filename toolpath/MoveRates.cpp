#include "toolpath/MoveRates.h"

namespace vardel::toolpath {

void MoveRates::Add(std::size_t nextMove, const MachineState& st) {
    FeedRun r;
    r.from = static_cast<std::uint32_t>(nextMove);
    r.mode = st.motion == 330 ? FeedMode::PerRevolution : st.feedMode;
    r.constantSurface = st.constantSurface;
    r.spindle = static_cast<float>(st.spindleSpeed);
    r.limit = static_cast<float>(st.spindleLimit);
    r.tool = st.tool;
    r.turning = st.spindle != Spindle::Stopped;
    const FeedRun before = m_runs.empty() ? FeedRun{} : m_runs.back();
    r.from = before.from; // compare all but where it starts
    if (!m_runs.empty() && r == before)
        return;
    r.from = static_cast<std::uint32_t>(nextMove);
    if (r.tool != before.tool && r.tool != 0)
        m_events.push_back({r.from, MoveEvent::ToolChange});
    if (r.turning && !before.turning)
        m_events.push_back({r.from, MoveEvent::SpindleStart});
    m_runs.push_back(r); // of runs that start at one move, the last holds
}

void MoveRates::Dwell(std::size_t move, double seconds) {
    m_dwells.push_back({static_cast<std::uint32_t>(move), static_cast<float>(seconds)});
}

void MoveRates::Truncate(const Mark& mark) {
    if (mark.runs < m_runs.size())
        m_runs.resize(mark.runs);
    if (mark.feeds < m_feeds.size())
        m_feeds.resize(mark.feeds);
    if (mark.events < m_events.size())
        m_events.resize(mark.events);
    if (mark.dwells < m_dwells.size())
        m_dwells.resize(mark.dwells);
}

void MoveRates::Clear() {
    m_runs.clear();
    m_feeds.clear();
    m_events.clear();
    m_dwells.clear();
}

} // namespace vardel::toolpath
