#include "toolpath/path/ToolPath.h"

#include "check/Verify.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vardel::toolpath {

namespace {
constexpr std::uint8_t kEscape = 15;
}

void Box::Add(Vec3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

void Box::Add(const Box& b) {
    if (!b.Empty()) {
        Add(b.lo);
        Add(b.hi);
    }
}

namespace {
float& PlaneA(Vec3& v, Plane p) {
    return p == Plane::XY ? v.x : p == Plane::ZX ? v.z : v.y;
}
float& PlaneB(Vec3& v, Plane p) {
    return p == Plane::XY ? v.y : p == Plane::ZX ? v.x : v.z;
}
// Whether direction d (from the centre) lies on the counter-clockwise sweep from s to e.
bool OnSweep(double sa, double sb, double ea, double eb, double da, double db) {
    const double se = sa * eb - sb * ea;
    const bool fromS = sa * db - sb * da >= 0, toE = da * eb - db * ea >= 0;
    if (se > 0 || (se == 0 && sa * ea + sb * eb < 0))
        return fromS && toE; // at most half a turn
    if (se == 0)
        return false;    // start and end (nearly) one direction: a sliver, its ends bound it
    return fromS || toE; // more than half a turn
}
} // namespace

void AddMoveBox(MoveKind kind, Vec3 start, Vec3 end, Vec3 centre, Box& box) {
    box.Add(start);
    box.Add(end);
    if (!IsArc(kind))
        return;
    // The arc's true extent: its ends, and those of the circle's four extreme points (along the
    // plane's axes) that its sweep passes; a helix' normal axis moves between its ends.
    const Plane p = ArcPlane(kind);
    const double sa = PlaneA(start, p) - PlaneA(centre, p),
                 sb = PlaneB(start, p) - PlaneB(centre, p);
    const double ea = PlaneA(end, p) - PlaneA(centre, p), eb = PlaneB(end, p) - PlaneB(centre, p);
    const bool fullTurn = PlaneA(start, p) == PlaneA(end, p) && PlaneB(start, p) == PlaneB(end, p);
    // The larger end's radius: an end may lie off the circle by the arc tolerance.
    const double r = std::sqrt(std::max(sa * sa + sb * sb, ea * ea + eb * eb)) * 1.001;
    const bool clockwise = kind == ArcKind(p, true);
    static constexpr double kDirections[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& d : kDirections) {
        const bool on = fullTurn || (clockwise ? OnSweep(ea, eb, sa, sb, d[0], d[1])
                                               : OnSweep(sa, sb, ea, eb, d[0], d[1]));
        if (!on)
            continue;
        Vec3 q = start;
        PlaneA(q, p) = static_cast<float>(PlaneA(centre, p) + r * d[0]);
        PlaneB(q, p) = static_cast<float>(PlaneB(centre, p) + r * d[1]);
        box.Add(q);
    }
}

namespace {

Vec3 CentreOf(MoveKind kind, Vec3 start, float a, float b) {
    Vec3 c = start;
    switch (ArcPlane(kind)) {
    case Plane::XY:
        c.x = a, c.y = b;
        break;
    case Plane::ZX:
        c.z = a, c.x = b;
        break;
    case Plane::YZ:
        c.y = a, c.z = b;
        break;
    }
    return c;
}
} // namespace

void ToolPath::AddToBox(std::size_t index, Box& box) const {
    const Move m = At(index);
    AddMoveBox(m.kind, m.start, m.end, m.centre, box);
}

void ToolPath::Push(MoveKind kind, Vec3 end, std::uint32_t line, std::int32_t tool,
                    std::uint8_t frame) {
    const std::size_t index = m_ends.size();
    if (index % kChunk == 0) {
        // The chunk before is complete now: it may extend the sorted ones.
        const std::size_t full = index / kChunk;
        if (full && m_sortedChunks == full - 1 &&
            (full == 1 || m_chunks[full - 1].minLine >= m_chunks[full - 2].maxLine))
            m_sortedChunks = full;
        Chunk chunk;
        chunk.escapeStart = static_cast<std::uint32_t>(m_lineEscapes.size());
        chunk.arcStart = static_cast<std::uint32_t>(m_centres.size() / 2);
        m_chunks.push_back(chunk);
    }
    Chunk& chunk = m_chunks.back();
    std::uint8_t step = kEscape;
    // The first move of a chunk always escapes, so a chunk decodes without the one before it.
    if (index % kChunk != 0 && line >= m_lastLine && line - m_lastLine < kEscape)
        step = static_cast<std::uint8_t>(line - m_lastLine);
    if (step == kEscape)
        m_lineEscapes.push_back(line);
    m_ends.push_back(end);
    m_codes.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(kind) << 4 | step));
    chunk.minLine = std::min(chunk.minLine, line);
    chunk.maxLine = std::max(chunk.maxLine, line);
    m_lastLine = line;
    if (m_tools.empty() || m_tools.back().value != tool)
        m_tools.push_back({static_cast<std::uint32_t>(index), tool});
    if (m_frames.empty() || m_frames.back().value != frame) {
        m_frames.push_back({static_cast<std::uint32_t>(index), frame});
        if (frame < kFrames)
            ++m_frameRuns[frame];
    }
    if (IsCutting(kind) && (m_cuttingRuns.empty() || m_cuttingRuns.back().value != tool)) {
        m_cuttingRuns.push_back({static_cast<std::uint32_t>(index), tool});
        auto it = std::lower_bound(m_cuttingTools.begin(), m_cuttingTools.end(), tool,
                                   [](const ToolRuns& t, std::int32_t v) { return t.tool < v; });
        if (it == m_cuttingTools.end() || it->tool != tool)
            it = m_cuttingTools.insert(it, {tool, 0});
        ++it->runs;
    }
}

void ToolPath::Append(MoveKind kind, Vec3 end, std::uint32_t line, std::int32_t tool,
                      std::uint8_t frame) {
    Push(IsArc(kind) ? MoveKind::Feed : kind, end, line, tool, frame);
    Box& box = m_chunks.back().box;
    box.Add(end);
    if ((m_ends.size() - 1) % kChunk == 0)
        box.Add(Start(m_ends.size() - 1));
}

void ToolPath::AppendArc(MoveKind kind, Vec3 end, float centreA, float centreB, std::uint32_t line,
                         std::int32_t tool, std::uint8_t frame) {
    Push(kind, end, line, tool, frame);
    m_centres.push_back(centreA);
    m_centres.push_back(centreB);
    const std::size_t index = m_ends.size() - 1;
    AddMoveBox(kind, Start(index), end, CentreOf(kind, Start(index), centreA, centreB),
               m_chunks.back().box);
}

void ToolPath::TruncateRuns(std::vector<Run>& runs, std::size_t count) {
    while (!runs.empty() && runs.back().from >= count)
        runs.pop_back();
}

void ToolPath::TruncateCuttingRuns(std::size_t count) {
    while (!m_cuttingRuns.empty() && m_cuttingRuns.back().from >= count) {
        const std::int32_t tool = m_cuttingRuns.back().value;
        m_cuttingRuns.pop_back();
        auto it = std::lower_bound(m_cuttingTools.begin(), m_cuttingTools.end(), tool,
                                   [](const ToolRuns& t, std::int32_t v) { return t.tool < v; });
        if (--it->runs == 0)
            m_cuttingTools.erase(it);
    }
}

std::vector<std::int32_t> ToolPath::CuttingTools() const {
    std::vector<std::int32_t> tools;
    tools.reserve(m_cuttingTools.size());
    for (const ToolRuns& t : m_cuttingTools)
        tools.push_back(t.tool);
    return tools;
}

void ToolPath::Truncate(std::size_t count) {
    if (count >= m_ends.size())
        return;
    const std::size_t arcs = count ? ArcIndex(count - 1) + (IsArc(Kind(count - 1)) ? 1 : 0) : 0;
    std::size_t escapes = m_lineEscapes.size();
    std::uint32_t last = 0;
    if (count) {
        last = Line(count - 1);
        const Chunk& chunk = m_chunks[(count - 1) / kChunk];
        escapes = chunk.escapeStart;
        for (std::size_t i = (count - 1) / kChunk * kChunk; i < count; ++i)
            escapes += (m_codes[i] & 15) == kEscape;
    } else {
        escapes = 0;
    }
    m_ends.resize(count);
    m_codes.resize(count);
    m_lineEscapes.resize(escapes);
    m_centres.resize(arcs * 2);
    m_chunks.resize((count + kChunk - 1) / kChunk);
    if (!m_chunks.empty()) {
        Chunk& chunk = m_chunks.back();
        chunk.minLine = UINT32_MAX;
        chunk.maxLine = 0;
        chunk.box = Box{};
        // One walk over the chunk's moves (At(i) would decode from the chunk's start each time).
        Reader reader(*this, (m_chunks.size() - 1) * kChunk);
        for (Move m; reader.Next(m);) {
            AddMoveBox(m.kind, m.start, m.end, m.centre, chunk.box);
            chunk.minLine = std::min(chunk.minLine, m.line);
            chunk.maxLine = std::max(chunk.maxLine, m.line);
        }
    }
    m_lastLine = last;
    m_sortedChunks = std::min(m_sortedChunks, count / kChunk);
    TruncateRuns(m_tools, count);
    while (!m_frames.empty() && m_frames.back().from >= count) {
        if (m_frames.back().value >= 0 && m_frames.back().value < kFrames)
            --m_frameRuns[m_frames.back().value];
        m_frames.pop_back();
    }
    TruncateCuttingRuns(count);
}

void ToolPath::Clear() {
    m_ends.clear();
    m_codes.clear();
    m_lineEscapes.clear();
    m_centres.clear();
    m_chunks.clear();
    m_tools.clear();
    m_frames.clear();
    m_cuttingRuns.clear();
    m_cuttingTools.clear();
    std::fill(std::begin(m_frameRuns), std::end(m_frameRuns), 0u);
    m_lastLine = 0;
    m_sortedChunks = 0;
}

std::uint32_t ToolPath::Line(std::size_t index) const {
    const std::size_t first = index / kChunk * kChunk;
    std::size_t escape = m_chunks[index / kChunk].escapeStart;
    std::uint32_t line = 0;
    for (std::size_t i = first; i <= index; ++i) {
        const std::uint8_t step = m_codes[i] & 15;
        if (step == kEscape)
            line = m_lineEscapes[escape++];
        else
            line += step;
    }
    return line;
}

std::size_t ToolPath::ArcIndex(std::size_t index) const {
    const std::size_t first = index / kChunk * kChunk;
    std::size_t arc = m_chunks[index / kChunk].arcStart;
    for (std::size_t i = first; i < index; ++i)
        arc += IsArc(static_cast<MoveKind>(m_codes[i] >> 4));
    return arc;
}

std::int32_t ToolPath::RunValue(const std::vector<Run>& runs, std::size_t index) {
    auto it = std::upper_bound(runs.begin(), runs.end(), index,
                               [](std::size_t i, const Run& r) { return i < r.from; });
    return it == runs.begin() ? 0 : std::prev(it)->value;
}

std::int32_t ToolPath::Tool(std::size_t index) const {
    return RunValue(m_tools, index);
}
std::uint8_t ToolPath::Frame(std::size_t index) const {
    return static_cast<std::uint8_t>(RunValue(m_frames, index));
}

Move ToolPath::At(std::size_t index) const {
    Move m;
    m.kind = Kind(index);
    m.start = Start(index);
    m.end = m_ends[index];
    m.line = Line(index);
    m.tool = Tool(index);
    m.frame = Frame(index);
    if (IsArc(m.kind)) {
        const std::size_t arc = ArcIndex(index);
        const float a = m_centres[2 * arc], b = m_centres[2 * arc + 1];
        m.centre = m.start;
        switch (ArcPlane(m.kind)) {
        case Plane::XY:
            m.centre.x = a, m.centre.y = b;
            break;
        case Plane::ZX:
            m.centre.z = a, m.centre.x = b;
            break;
        case Plane::YZ:
            m.centre.y = a, m.centre.z = b;
            break;
        }
    }
    return m;
}

std::size_t ToolPath::FirstSortedChunkReaching(std::uint32_t line) const {
    std::size_t lo = 0, hi = m_sortedChunks;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_chunks[mid].maxLine < line)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void ToolPath::MovesOfLine(std::uint32_t line, std::vector<std::uint32_t>& out) const {
    for (std::size_t c = FirstSortedChunkReaching(line); c < m_chunks.size(); ++c) {
        if (c < m_sortedChunks && m_chunks[c].minLine > line)
            c = m_sortedChunks; // the sorted chunks after it start later still
        if (c >= m_chunks.size())
            break;
        if (line < m_chunks[c].minLine || line > m_chunks[c].maxLine)
            continue;
        const std::size_t first = c * kChunk, last = std::min(m_ends.size(), first + kChunk);
        std::size_t escape = m_chunks[c].escapeStart;
        std::uint32_t current = 0;
        for (std::size_t i = first; i < last; ++i) {
            const std::uint8_t step = m_codes[i] & 15;
            current = step == kEscape ? m_lineEscapes[escape++] : current + step;
            if (current == line)
                out.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

bool ToolPath::LastMoveOfLatestLine(std::uint32_t first, std::uint32_t last,
                                    std::uint32_t& move) const {
    bool found = false;
    std::uint32_t best = 0;
    for (std::size_t c = FirstSortedChunkReaching(first); c < m_chunks.size(); ++c) {
        if (c < m_sortedChunks && m_chunks[c].minLine > last)
            c = m_sortedChunks; // the sorted chunks after it start later still
        if (c >= m_chunks.size())
            break;
        if (last < m_chunks[c].minLine || first > m_chunks[c].maxLine ||
            (found && m_chunks[c].maxLine < best))
            continue;
        const std::size_t from = c * kChunk, to = std::min(m_ends.size(), from + kChunk);
        std::size_t escape = m_chunks[c].escapeStart;
        std::uint32_t current = 0;
        for (std::size_t i = from; i < to; ++i) {
            const std::uint8_t step = m_codes[i] & 15;
            current = step == kEscape ? m_lineEscapes[escape++] : current + step;
            if (current >= first && current <= last && (!found || current >= best)) {
                found = true;
                best = current;
                move = static_cast<std::uint32_t>(i);
            }
        }
    }
    return found;
}

namespace {
// The in-plane coordinates (a, b) and the normal coordinate of a point.
struct PlanePoint {
    double a, b, n;
};
PlanePoint ToPlane(Plane p, Vec3 v) {
    switch (p) {
    case Plane::XY:
        return {v.x, v.y, v.z};
    case Plane::ZX:
        return {v.z, v.x, v.y};
    case Plane::YZ:
        return {v.y, v.z, v.x};
    }
    return {};
}
Vec3 FromPlane(Plane p, double a, double b, double n) {
    switch (p) {
    case Plane::XY:
        return {float(a), float(b), float(n)};
    case Plane::ZX:
        return {float(b), float(n), float(a)};
    case Plane::YZ:
        return {float(n), float(a), float(b)};
    }
    return {};
}
} // namespace

void ToolPath::Flatten(std::size_t index, float tolerance, std::vector<Vec3>& out) const {
    Flatten(At(index), tolerance, out);
}

ToolPath::Reader::Reader(const ToolPath& path, std::size_t from) : m_path(path) {
    const std::size_t chunk = from / kChunk;
    m_index = chunk * kChunk;
    m_escape = chunk < path.m_chunks.size() ? path.m_chunks[chunk].escapeStart : 0;
    m_arc = chunk < path.m_chunks.size() ? path.m_chunks[chunk].arcStart : 0;
    Move skipped;
    while (m_index < from && Next(skipped)) {
    }
}

bool ToolPath::Reader::Next(Move& m) {
    if (m_index >= m_path.m_ends.size())
        return false;
    const std::uint8_t code = m_path.m_codes[m_index];
    const std::uint8_t step = code & 15;
    m_line = step == kEscape ? m_path.m_lineEscapes[m_escape++] : m_line + step;
    m.kind = static_cast<MoveKind>(code >> 4);
    m.start = m_path.Start(m_index);
    m.end = m_path.m_ends[m_index];
    m.line = m_line;
    if (IsArc(m.kind)) {
        m.centre =
            CentreOf(m.kind, m.start, m_path.m_centres[2 * m_arc], m_path.m_centres[2 * m_arc + 1]);
        ++m_arc;
    }
    ++m_index;
    return true;
}

void ToolPath::Flatten(const Move& m, float tolerance, std::vector<Vec3>& out) {
    if (!IsArc(m.kind)) {
        out.push_back(m.end);
        return;
    }
    const Plane plane = ArcPlane(m.kind);
    const PlanePoint s = ToPlane(plane, m.start), e = ToPlane(plane, m.end),
                     c = ToPlane(plane, m.centre);
    const double r0 = std::hypot(s.a - c.a, s.b - c.b), r1 = std::hypot(e.a - c.a, e.b - c.b);
    const double a0 = std::atan2(s.b - c.b, s.a - c.a), a1 = std::atan2(e.b - c.b, e.a - c.a);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    double sweep = a1 - a0;
    if (IsClockwise(m.kind)) {
        while (sweep >= 0)
            sweep -= kTwoPi;
    } else {
        while (sweep <= 0)
            sweep += kTwoPi;
    }
    // The same point again is a full circle; a sweep within float noise of a turn is one too.
    const double r = std::max(r0, r1);
    const double tol = std::max<double>(tolerance, 1e-6 * std::max(1.0, r));
    double step = r > tol ? 2 * std::acos(std::max(-1.0, 1 - tol / r)) : kTwoPi;
    const double pieces = std::clamp(std::ceil(std::abs(sweep) / step), 1.0, 4096.0);
    const int segments = pieces == pieces ? static_cast<int>(pieces) : 1;
    for (int i = 1; i < segments; ++i) {
        const double t = double(i) / segments;
        const double angle = a0 + sweep * t, radius = r0 + (r1 - r0) * t;
        out.push_back(FromPlane(plane, c.a + radius * std::cos(angle),
                                c.b + radius * std::sin(angle), s.n + (e.n - s.n) * t));
    }
    out.push_back(m.end);
}

void ToolPath::ShrinkToFit() {
    m_ends.shrink_to_fit();
    m_codes.shrink_to_fit();
    m_lineEscapes.shrink_to_fit();
    m_centres.shrink_to_fit();
    m_chunks.shrink_to_fit();
    m_tools.shrink_to_fit();
    m_frames.shrink_to_fit();
    m_cuttingRuns.shrink_to_fit();
}

std::size_t ToolPath::MemoryBytes() const {
    return m_ends.MemoryBytes() + m_codes.MemoryBytes() + m_lineEscapes.MemoryBytes() +
           m_centres.MemoryBytes() + m_chunks.MemoryBytes() +
           (m_tools.capacity() + m_frames.capacity() + m_cuttingRuns.capacity()) * sizeof(Run) +
           m_cuttingTools.capacity() * sizeof(ToolRuns);
}

std::string ToolPath::Violation() const {
    for (const std::string& broken :
         {m_ends.Violation(), m_codes.Violation(), m_lineEscapes.Violation(), m_centres.Violation(),
          m_chunks.Violation()})
        if (!broken.empty())
            return broken;
    if (m_codes.size() != m_ends.size())
        return "codes and ends differ in length";
    if (m_chunks.size() != (m_ends.size() + kChunk - 1) / kChunk)
        return "chunk count";
    if (m_sortedChunks > m_ends.size() / kChunk)
        return "an incomplete chunk among the sorted ones";
    for (std::size_t c = 1; c < m_sortedChunks; ++c)
        if (m_chunks[c].minLine < m_chunks[c - 1].maxLine)
            return "sorted chunks whose lines do not ascend";
    std::size_t escapes = 0, arcs = 0;
    for (std::size_t c = 0; c < m_chunks.size(); ++c) {
        if (m_chunks[c].escapeStart != escapes || m_chunks[c].arcStart != arcs)
            return "chunk " + std::to_string(c) + " starts at the wrong escape or arc";
        if ((m_codes[c * kChunk] & 15) != kEscape)
            return "chunk " + std::to_string(c) + " does not begin with an escape";
        // Lines and boxes a step at a time along the chunk: Line() and At() would decode from
        // the chunk's start for each move.
        std::uint32_t lo = UINT32_MAX, hi = 0, line = 0;
        for (std::size_t i = c * kChunk; i < std::min(m_ends.size(), (c + 1) * kChunk); ++i) {
            if ((m_codes[i] >> 4) > static_cast<unsigned>(MoveKind::ArcCcwYZ))
                return "bad kind at " + std::to_string(i);
            const bool escape = (m_codes[i] & 15) == kEscape;
            if (escape && escapes >= m_lineEscapes.size())
                return "escape table too short at " + std::to_string(i);
            line = escape ? m_lineEscapes[escapes] : line + (m_codes[i] & 15);
            escapes += escape;
            arcs += IsArc(Kind(i));
            lo = std::min(lo, line);
            hi = std::max(hi, line);
        }
        if (lo != m_chunks[c].minLine || hi != m_chunks[c].maxLine)
            return "chunk " + std::to_string(c) + " line range";
        if (arcs * 2 > m_centres.size())
            return "arc table too short in chunk " + std::to_string(c);
        Box box;
        Reader reader(*this, c * kChunk);
        Move m;
        while (reader.Index() < (c + 1) * kChunk && reader.Next(m))
            AddMoveBox(m.kind, m.start, m.end, m.centre, box);
        const Box& held = m_chunks[c].box;
        if (box.lo.x < held.lo.x || box.lo.y < held.lo.y || box.lo.z < held.lo.z ||
            box.hi.x > held.hi.x || box.hi.y > held.hi.y || box.hi.z > held.hi.z)
            return "chunk " + std::to_string(c) + " box does not hold its moves";
    }
    if (escapes != m_lineEscapes.size() || arcs * 2 != m_centres.size())
        return "escape or arc table length";
    for (std::size_t i = 1; i < m_tools.size(); ++i)
        if (m_tools[i].from <= m_tools[i - 1].from)
            return "tool runs out of order";
    for (std::size_t i = 1; i < m_frames.size(); ++i)
        if (m_frames[i].from <= m_frames[i - 1].from)
            return "frame runs out of order";
    // The cutting runs are exactly the changes of tool along the cutting moves, and the tool
    // set counts each tool's runs.
    std::size_t run = 0;
    bool first = true;
    std::int32_t last = 0;
    for (std::size_t i = 0; i < m_ends.size(); ++i) {
        if (!IsCutting(Kind(i)))
            continue;
        const std::int32_t tool = Tool(i);
        if (first || tool != last) {
            if (run >= m_cuttingRuns.size() || m_cuttingRuns[run].from != i ||
                m_cuttingRuns[run].value != tool)
                return "cutting tool run " + std::to_string(run) + " at move " + std::to_string(i);
            ++run;
        }
        first = false;
        last = tool;
    }
    if (run != m_cuttingRuns.size())
        return "cutting tool runs past the last cutting move";
    std::vector<ToolRuns> counted;
    for (const Run& r : m_cuttingRuns) {
        auto it = std::find_if(counted.begin(), counted.end(),
                               [&](const ToolRuns& t) { return t.tool == r.value; });
        if (it == counted.end())
            counted.push_back({r.value, 1});
        else
            ++it->runs;
    }
    std::sort(counted.begin(), counted.end(),
              [](const ToolRuns& a, const ToolRuns& b) { return a.tool < b.tool; });
    if (counted.size() != m_cuttingTools.size() ||
        !std::equal(counted.begin(), counted.end(), m_cuttingTools.begin(),
                    [](const ToolRuns& a, const ToolRuns& b) {
                        return a.tool == b.tool && a.runs == b.runs;
                    }))
        return "the cutting tool set does not count the runs";
    std::uint32_t frameRuns[kFrames] = {};
    for (const Run& r : m_frames)
        if (r.value >= 0 && r.value < kFrames)
            ++frameRuns[r.value];
    if (!std::equal(std::begin(frameRuns), std::end(frameRuns), std::begin(m_frameRuns)))
        return "the frame counts do not count the frame runs";
    return {};
}

void ToolPath::CheckInvariants() const {
    const std::string broken = Violation();
    VARDEL_VERIFY_MSG(broken.empty(), "path store: %s", broken.c_str());
}

} // namespace vardel::toolpath
