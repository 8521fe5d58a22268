#include "toolpath/ToolPath.h"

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
    const std::size_t index = ends_.size();
    if (index % kChunk == 0) {
        Chunk chunk;
        chunk.escapeStart = static_cast<std::uint32_t>(lineEscapes_.size());
        chunk.arcStart = static_cast<std::uint32_t>(centres_.size() / 2);
        chunks_.push_back(chunk);
    }
    Chunk& chunk = chunks_.back();
    std::uint8_t step = kEscape;
    // The first move of a chunk always escapes, so a chunk decodes without the one before it.
    if (index % kChunk != 0 && line >= lastLine_ && line - lastLine_ < kEscape)
        step = static_cast<std::uint8_t>(line - lastLine_);
    if (step == kEscape)
        lineEscapes_.push_back(line);
    ends_.push_back(end);
    codes_.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(kind) << 4 | step));
    chunk.minLine = std::min(chunk.minLine, line);
    chunk.maxLine = std::max(chunk.maxLine, line);
    lastLine_ = line;
    if (tools_.empty() || tools_.back().value != tool)
        tools_.push_back({static_cast<std::uint32_t>(index), tool});
    if (frames_.empty() || frames_.back().value != frame) {
        frames_.push_back({static_cast<std::uint32_t>(index), frame});
        if (frame < kFrames)
            ++frameRuns_[frame];
    }
    if (IsCutting(kind) && (cuttingRuns_.empty() || cuttingRuns_.back().value != tool)) {
        cuttingRuns_.push_back({static_cast<std::uint32_t>(index), tool});
        auto it = std::lower_bound(cuttingTools_.begin(), cuttingTools_.end(), tool,
                                   [](const ToolRuns& t, std::int32_t v) { return t.tool < v; });
        if (it == cuttingTools_.end() || it->tool != tool)
            it = cuttingTools_.insert(it, {tool, 0});
        ++it->runs;
    }
}

void ToolPath::Append(MoveKind kind, Vec3 end, std::uint32_t line, std::int32_t tool,
                      std::uint8_t frame) {
    Push(IsArc(kind) ? MoveKind::Feed : kind, end, line, tool, frame);
    Box& box = chunks_.back().box;
    box.Add(end);
    if ((ends_.size() - 1) % kChunk == 0)
        box.Add(Start(ends_.size() - 1));
}

void ToolPath::AppendArc(MoveKind kind, Vec3 end, float centreA, float centreB, std::uint32_t line,
                         std::int32_t tool, std::uint8_t frame) {
    Push(kind, end, line, tool, frame);
    centres_.push_back(centreA);
    centres_.push_back(centreB);
    const std::size_t index = ends_.size() - 1;
    AddMoveBox(kind, Start(index), end, CentreOf(kind, Start(index), centreA, centreB),
               chunks_.back().box);
}

void ToolPath::TruncateRuns(std::vector<Run>& runs, std::size_t count) {
    while (!runs.empty() && runs.back().from >= count)
        runs.pop_back();
}

void ToolPath::TruncateCuttingRuns(std::size_t count) {
    while (!cuttingRuns_.empty() && cuttingRuns_.back().from >= count) {
        const std::int32_t tool = cuttingRuns_.back().value;
        cuttingRuns_.pop_back();
        auto it = std::lower_bound(cuttingTools_.begin(), cuttingTools_.end(), tool,
                                   [](const ToolRuns& t, std::int32_t v) { return t.tool < v; });
        if (--it->runs == 0)
            cuttingTools_.erase(it);
    }
}

std::vector<std::int32_t> ToolPath::CuttingTools() const {
    std::vector<std::int32_t> tools;
    tools.reserve(cuttingTools_.size());
    for (const ToolRuns& t : cuttingTools_)
        tools.push_back(t.tool);
    return tools;
}

void ToolPath::Truncate(std::size_t count) {
    if (count >= ends_.size())
        return;
    const std::size_t arcs = count ? ArcIndex(count - 1) + (IsArc(Kind(count - 1)) ? 1 : 0) : 0;
    std::size_t escapes = lineEscapes_.size();
    std::uint32_t last = 0;
    if (count) {
        last = Line(count - 1);
        const Chunk& chunk = chunks_[(count - 1) / kChunk];
        escapes = chunk.escapeStart;
        for (std::size_t i = (count - 1) / kChunk * kChunk; i < count; ++i)
            escapes += (codes_[i] & 15) == kEscape;
    } else {
        escapes = 0;
    }
    ends_.resize(count);
    codes_.resize(count);
    lineEscapes_.resize(escapes);
    centres_.resize(arcs * 2);
    chunks_.resize((count + kChunk - 1) / kChunk);
    if (!chunks_.empty()) {
        Chunk& chunk = chunks_.back();
        chunk.minLine = UINT32_MAX;
        chunk.maxLine = 0;
        chunk.box = Box{};
        // One walk over the chunk's moves (At(i) would decode from the chunk's start each time).
        Reader reader(*this, (chunks_.size() - 1) * kChunk);
        for (Move m; reader.Next(m);) {
            AddMoveBox(m.kind, m.start, m.end, m.centre, chunk.box);
            chunk.minLine = std::min(chunk.minLine, m.line);
            chunk.maxLine = std::max(chunk.maxLine, m.line);
        }
    }
    lastLine_ = last;
    TruncateRuns(tools_, count);
    while (!frames_.empty() && frames_.back().from >= count) {
        if (frames_.back().value >= 0 && frames_.back().value < kFrames)
            --frameRuns_[frames_.back().value];
        frames_.pop_back();
    }
    TruncateCuttingRuns(count);
}

void ToolPath::Clear() {
    ends_.clear();
    codes_.clear();
    lineEscapes_.clear();
    centres_.clear();
    chunks_.clear();
    tools_.clear();
    frames_.clear();
    cuttingRuns_.clear();
    cuttingTools_.clear();
    std::fill(std::begin(frameRuns_), std::end(frameRuns_), 0u);
    lastLine_ = 0;
}

std::uint32_t ToolPath::Line(std::size_t index) const {
    const std::size_t first = index / kChunk * kChunk;
    std::size_t escape = chunks_[index / kChunk].escapeStart;
    std::uint32_t line = 0;
    for (std::size_t i = first; i <= index; ++i) {
        const std::uint8_t step = codes_[i] & 15;
        if (step == kEscape)
            line = lineEscapes_[escape++];
        else
            line += step;
    }
    return line;
}

std::size_t ToolPath::ArcIndex(std::size_t index) const {
    const std::size_t first = index / kChunk * kChunk;
    std::size_t arc = chunks_[index / kChunk].arcStart;
    for (std::size_t i = first; i < index; ++i)
        arc += IsArc(static_cast<MoveKind>(codes_[i] >> 4));
    return arc;
}

std::int32_t ToolPath::RunValue(const std::vector<Run>& runs, std::size_t index) {
    auto it = std::upper_bound(runs.begin(), runs.end(), index,
                               [](std::size_t i, const Run& r) { return i < r.from; });
    return it == runs.begin() ? 0 : std::prev(it)->value;
}

std::int32_t ToolPath::Tool(std::size_t index) const {
    return RunValue(tools_, index);
}
std::uint8_t ToolPath::Frame(std::size_t index) const {
    return static_cast<std::uint8_t>(RunValue(frames_, index));
}

Move ToolPath::At(std::size_t index) const {
    Move m;
    m.kind = Kind(index);
    m.start = Start(index);
    m.end = ends_[index];
    m.line = Line(index);
    m.tool = Tool(index);
    m.frame = Frame(index);
    if (IsArc(m.kind)) {
        const std::size_t arc = ArcIndex(index);
        const float a = centres_[2 * arc], b = centres_[2 * arc + 1];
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

void ToolPath::MovesOfLine(std::uint32_t line, std::vector<std::uint32_t>& out) const {
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        if (line < chunks_[c].minLine || line > chunks_[c].maxLine)
            continue;
        const std::size_t first = c * kChunk, last = std::min(ends_.size(), first + kChunk);
        std::size_t escape = chunks_[c].escapeStart;
        std::uint32_t current = 0;
        for (std::size_t i = first; i < last; ++i) {
            const std::uint8_t step = codes_[i] & 15;
            current = step == kEscape ? lineEscapes_[escape++] : current + step;
            if (current == line)
                out.push_back(static_cast<std::uint32_t>(i));
        }
    }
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

ToolPath::Reader::Reader(const ToolPath& path, std::size_t from) : path_(path) {
    const std::size_t chunk = from / kChunk;
    index_ = chunk * kChunk;
    escape_ = chunk < path.chunks_.size() ? path.chunks_[chunk].escapeStart : 0;
    arc_ = chunk < path.chunks_.size() ? path.chunks_[chunk].arcStart : 0;
    Move skipped;
    while (index_ < from && Next(skipped)) {
    }
}

bool ToolPath::Reader::Next(Move& m) {
    if (index_ >= path_.ends_.size())
        return false;
    const std::uint8_t code = path_.codes_[index_];
    const std::uint8_t step = code & 15;
    line_ = step == kEscape ? path_.lineEscapes_[escape_++] : line_ + step;
    m.kind = static_cast<MoveKind>(code >> 4);
    m.start = path_.Start(index_);
    m.end = path_.ends_[index_];
    m.line = line_;
    if (IsArc(m.kind)) {
        m.centre =
            CentreOf(m.kind, m.start, path_.centres_[2 * arc_], path_.centres_[2 * arc_ + 1]);
        ++arc_;
    }
    ++index_;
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
    ends_.shrink_to_fit();
    codes_.shrink_to_fit();
    lineEscapes_.shrink_to_fit();
    centres_.shrink_to_fit();
    chunks_.shrink_to_fit();
    tools_.shrink_to_fit();
    frames_.shrink_to_fit();
    cuttingRuns_.shrink_to_fit();
}

std::size_t ToolPath::MemoryBytes() const {
    return ends_.MemoryBytes() + codes_.MemoryBytes() + lineEscapes_.MemoryBytes() +
           centres_.MemoryBytes() + chunks_.MemoryBytes() +
           (tools_.capacity() + frames_.capacity() + cuttingRuns_.capacity()) * sizeof(Run) +
           cuttingTools_.capacity() * sizeof(ToolRuns);
}

std::string ToolPath::Check() const {
    for (const std::string& broken :
         {ends_.Check(), codes_.Check(), lineEscapes_.Check(), centres_.Check(), chunks_.Check()})
        if (!broken.empty())
            return broken;
    if (codes_.size() != ends_.size())
        return "codes and ends differ in length";
    if (chunks_.size() != (ends_.size() + kChunk - 1) / kChunk)
        return "chunk count";
    std::size_t escapes = 0, arcs = 0;
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        if (chunks_[c].escapeStart != escapes || chunks_[c].arcStart != arcs)
            return "chunk " + std::to_string(c) + " starts at the wrong escape or arc";
        if ((codes_[c * kChunk] & 15) != kEscape)
            return "chunk " + std::to_string(c) + " does not begin with an escape";
        // Lines and boxes a step at a time along the chunk: Line() and At() would decode from
        // the chunk's start for each move.
        std::uint32_t lo = UINT32_MAX, hi = 0, line = 0;
        for (std::size_t i = c * kChunk; i < std::min(ends_.size(), (c + 1) * kChunk); ++i) {
            if ((codes_[i] >> 4) > static_cast<unsigned>(MoveKind::ArcCcwYZ))
                return "bad kind at " + std::to_string(i);
            const bool escape = (codes_[i] & 15) == kEscape;
            if (escape && escapes >= lineEscapes_.size())
                return "escape table too short at " + std::to_string(i);
            line = escape ? lineEscapes_[escapes] : line + (codes_[i] & 15);
            escapes += escape;
            arcs += IsArc(Kind(i));
            lo = std::min(lo, line);
            hi = std::max(hi, line);
        }
        if (lo != chunks_[c].minLine || hi != chunks_[c].maxLine)
            return "chunk " + std::to_string(c) + " line range";
        if (arcs * 2 > centres_.size())
            return "arc table too short in chunk " + std::to_string(c);
        Box box;
        Reader reader(*this, c * kChunk);
        Move m;
        while (reader.Index() < (c + 1) * kChunk && reader.Next(m))
            AddMoveBox(m.kind, m.start, m.end, m.centre, box);
        const Box& held = chunks_[c].box;
        if (box.lo.x < held.lo.x || box.lo.y < held.lo.y || box.lo.z < held.lo.z ||
            box.hi.x > held.hi.x || box.hi.y > held.hi.y || box.hi.z > held.hi.z)
            return "chunk " + std::to_string(c) + " box does not hold its moves";
    }
    if (escapes != lineEscapes_.size() || arcs * 2 != centres_.size())
        return "escape or arc table length";
    for (std::size_t i = 1; i < tools_.size(); ++i)
        if (tools_[i].from <= tools_[i - 1].from)
            return "tool runs out of order";
    for (std::size_t i = 1; i < frames_.size(); ++i)
        if (frames_[i].from <= frames_[i - 1].from)
            return "frame runs out of order";
    // The cutting runs are exactly the changes of tool along the cutting moves, and the tool
    // set counts each tool's runs.
    std::size_t run = 0;
    bool first = true;
    std::int32_t last = 0;
    for (std::size_t i = 0; i < ends_.size(); ++i) {
        if (!IsCutting(Kind(i)))
            continue;
        const std::int32_t tool = Tool(i);
        if (first || tool != last) {
            if (run >= cuttingRuns_.size() || cuttingRuns_[run].from != i ||
                cuttingRuns_[run].value != tool)
                return "cutting tool run " + std::to_string(run) + " at move " + std::to_string(i);
            ++run;
        }
        first = false;
        last = tool;
    }
    if (run != cuttingRuns_.size())
        return "cutting tool runs past the last cutting move";
    std::vector<ToolRuns> counted;
    for (const Run& r : cuttingRuns_) {
        auto it = std::find_if(counted.begin(), counted.end(),
                               [&](const ToolRuns& t) { return t.tool == r.value; });
        if (it == counted.end())
            counted.push_back({r.value, 1});
        else
            ++it->runs;
    }
    std::sort(counted.begin(), counted.end(),
              [](const ToolRuns& a, const ToolRuns& b) { return a.tool < b.tool; });
    if (counted.size() != cuttingTools_.size() ||
        !std::equal(counted.begin(), counted.end(), cuttingTools_.begin(),
                    [](const ToolRuns& a, const ToolRuns& b) {
                        return a.tool == b.tool && a.runs == b.runs;
                    }))
        return "the cutting tool set does not count the runs";
    std::uint32_t frameRuns[kFrames] = {};
    for (const Run& r : frames_)
        if (r.value >= 0 && r.value < kFrames)
            ++frameRuns[r.value];
    if (!std::equal(std::begin(frameRuns), std::end(frameRuns), std::begin(frameRuns_)))
        return "the frame counts do not count the frame runs";
    return {};
}

} // namespace vardel::toolpath
