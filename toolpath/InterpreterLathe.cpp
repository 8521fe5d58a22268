// A lathe's turning cycles: the contour cycles G70-G73 (Fanuc's P..Q blocks, LinuxCNC's o-word
// Q), the peck cycles G74/G75, threading G76 in both forms, the single cycles G90/G92/G94, and
// rigid tapping G33.1. The passes are LatheCycles'; this part reads the words, traces the
// contour and turns the passes into moves.
#include "toolpath/InterpreterCore.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace vardel::toolpath {

namespace {
// Blocks a contour may take to reach its last block before it is taken as never ending.
constexpr int kMaxProfileBlocks = 100000;
// Lines after a roughing cycle searched for its contour's first block before the whole program
// is (a program may number its blocks again in each operation).
constexpr int kNearbyLines = 2000;

bool HasBlockNumber(std::string_view t, std::int64_t number) {
    std::size_t p = BlockParser::SkipBlank(t, 0);
    if (p < t.size() && t[p] == '/')
        p = BlockParser::SkipBlank(t, p + 1);
    if (p >= t.size() || (t[p] != 'N' && t[p] != 'n'))
        return false;
    ++p;
    double v;
    return BlockParser::Number(t, p, v) && v == static_cast<double>(number);
}

double Sign(double v) {
    return v < 0 ? -1.0 : 1.0;
}
} // namespace

bool InterpreterCore::IsSingleCycleBlock(const Block& b) const {
    int cycles = 0;
    for (int i = 0; i < b.gCount; ++i) {
        const int g = b.g[i];
        if (g == 0 || g == 10 || g == 20 || g == 30)
            return false;
        cycles += g == 900 || g == 920 || g == 940;
    }
    // G92 threads with its lead; without one it sets the position (as on other systems).
    if (b.HasG(920) && !b.Has('F') && !b.Has('E'))
        return false;
    return cycles == 1 && (b.Has('X') || b.Has('U')) && (b.Has('Z') || b.Has('W'));
}

double InterpreterCore::Increment(double value) const {
    if (value != std::floor(value))
        return value * m_st.unit;
    return value * (m_st.unit == 1.0 ? 0.001 : 0.0001 * 25.4);
}

bool InterpreterCore::LatheStartKnown(std::uint32_t line) {
    if (m_st.known[0] && m_st.known[2])
        return true;
    m_motion.Warn(line, WarningCode::UnknownStart);
    return false;
}

std::size_t InterpreterCore::CycleBudget() const {
    const std::uint64_t used = m_st.blocks + m_st.extraMoves, limit = BlockLimit();
    return used >= limit ? 1
                         : static_cast<std::size_t>(
                               std::min<std::uint64_t>(limit - used, LatheCycles::kMaxMoves));
}

void InterpreterCore::EmitLathe(const std::vector<LatheMove>& all, std::uint32_t line) {
    // A cycle's passes count towards the block limit, as a block's moves would; the passes
    // past it are not made (the run ends at this block).
    const std::span<const LatheMove> moves(all.data(), std::min(all.size(), CycleBudget()));
    m_st.extraMoves += moves.size();
    for (const LatheMove& m : moves) {
        if (IsArc(m.kind)) {
            const double end[3] = {m.end.x, m_st.pos[1], m.end.z};
            m_motion.ArcTo(m_st, m.kind, end, m.centre.z, m.centre.x, line);
            continue;
        }
        Target t;
        t.v[0] = m.end.x;
        t.v[2] = m.end.z;
        t.given = 1u | 4u;
        m_motion.Linear(m_st, m.kind, t, line, m_st.frame);
    }
}

bool InterpreterCore::FindContour(std::int64_t first, bool linuxCnc, LinePlace& place) {
    bool found = false;
    if (linuxCnc) {
        found = m_reader.FindOSub(std::to_string(first), place);
    } else if (m_st.turning.contourNumber == first && m_latheCode == 700) {
        place = {m_st.turning.contourOffset, m_st.turning.contourLine}; // G70 after its roughing
        found = true;
    } else {
        LinePlace at{m_st.offset, m_st.line};
        for (int n = 0; n < kNearbyLines && at.offset < m_reader.Size() && !found; ++n) {
            const ProgramReader::Line l = m_reader.Read(at.offset);
            if (HasBlockNumber(l.text, first)) {
                place = at;
                found = true;
                break;
            }
            at = {l.next, at.line + (l.newline ? 1u : 0u)};
        }
        // What was searched decides the result as much as what was found.
        m_st.maxReadEnd = std::max(m_st.maxReadEnd, at.offset + 1);
        if (!found)
            found = m_reader.FindBlockNumber(first, place);
    }
    if (!found)
        SearchedToTheEnd();
    return found;
}

bool InterpreterCore::TraceProfile(std::int64_t first, std::int64_t last, bool linuxCnc,
                                   std::uint32_t line, LatheProfile& out, LinePlace& after) {
    LinePlace place;
    const std::string id = std::to_string(first);
    if (!FindContour(first, linuxCnc, place)) {
        m_motion.Warn(line, WarningCode::UnknownLabel, static_cast<std::int32_t>(first));
        return false;
    }
    if (!linuxCnc && m_latheCode != 700) {
        m_st.turning.contourNumber = first;
        m_st.turning.contourOffset = place.offset;
        m_st.turning.contourLine = place.line;
    }
    const MachineState saved = m_st;
    const std::size_t moves = m_path.Size();
    const std::size_t holes = m_holes.size(); // a drilling cycle among the blocks marks none
    const MoveRates::Mark rates = m_rates.GetMark();
    const std::size_t contour = m_contour.Size();
    m_st.turning.tracing = true;
    m_st.comp.side = CompensationSide::Off; // the contour as programmed
    if (linuxCnc)
        JumpPast(place);
    else
        JumpTo(place);
    bool complete = false;
    // The contour's blocks count towards the block limit too: a trace the limit cuts short is
    // an incomplete contour, and the run ends at this block.
    const int most = static_cast<int>(std::min<std::size_t>(kMaxProfileBlocks, CycleBudget()));
    int n = 0;
    for (; n < most && !m_st.ended && m_st.offset < m_reader.Size(); ++n) {
        const std::string_view text = m_reader.Read(m_st.offset).text;
        bool lastBlock = false;
        if (linuxCnc) {
            std::string oid, keyword;
            std::size_t at;
            if (ProgramReader::OWord(text, oid, keyword, at) && oid == id && keyword == "endsub") {
                complete = true;
                break;
            }
        } else {
            lastBlock = HasBlockNumber(text, last);
        }
        Step();
        if (lastBlock) {
            complete = true;
            break;
        }
    }
    after = {m_st.offset, m_st.line};
    out.start = {saved.pos[2], saved.pos[0]};
    out.moves.clear();
    ToolPath::Reader traced(m_path, moves);
    for (Move m; traced.Next(m);) {
        if (m.kind == MoveKind::Dwell)
            continue;
        // The path's points are shown ones (MachineState::drawShift); the contour's are the
        // frame's.
        const double dz = saved.drawShift[2], dx = saved.drawShift[0];
        LatheMove lm{m.kind, {m.end.z - dz, m.end.x - dx}, {m.centre.z - dz, m.centre.x - dx}};
        if (m.kind == MoveKind::Break || (IsArc(m.kind) && ArcPlane(m.kind) != Plane::ZX))
            lm.kind = m.kind == MoveKind::Break ? MoveKind::Rapid : MoveKind::Feed;
        out.moves.push_back(lm);
    }
    const std::size_t readEnd = m_st.maxReadEnd;
    m_st = saved;
    m_st.maxReadEnd = std::max(m_st.maxReadEnd, readEnd);
    m_st.extraMoves += static_cast<std::uint64_t>(n); // the contour's blocks were executed too
    m_path.Truncate(moves);
    m_rates.Truncate(rates);
    m_holes.resize(holes);
    m_contour.Truncate(contour);
    if (!complete || out.moves.empty()) {
        m_motion.Warn(line, WarningCode::UnknownLabel, static_cast<std::int32_t>(last));
        return false;
    }
    return true;
}

void InterpreterCore::LatheCycle(const Block& b, std::uint32_t line) {
    const int g = m_latheCode;
    if (m_st.turning.tracing) {
        // A cycle among a contour's blocks is not part of the contour.
        m_motion.Warn(line, WarningCode::UnsupportedCode, g);
        return;
    }
    switch (g) {
    case 700:
    case 710:
    case 711:
    case 712:
    case 720:
    case 721:
    case 722:
        // LinuxCNC's forms name the contour's o-word in Q and no P (G70: P its passes, beside
        // the start point or the extra distances, which Fanuc's G70 P Q never has).
        if (b.Has('Q') &&
            (!b.Has('P') || (g == 700 && (b.Has('X') || b.Has('Z') || b.Has('D') || b.Has('E')))))
            LinuxCncContourCycle(b, line, g);
        else
            ContourCycle(b, line, g);
        break;
    case 730:
        ContourCycle(b, line, g);
        break;
    case 740:
    case 750:
        PeckCycle(b, line, g);
        break;
    case 760:
        if (b.Has('J') && b.Has('K'))
            LinuxCncThread(b, line);
        else
            ThreadCycle(b, line);
        break;
    case 900:
    case 920:
    case 940:
        SingleCycle(b, line, g);
        break;
    case 331:
        RigidTap(b, line);
        break;
    default:
        m_motion.Warn(line, WarningCode::UnsupportedCode, g);
        break;
    }
}

void InterpreterCore::ContourCycle(const Block& b, std::uint32_t line, int g) {
    LatheCycleState& lc = m_st.turning;
    const machine::LatheSettings& machine = m_options.profile.lathe;
    const double xScale = m_st.unit / (m_st.diameter ? 2.0 : 1.0);
    const bool contour = b.Has('P') && b.Has('Q');
    if (!contour) {
        // The first block of the two-block form: the cut's depth and retract (G71 U R, G72 W R)
        // or G73's relief and passes (U W R).
        if (g == 710 || g == 720) {
            const int i = g == 720;
            lc.roughDepth[i] = std::fabs(b.Get(g == 710 ? 'U' : 'W')) * m_st.unit;
            lc.roughRetract[i] = std::fabs(b.Get('R')) * m_st.unit;
            lc.hasRough[i] = true;
        } else if (g == 730) {
            lc.patternRelief[0] = b.Get('U') * m_st.unit;
            lc.patternRelief[1] = b.Get('W') * m_st.unit;
            lc.patternDivisions = static_cast<int>(WholeNumber(b.Get('R')));
            lc.hasPattern = true;
        } else {
            m_motion.Warn(line, WarningCode::CycleIncomplete, 'P');
        }
        return;
    }
    if (!LatheStartKnown(line))
        return;
    LatheProfile profile;
    LinePlace after;
    if (!TraceProfile(WholeNumber(b.Get('P')), WholeNumber(b.Get('Q')), false, line, profile,
                      after))
        return;
    const double allowX = b.Get('U') * xScale, allowZ = b.Get('W') * m_st.unit;
    std::vector<LatheMove> passes;
    if (g == 700) {
        LatheCycles::Follow(profile, 0, 0, passes, CycleBudget());
        EmitLathe(passes, line);
        return; // the program goes on after G70 itself
    }
    if (g == 730) {
        double relief[2] = {lc.patternRelief[0], lc.patternRelief[1]};
        int divisions = lc.patternDivisions;
        if (b.Has('D')) { // the one-block form: I K relief, D passes
            relief[0] = b.Get('I') * m_st.unit;
            relief[1] = b.Get('K') * m_st.unit;
            divisions = static_cast<int>(WholeNumber(b.Get('D')));
        } else if (!lc.hasPattern) {
            relief[0] = machine.patternReliefX;
            relief[1] = machine.patternReliefZ;
            divisions = machine.patternDivisions;
            m_motion.Warn(line, WarningCode::MachineSetting, g);
        }
        LatheCycles::Pattern(profile, relief[0], relief[1], divisions, allowX, allowZ, passes,
                             CycleBudget());
    } else {
        LatheCycles::Rough(profile, RoughingOf(b, line, g, allowX, allowZ), passes, CycleBudget());
    }
    EmitLathe(passes, line);
    // The contour's blocks were the cycle's data: the program goes on after the last of them.
    if (after.offset > m_st.offset)
        JumpTo(after);
}

LatheCycles::Roughing InterpreterCore::RoughingOf(const Block& b, std::uint32_t line, int g,
                                                  double allowX, double allowZ) {
    const LatheCycleState& lc = m_st.turning;
    const machine::LatheSettings& machine = m_options.profile.lathe;
    const int i = g == 720;
    LatheCycles::Roughing r;
    r.along = g == 720 ? LatheCycles::Along::X : LatheCycles::Along::Z;
    r.allowX = allowX;
    r.allowZ = allowZ;
    if (b.Has('D')) { // the one-block form: D the depth, the retract the machine's
        r.depth = std::fabs(Increment(b.Get('D')));
        r.retract = machine.roughRetract;
        m_motion.Warn(line, WarningCode::MachineSetting, 'R');
    } else if (lc.hasRough[i]) {
        r.depth = lc.roughDepth[i];
        r.retract = lc.roughRetract[i];
    } else {
        r.depth = machine.roughDepth;
        r.retract = machine.roughRetract;
        m_motion.Warn(line, WarningCode::MachineSetting, g);
    }
    return r;
}

void InterpreterCore::LinuxCncContourCycle(const Block& b, std::uint32_t line, int g) {
    // G70/G71/G72 Q<o-word> X Z (the start point, else the position) D (G71/G72: the stock to
    // leave; G70: the first pass's extra distance) I (the depth of cut) R (the retract)
    // E (G70: the last pass's extra distance) P (G70: passes).
    Target start = AxisTarget(b, false);
    start.given &= 1u | 4u;
    for (int i : {0, 2})
        if ((start.given >> i & 1u) && m_st.known[i] && start.v[i] == m_st.pos[i])
            start.given &= ~(1u << i); // there already
    if (start.given)
        m_motion.Linear(m_st, MoveKind::Rapid, start, line, m_st.frame);
    if (!LatheStartKnown(line))
        return;
    LatheProfile profile;
    LinePlace after;
    if (!TraceProfile(WholeNumber(b.Get('Q')), 0, true, line, profile, after))
        return;
    const LathePoint first = profile.moves.front().end;
    // The stock lies between the start point and the contour: the extra distance is towards it.
    const double outX = Sign(profile.start.x - first.x), outZ = Sign(profile.start.z - first.z);
    std::vector<LatheMove> passes;
    if (g == 700) {
        const int count = std::clamp<int>(static_cast<int>(WholeNumber(b.Get('P'))), 1, 100);
        const double d0 = b.Get('D') * m_st.unit, d1 = b.Get('E') * m_st.unit;
        for (int n = 0; n < count; ++n) {
            const double d = count > 1 ? d0 + (d1 - d0) * n / (count - 1) : d1;
            LatheCycles::Follow(profile, outX * d, outZ * d, passes, CycleBudget());
        }
    } else {
        LatheCycles::Roughing r;
        r.along = g >= 720 ? LatheCycles::Along::X : LatheCycles::Along::Z;
        const double stock = b.Get('D') * m_st.unit;
        r.allowX = outX * stock;
        r.allowZ = outZ * stock;
        r.depth = b.Has('I') ? std::fabs(b.Get('I')) * m_st.unit : 1.0 * m_st.unit;
        r.retract = b.Has('R') ? std::fabs(b.Get('R')) * m_st.unit : 0.5 * m_st.unit;
        LatheCycles::Rough(profile, r, passes, CycleBudget());
    }
    EmitLathe(passes, line);
}

void InterpreterCore::PeckCycle(const Block& b, std::uint32_t line, int g) {
    LatheCycleState& lc = m_st.turning;
    const bool second = b.Has('X') || b.Has('U') || b.Has('Z') || b.Has('W');
    if (!second) { // G74 R(e): the return after each peck
        lc.peckReturn = std::fabs(b.Get('R')) * m_st.unit;
        lc.hasPeckReturn = true;
        return;
    }
    if (!LatheStartKnown(line))
        return;
    const Target t = AxisTarget(b, false);
    const LathePoint start{m_st.pos[2], m_st.pos[0]};
    LatheCycles::Pecking p;
    p.along = g == 740 ? LatheCycles::Along::Z : LatheCycles::Along::X;
    p.end = {t.given & 4u ? t.v[2] : start.z, t.given & 1u ? t.v[0] : start.x};
    // P: the step in X, Q: in Z, each without a sign; G74 pecks by Q, G75 by P.
    const double stepX = std::fabs(Increment(b.Get('P'))), stepZ = std::fabs(Increment(b.Get('Q')));
    p.peck = g == 740 ? stepZ : stepX;
    p.step = g == 740 ? stepX : stepZ;
    p.relief = std::fabs(b.Get('R')) * m_st.unit;
    if (lc.hasPeckReturn) {
        p.back = lc.peckReturn;
    } else {
        p.back = m_options.profile.lathe.peckReturn;
        m_motion.Warn(line, WarningCode::MachineSetting, g);
    }
    std::vector<LatheMove> passes;
    LatheCycles::Peck(start, p, passes, CycleBudget());
    EmitLathe(passes, line);
}

void InterpreterCore::ThreadCycle(const Block& b, std::uint32_t line) {
    LatheCycleState& lc = m_st.turning;
    const bool second = b.Has('X') || b.Has('U') || b.Has('Z') || b.Has('W');
    if (!second) {
        // G76 P(mm rr aa) Q(least cut) R(finishing allowance): finishing passes, the chamfer
        // (not drawn) and the tool's angle.
        const std::int64_t p = WholeNumber(b.Get('P'));
        lc.threadFinishing = static_cast<int>(p / 10000 % 100);
        lc.threadAngle = static_cast<double>(p % 100);
        lc.threadMinCut = std::fabs(Increment(b.Get('Q')));
        lc.threadAllowance = std::fabs(b.Get('R')) * m_st.unit;
        lc.hasThread = true;
        return;
    }
    if (!LatheStartKnown(line))
        return;
    const machine::LatheSettings& machine = m_options.profile.lathe;
    int finishing = lc.threadFinishing;
    double angle = lc.threadAngle, minCut = lc.threadMinCut, allowance = lc.threadAllowance;
    if (!lc.hasThread) {
        finishing = machine.threadFinishing;
        angle = machine.threadAngle;
        minCut = machine.threadMinCut;
        allowance = machine.threadAllowance;
        m_motion.Warn(line, WarningCode::MachineSetting, 760);
    }
    const Target t = AxisTarget(b, false);
    const LathePoint start{m_st.pos[2], m_st.pos[0]};
    const double root = t.given & 1u ? t.v[0] : start.x, endZ = t.given & 4u ? t.v[2] : start.z;
    const double height = std::fabs(Increment(b.Get('P')));
    const double first = std::fabs(Increment(b.Get('Q')));
    const double inward = root < start.x ? -1.0 : 1.0;
    const std::vector<double> depths =
        LatheCycles::FanucThreadDepths(height, first, minCut, allowance, finishing);
    std::vector<LatheMove> passes;
    LatheCycles::Thread(start, root - inward * height, inward, endZ, b.Get('R') * m_st.unit,
                        angle / 2, depths, passes, CycleBudget());
    EmitLathe(passes, line);
}

void InterpreterCore::LinuxCncThread(const Block& b, std::uint32_t line) {
    // G76 P(pitch) Z(end) I(crest from the drive line) J(first depth) K(full depth)
    // R(degression, 1) Q(compound angle, 0) H(spring passes, 0); the drive line is the position.
    if (!LatheStartKnown(line))
        return;
    const double xScale = m_st.unit / (m_st.diameter ? 2.0 : 1.0);
    const LathePoint start{m_st.pos[2], m_st.pos[0]};
    const Target t = AxisTarget(b, false);
    const double endZ = t.given & 4u ? t.v[2] : start.z;
    const std::vector<double> depths = LatheCycles::LinuxCncThreadDepths(
        std::fabs(b.Get('J')) * xScale, std::fabs(b.Get('K')) * xScale,
        b.Has('R') ? b.Get('R') : 1.0, static_cast<int>(WholeNumber(b.Get('H'))));
    if (b.Has('E') || b.Has('L'))
        m_motion.Warn(line, WarningCode::UnsupportedWord, 'E'); // the tapered ends are not drawn
    std::vector<LatheMove> passes;
    // I is negative for an outside thread: its crest lies below the drive line.
    const double crest = b.Get('I') * xScale;
    LatheCycles::Thread(start, start.x + crest, crest > 0 ? 1.0 : -1.0, endZ, 0, b.Get('Q'), depths,
                        passes, CycleBudget());
    EmitLathe(passes, line);
}

void InterpreterCore::SingleCycle(const Block& b, std::uint32_t line, int g) {
    // G90 X(U) Z(W) R F turning, G92 the same threading, G94 facing; modal: a later block with
    // X or Z alone cuts again with the other value kept.
    LatheCycleState& lc = m_st.turning;
    if (!LatheStartKnown(line))
        return;
    const Target t = AxisTarget(b, false);
    if (m_st.motion != g || (t.given & 1u))
        lc.endX = t.given & 1u ? t.v[0] : m_st.pos[0];
    if (m_st.motion != g || (t.given & 4u))
        lc.endZ = t.given & 4u ? t.v[2] : m_st.pos[2];
    if (m_st.motion != g || b.Has('R'))
        lc.taper = b.Get('R') * m_st.unit;
    m_st.motion = g;
    m_st.inCycle = false;
    const auto kind = g == 900   ? LatheCycles::Single::Turning
                      : g == 920 ? LatheCycles::Single::Threading
                                 : LatheCycles::Single::Facing;
    std::vector<LatheMove> passes;
    LatheCycles::SingleCycle({m_st.pos[2], m_st.pos[0]}, kind, {lc.endZ, lc.endX}, lc.taper,
                             passes);
    EmitLathe(passes, line);
}

void InterpreterCore::RigidTap(const Block& b, std::uint32_t line) {
    // G33.1 X Y Z K: to the hole's position, the tap in to Z and out again to where it began.
    int a, bb, n;
    Motion::PlaneAxes(m_st.plane, a, bb, n);
    if (m_st.lathe)
        n = 2; // a lathe taps along the spindle
    Target t = AxisTarget(b, false);
    const bool startKnown = m_st.known[n];
    Target across = t;
    across.given &= ~(1u << n);
    if (across.given)
        m_motion.Linear(m_st, MoveKind::Rapid, across, line, m_st.frame);
    if (!(t.given >> n & 1u))
        return;
    Target back;
    back.v[n] = m_st.pos[n];
    back.given = 1u << n;
    Target in;
    in.v[n] = t.v[n];
    in.given = 1u << n;
    m_motion.Linear(m_st, MoveKind::Feed, in, line, m_st.frame);
    if (startKnown)
        m_motion.Linear(m_st, MoveKind::Feed, back, line, m_st.frame);
}

} // namespace vardel::toolpath
