// The moves an NC program makes, stored compactly: 13 bytes a move plus 8 for an arc's centre.
// A move's start is the previous move's end; coordinates are floats in millimetres in the
// frame of the work offset the move was made in (offsets' values are unknown to the program, so
// each is drawn relative to its own zero). Each move keeps the line (0-based) of the block that
// made it, found from a nibble per move and an escape table, a chunk of kChunk moves at a time.
#pragma once

#include "toolpath/path/SegmentedArray.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vardel::toolpath {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

enum class Plane : std::uint8_t { XY, ZX, YZ }; // G17, G18, G19

// What a move is. An arc lies in its plane; seen from the plane's positive normal (Z for XY,
// Y for ZX, X for YZ) Cw turns clockwise. A Break is a move whose path is not known (its start
// was unknown, or it could not be computed): its end is known, nothing is drawn along it.
enum class MoveKind : std::uint8_t {
    Rapid,
    Feed,
    Break,
    Dwell, // no motion; start == end
    ArcCwXY,
    ArcCcwXY,
    ArcCwZX,
    ArcCcwZX,
    ArcCwYZ,
    ArcCcwYZ,
};

constexpr bool IsArc(MoveKind k) {
    return k >= MoveKind::ArcCwXY;
}
// A move that cuts: drawn solid in its tool's colour.
constexpr bool IsCutting(MoveKind k) {
    return k == MoveKind::Feed || IsArc(k);
}
constexpr Plane ArcPlane(MoveKind k) {
    return static_cast<Plane>((static_cast<int>(k) - static_cast<int>(MoveKind::ArcCwXY)) / 2);
}
constexpr bool IsClockwise(MoveKind k) {
    return ((static_cast<int>(k) - static_cast<int>(MoveKind::ArcCwXY)) & 1) == 0;
}
constexpr MoveKind ArcKind(Plane p, bool clockwise) {
    return static_cast<MoveKind>(static_cast<int>(MoveKind::ArcCwXY) + 2 * static_cast<int>(p) +
                                 (clockwise ? 0 : 1));
}

// An axis-aligned box; empty while lo > hi.
struct Box {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool Empty() const { return lo.x > hi.x; }
    void Add(Vec3 p);
    void Add(const Box& b);
};

// Adds a move's box to `box`: its ends and, for an arc, the points of its circle furthest along
// the plane's axes that the arc passes, so that a long arc of a large circle is boxed by what it
// covers, not by its circle.
void AddMoveBox(MoveKind kind, Vec3 start, Vec3 end, Vec3 centre, Box& box);

// A move as the queries hand it out.
struct Move {
    MoveKind kind = MoveKind::Rapid;
    Vec3 start, end;
    Vec3 centre;            // arcs: the centre; its coordinate along the plane's normal is start's
    std::uint32_t line = 0; // 0-based line of the block
    std::int32_t tool = 0;  // the tool in the spindle (0: none known)
    std::uint8_t frame = 0; // 0..5: G54..G59, 6: machine coordinates (G53)
};

class ToolPath {
public:
    static constexpr std::size_t kChunk = 256;
    static constexpr std::uint8_t kMachineFrame = 6;
    static constexpr std::uint8_t kFrames = 7;

    // The position before the first move (where the first move starts).
    void SetOrigin(Vec3 origin) { m_origin = origin; }
    void Append(MoveKind kind, Vec3 end, std::uint32_t line, std::int32_t tool, std::uint8_t frame);
    // An arc's centre in its plane's two coordinates (XY: x,y; ZX: z,x; YZ: y,z).
    void AppendArc(MoveKind kind, Vec3 end, float centreA, float centreB, std::uint32_t line,
                   std::int32_t tool, std::uint8_t frame);
    // Drops moves from `count` on.
    void Truncate(std::size_t count);
    void Clear();

    std::size_t Size() const { return m_ends.size(); }
    bool Empty() const { return m_ends.empty(); }
    Move At(std::size_t index) const;
    Vec3 End(std::size_t index) const { return m_ends[index]; }
    Vec3 Start(std::size_t index) const { return index ? m_ends[index - 1] : m_origin; }
    MoveKind Kind(std::size_t index) const { return static_cast<MoveKind>(m_codes[index] >> 4); }
    std::uint32_t Line(std::size_t index) const;
    std::int32_t Tool(std::size_t index) const;
    std::uint8_t Frame(std::size_t index) const;
    // The tools of the cutting moves (feeds and arcs, those drawn in a tool's colour), ascending.
    // Kept up to date as moves are appended and truncated, so asking costs the number of tools.
    std::vector<std::int32_t> CuttingTools() const;
    // Whether any move was made in `frame` (0..5 G54..G59, kMachineFrame), kept the same way.
    bool UsesFrame(std::uint8_t frame) const { return frame < kFrames && m_frameRuns[frame] != 0; }

    // The moves made by `line`, in order, appended to `out`. Scans a chunk's line range first, so
    // it looks only at chunks that hold the line.
    void MovesOfLine(std::uint32_t line, std::vector<std::uint32_t>& out) const;
    // Of the lines in [first, last] that made moves, the latest line's last move; false when
    // none made one. One pass, looking only into chunks whose line range meets [first, last].
    bool LastMoveOfLatestLine(std::uint32_t first, std::uint32_t last, std::uint32_t& move) const;
    // Points along move `index` (its start excluded, its end included) with chord error at most
    // `tolerance` (mm); a straight move gives its end alone.
    void Flatten(std::size_t index, float tolerance, std::vector<Vec3>& out) const;
    static void Flatten(const Move& move, float tolerance, std::vector<Vec3>& out);

    // Reads moves in order from any index, a step at a time (At() decodes from the chunk's
    // start each time). Tool and frame are not filled in.
    class Reader {
    public:
        Reader(const ToolPath& path, std::size_t from);
        std::size_t Index() const { return m_index; }
        bool Next(Move& move);

    private:
        const ToolPath& m_path;
        std::size_t m_index, m_escape, m_arc;
        std::uint32_t m_line = 0;
    };

    // The moves in chunks of kChunk, each with the box around its moves (arcs' bulges included).
    std::size_t ChunkCount() const { return m_chunks.size(); }
    const Box& ChunkBox(std::size_t chunk) const { return m_chunks[chunk].box; }

    // Gives back what the vectors' growth left unused (the interpreter does when a run ends).
    void ShrinkToFit();
    // Bytes held, for the memory figure.
    std::size_t MemoryBytes() const;
    // The first of the store's invariants that does not hold, described; empty when all hold.
    std::string Violation() const;
    // A failed check (check/Verify.h) naming the broken invariant.
    void CheckInvariants() const;

private:
    struct Chunk {
        std::uint32_t escapeStart = 0; // first index into m_lineEscapes used by this chunk
        std::uint32_t arcStart = 0;    // first index into m_centres
        std::uint32_t minLine = UINT32_MAX, maxLine = 0;
        Box box;
    };
    struct Run {
        std::uint32_t from;
        std::int32_t value;
    };
    void Push(MoveKind kind, Vec3 end, std::uint32_t line, std::int32_t tool, std::uint8_t frame);
    static std::int32_t RunValue(const std::vector<Run>& runs, std::size_t index);
    static void TruncateRuns(std::vector<Run>& runs, std::size_t count);
    std::size_t ArcIndex(std::size_t index) const;
    void AddToBox(std::size_t index, Box& box) const;

    Vec3 m_origin;
    SegmentedArray<Vec3> m_ends;
    SegmentedArray<std::uint8_t>
        m_codes; // kind << 4 | line step from the previous move (15: escape)
    SegmentedArray<std::uint32_t> m_lineEscapes;
    SegmentedArray<float> m_centres; // two a move for arcs, in order
    SegmentedArray<Chunk> m_chunks;
    std::vector<Run> m_tools, m_frames;
    // Runs of one tool over the cutting moves alone (`from` is the run's first cutting move), and
    // for each tool in them, ascending, how many of those runs are its: a truncation drops runs
    // from the end and a tool leaves the set with its last run.
    struct ToolRuns {
        std::int32_t tool;
        std::uint32_t runs;
    };
    void TruncateCuttingRuns(std::size_t count);
    std::vector<Run> m_cuttingRuns;
    std::vector<ToolRuns> m_cuttingTools;
    std::uint32_t m_frameRuns[kFrames] = {}; // how many of m_frames are each frame's
    std::uint32_t m_lastLine = 0;
    // How many complete chunks from the first have ascending line ranges (each one's minLine at
    // least the maxLine of the one before): the line queries search them by halves, as a
    // program without loops or calls makes its moves, and walk only the chunks after them.
    std::size_t m_sortedChunks = 0;
    // The first chunk of the sorted ones whose maxLine reaches `line` (m_sortedChunks if none).
    std::size_t FirstSortedChunkReaching(std::uint32_t line) const;
};

} // namespace vardel::toolpath
