// What the cycle time needs of a run besides the path's geometry, kept as the interpreter runs:
// the feed and spindle in force, as runs over the moves (they change far less often than moves
// are made), each dwell's time, and where a tool change or a spindle start comes between two
// moves. Truncated with the path when a run goes back to a checkpoint.
#pragma once

#include "toolpath/MachineState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vardel::toolpath {

// The feed, spindle and tool that the moves from `from` on are made with. Units as in MachineState:
// feed mm/min (PerMinute), mm/rev (PerRevolution), 1/min (InverseTime); spindle rev/min, or
// under constant surface speed m/min with `limit` in rev/min (0: none). The feed, which changes
// most often (a block in three in common programs), is kept in runs of its own (FeedAt); the
// rest as FeedRun, whose `feed` is filled in only by a reader.
struct FeedAt {
    std::uint32_t from = 0;
    float feed = 0;
};
struct FeedRun {
    std::uint32_t from = 0;
    FeedMode mode = FeedMode::PerMinute;
    bool constantSurface = false;
    float feed = 0; // 0: no feed known
    float spindle = 0;
    float limit = 0;
    std::int32_t tool = 0; // in the spindle
    bool turning = false;  // the spindle (M3/M4)
    friend bool operator==(const FeedRun&, const FeedRun&) = default;
};

enum class MoveEvent : std::uint8_t { ToolChange, SpindleStart };

// An event before move `move` (it may equal the number of moves: after the last).
struct EventAt {
    std::uint32_t move;
    MoveEvent event;
};

struct DwellAt {
    std::uint32_t move; // the Dwell move
    float seconds;
};

class MoveRates {
public:
    // The sizes of the three lists, for a checkpoint.
    struct Mark {
        std::size_t runs = 0, feeds = 0, events = 0, dwells = 0;
    };

    // The state before the block whose moves will begin at `nextMove`: a new run when the feed
    // or spindle differs from the last, a tool change when the tool in the spindle changed, a
    // spindle start when it was stopped and turns now. A thread cut (G32/G33) is fed at its
    // lead per revolution.
    void Note(std::size_t nextMove, const MachineState& st) {
        const float feed = st.feedGiven ? static_cast<float>(st.feed) : 0.0f;
        if (m_feeds.empty() ? feed != 0 : m_feeds.back().feed != feed)
            m_feeds.push_back({static_cast<std::uint32_t>(nextMove), feed});
        if (m_runs.empty() || !Holds(m_runs.back(), st)) // most blocks change none of it
            Add(nextMove, st);
    }
    void Dwell(std::size_t move, double seconds);

    Mark GetMark() const {
        return {m_runs.size(), m_feeds.size(), m_events.size(), m_dwells.size()};
    }
    void Truncate(const Mark& mark);
    void Clear();

    const std::vector<FeedRun>& Runs() const { return m_runs; }
    const std::vector<FeedAt>& Feeds() const { return m_feeds; }
    const std::vector<EventAt>& Events() const { return m_events; }
    const std::vector<DwellAt>& Dwells() const { return m_dwells; }

private:
    static bool Holds(const FeedRun& r, const MachineState& st) {
        return r.tool == st.tool && r.spindle == float(st.spindleSpeed) &&
               r.turning == (st.spindle != Spindle::Stopped) &&
               r.mode == (st.motion == 330 ? FeedMode::PerRevolution : st.feedMode) &&
               r.constantSurface == st.constantSurface && r.limit == float(st.spindleLimit);
    }
    void Add(std::size_t nextMove, const MachineState& st);
    std::vector<FeedRun> m_runs;
    std::vector<FeedAt> m_feeds;
    std::vector<EventAt> m_events;
    std::vector<DwellAt> m_dwells;
};

} // namespace vardel::toolpath
