// How long a program runs and where it goes, worked out from the path as the interpreter makes
// it and the machine's profile, as a control plans its moves:
// - each move gets a trapezoidal speed profile: it accelerates at the axes' limits projected on
//   its direction, cruises at its feed (G94; G95 x S; G93's 1/F minutes; G96's surface speed
//   with its limit; a thread at lead x S; rapids at the axes' rapid rates) and slows down;
// - at a corner the speed is that of the junction-deviation rule
//   v^2 = a d sin(t/2) / (1 - sin(t/2)), t the angle between the two directions' reversal;
// - a look-ahead of kLookAhead moves: the last planned move ends at a stop, and a backward pass
//   over the window lowers each move's entry speed to what it can still slow down from.
// A dwell, a move whose feed or rate is not known and a move whose path is not known (a Break)
// stop the machine; the last two have no time and are counted as such, never as zero or
// endless. Tool changes and spindle starts take the profile's times before the move after them.
//
// Follow() takes the moves made since the last call (the caller calls it after each slice of
// the run, and Truncate() before the path loses moves); state is kept at every ToolPath::kChunk
// moves, so that a truncation replans a chunk and the window at most, and the time before any
// move costs a chunk's moves at most.
//
// Units: seconds, millimetres; extents are boxes per frame (FrameBoxes).
#pragma once

#include "machine/MachineProfile.h"
#include "toolpath/MoveRates.h"
#include "toolpath/path/ToolPath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vardel::toolpath {

struct TimeSplit {
    double cutting = 0, rapid = 0, dwell = 0;
    double toolChange = 0, spindleStart = 0;
    std::uint64_t unknownMoves = 0; // moves without a known time (no feed, no rate, a Break)
    double Total() const { return cutting + rapid + dwell + toolChange + spindleStart; }
    void Add(const TimeSplit& o);
};

// By frame: 0..5 G54..G59, 6 machine coordinates, and kOtherFrames for the extended offsets
// (G54.1 Pn, G59.1 ...), all in one.
inline constexpr std::size_t kOtherFrames = ToolPath::kFrames;
using FrameBoxes = std::array<Box, ToolPath::kFrames + 1>;
constexpr std::size_t ExtentSlot(std::uint8_t frame) {
    return frame < ToolPath::kFrames ? frame : kOtherFrames;
}

// The moves between two tool changes: those made with one tool in the spindle.
struct Operation {
    std::uint32_t firstMove = 0;
    std::int32_t tool = 0;
    double start = 0; // the time before its first move (its tool change included in it)
    TimeSplit time;
    FrameBoxes extents; // work coordinates of each frame
};

struct ToolTime {
    std::int32_t tool = 0;
    std::uint32_t firstMove = 0;
    TimeSplit time;
    FrameBoxes extents;
};

class CycleTime {
public:
    static constexpr std::size_t kLookAhead = 64;

    void SetProfile(const machine::MachineProfile& profile);
    // Plans the moves of `path` not yet taken; `finished`: the run ended, so the window is
    // planned to its end. While the run goes on, the last move is not taken (a block may still
    // replace it).
    void Follow(const ToolPath& path, const MoveRates& rates, bool finished);
    // The path is about to lose the moves from `moves` on.
    void Truncate(std::size_t moves);
    void Clear() { Truncate(0); }

    // Moves whose time is final.
    std::size_t Planned() const { return m_durations.size(); }
    // A planned move's time (s), negative when it is not known.
    double Duration(std::size_t move) const { return m_durations[move]; }
    // Everything before planned move `move` (`move` <= Planned()): the moves before it and the
    // tool changes and spindle starts before them.
    double TimeBefore(std::size_t move) const;
    TimeSplit Total() const { return m_total; }
    const std::vector<Operation>& Operations() const { return m_ops; }
    // By tool, ascending, from the operations.
    std::vector<ToolTime> Tools() const;
    FrameBoxes Extents() const;
    // The extents in machine coordinates: empty when a frame used has no known offset.
    static Box InMachine(const FrameBoxes& boxes, const machine::MachineProfile& profile);

    void CheckInvariants() const;

private:
    // What a move leaves for the junction to the next.
    struct Junction {
        double nominal = 0;  // mm/s
        double accel = 1e30; // mm/s²
        double dirOut[3] = {0, 0, 0};
        bool stop = true; // the machine stands still at its end (dwell, unknown, nothing yet)
    };
    // A move in the window: what its plan needs.
    struct Pending {
        Junction j;
        double length = 0; // mm; 0 for a stop (dwell, unknown)
        // mm²/s², squared speeds: the junction's limit at its entry, the backward pass' result,
        // and what its length can slow down by (2 a length).
        double entryMaxSq = 0, entrySq = 0, brakeSq = 0;
        double dirIn[3] = {0, 0, 0};
        double fixed = -1;        // >= 0: a time not planned (a dwell's, a move of no length: 0)
        bool known = true;        // false: no time (no feed, no rate, a Break)
        bool transparent = false; // no motion: the speed carries over it
        std::int32_t tool = 0;
        Move move; // its kind, ends and centre (line, tool and frame not filled in)
        void Reset() {
            j = Junction{};
            length = entryMaxSq = entrySq = brakeSq = 0;
            fixed = -1;
            known = true;
            transparent = false;
        }
    };
    // The state at a chunk's first move, for a truncation.
    struct Snapshot {
        TimeSplit total;
        std::size_t ops = 0;
        Operation op;  // the last operation as it was
        Junction last; // the move before's, for the junction
        double exit = 0;
        std::size_t events = 0; // events taken
    };
    // Fills in `p` (its move given) from the rates and the profile.
    void Describe(const MoveRates& rates, Pending& p, std::size_t index);
    void Straight(Pending& p, const FeedRun& run) const;
    void Arc(Pending& p, const FeedRun& run) const;
    // The cutting feed (mm/min) of a move of `length` at `x` (a lathe's radius, for G96).
    double CuttingFeed(const FeedRun& run, double length, double x) const;
    // Plans `p`, just put at the window's end: its junction and the backward pass.
    void Push(Pending& p);
    void Commit(const ToolPath& path, const MoveRates& rates);
    FeedRun RunOf(const MoveRates& rates, std::size_t index);
    double EventTime(MoveEvent e) const;

    machine::MachineProfile m_profile;
    // Per axis: 1 / acceleration (s²/mm) and 1 / rapid rate (min/mm); 0 where not known.
    double m_perAccel[3] = {0, 0, 0}, m_perRapid[3] = {0, 0, 0};
    SegmentedArray<float> m_durations;
    // The look-ahead window: a ring of moves, oldest first.
    class Window {
    public:
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        Pending& operator[](std::size_t i) { return m_ring[(m_head + i) % kRing]; }
        const Pending& operator[](std::size_t i) const { return m_ring[(m_head + i) % kRing]; }
        Pending& front() { return m_ring[m_head]; }
        // The new last move, its plan reset; its move is for the caller to fill in.
        Pending& emplace_back() {
            Pending& p = m_ring[(m_head + m_size++) % kRing];
            p.Reset();
            return p;
        }
        void pop_front() {
            m_head = (m_head + 1) % kRing;
            --m_size;
        }
        void clear() { m_head = m_size = 0; }

    private:
        static constexpr std::size_t kRing = 128; // more than kLookAhead + 1
        std::array<Pending, kRing> m_ring{};
        std::size_t m_head = 0, m_size = 0;
    };
    Window m_window;                   // moves m_durations.size() .. on
    std::size_t m_windowStart = 0;     // index of m_window's first
    std::vector<Snapshot> m_snapshots; // one per chunk begun
    std::vector<Operation> m_ops;
    std::vector<EventAt> m_taken; // events counted, with their moves
    TimeSplit m_total;
    Junction m_last;                 // the last committed move's
    std::uint8_t m_lastFrame = 0xFF; // its frame (none: 0xFF)
    double m_exit = 0;               // its exit speed
    std::size_t m_runCursor = 0, m_feedCursor = 0, m_dwellCursor = 0, m_eventCursor = 0;
    std::size_t m_next = 0; // the next move of the path to describe
};

} // namespace vardel::toolpath
