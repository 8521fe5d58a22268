#include "toolpath/InterpreterCore.h"

#include "toolpath/DialectDetector.h"
#include "toolpath/Expression.h"
#include "toolpath/LatheDetector.h"
#include "toolpath/PolarCoordinates.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <numbers>

namespace vardel::toolpath {

namespace {
bool IsAlpha(char c) { // ASCII letters alone, whatever the locale
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
constexpr int kNoMotion = -1;
bool IsCycle(int g) {
    return g == 730 || g == 740 || g == 760 || (g >= 810 && g <= 890 && g % 10 == 0);
}
// Special codes of a block, acted on after its modal codes.
enum Special : int {
    kDwell = 1,
    kHome = 2,
    kMachine = 4,
    kSetPosition = 8,
    kMacroCall = 16,
    kCycleCode = 32,
    kAxesAreData = 64,  // the block's axis words are not a move (G10, G51 ...)
    kLocalShift = 128,  // G52
    kRotation = 256,    // G68
    kOffsets = 512,     // G10 L2, L20: a work offset's values
    kReference = 1024,  // G28.1, G30.1: the position becomes the reference point
    kLatheCycle = 2048, // a turning cycle (or G33.1): InterpreterCore::m_latheCode
};
} // namespace

InterpreterCore::InterpreterCore(NcSource& source, InterpreterOptions options)
    : m_options(options), m_reader(source), m_motion(m_path, m_warnings, m_holes, m_rates),
      m_checks(m_options.profile, m_motion), m_compensation(m_path, m_contour, m_motion) {
    m_motion.SetCompensation(&m_compensation);
    m_motion.SetArcTolerance(m_options.profile.arcTolerance);
    m_motion.SetToolTable(&m_options.profile.tools);
    m_motion.SetChecks(m_checks.Active() ? &m_checks : nullptr);
    m_time.SetProfile(m_options.profile);
    Restart();
}

void InterpreterCore::SetOptions(const InterpreterOptions& options) {
    m_options = options;
    m_motion.SetArcTolerance(m_options.profile.arcTolerance);
    m_checks.Configure();
    m_motion.SetChecks(m_checks.Active() ? &m_checks : nullptr);
    m_time.SetProfile(m_options.profile);
    Restart();
}

void InterpreterCore::Restart() {
    m_st = MachineState{};
    if (m_options.machine == InterpreterOptions::Machine::Lathe) {
        BecomeLathe();
        // LinuxCNC's lathe reads X as a radius until G7 (its G8 by default).
        m_st.diameter = m_options.profile.control != machine::Control::LinuxCnc;
    }
    m_st.machineDecided = m_options.machine != InterpreterOptions::Machine::Detect;
    if (m_options.dialect == InterpreterOptions::Dialect::LinuxCnc)
        m_st.vars.SetRules(ParameterRules::LinuxCnc);
    TakeProfile();
    m_st.sinumerik = m_options.dialect == InterpreterOptions::Dialect::Sinumerik;
    m_path.Clear();
    m_warnings.clear();
    m_holes.clear();
    m_rates.Clear();
    m_time.Clear();
    m_contour.Clear();
    m_reader.Forget();
    m_checkpoints.clear();
    m_checkpoints.push_back(Snapshot());
}

void InterpreterCore::Edited(std::size_t position, std::size_t, std::size_t, std::int64_t) {
    m_reader.Forget();
    // The last checkpoint none of whose blocks reach the edit. maxReadEnd grows with blocks.
    auto it = std::upper_bound(
        m_checkpoints.begin(), m_checkpoints.end(), position,
        [](std::size_t pos, const Checkpoint& c) { return pos < c.state.maxReadEnd; });
    if (it == m_checkpoints.begin()) {
        Restart();
        return;
    }
    --it;
    m_st = it->state;
    m_time.Truncate(it->moves);
    m_path.Truncate(it->moves);
    m_rates.Truncate(it->rates);
    m_warnings.resize(it->warnings);
    m_holes.resize(it->holes);
    m_contour.Truncate(it->contour);
    m_checkpoints.erase(std::next(it), m_checkpoints.end());
}

void InterpreterCore::BecomeLathe() {
    m_st.lathe = true;
    m_st.plane = Plane::ZX;
    m_st.diameter = true;
    m_st.known[1] = true; // a lathe has no Y: the path lies in Y = 0
}

std::uint64_t InterpreterCore::BlockLimit() const {
    const std::uint64_t lines =
        std::max<std::uint64_t>(m_options.programLines, m_st.highestLine + 1);
    return std::max(m_options.minBlockLimit, lines * m_options.blocksPerLine);
}

RunStatus InterpreterCore::Run(std::uint64_t blocks) {
    if (!m_st.machineDecided && blocks) {
        std::size_t scanned = 0;
        bool radius = false;
        if (LatheDetector::IsLatheProgram(m_reader, scanned, radius)) {
            BecomeLathe();
            m_st.diameter = !radius;
        }
        m_st.machineDecided = true;
        m_st.maxReadEnd = std::max(m_st.maxReadEnd, scanned + 1);
    }
    if (!m_st.dialectDecided && blocks) {
        std::size_t scanned = 0;
        if (m_options.dialect == InterpreterOptions::Dialect::Detect) {
            if (DialectDetector::IsLinuxCncProgram(m_reader, scanned))
                m_st.vars.SetRules(ParameterRules::LinuxCnc);
            else {
                std::size_t more = 0;
                m_st.sinumerik = SinumerikFlow::IsSinumerikProgram(m_reader, more);
                scanned = std::max(scanned, more);
            }
        }
        m_st.dialectDecided = true;
        m_st.maxReadEnd = std::max(m_st.maxReadEnd, scanned + 1);
    }
    // The limit only grows with the lines read, so it is worked out again only when the count
    // passes the one in hand; the next checkpoint's count likewise saves a division a block.
    std::uint64_t limit = BlockLimit();
    const std::uint64_t every = m_options.checkpointBlocks;
    std::uint64_t nextCheckpoint = (m_st.blocks / every + 1) * every;
    for (; blocks && !m_st.ended; --blocks) {
        if (m_st.offset >= m_reader.Size()) {
            m_st.ended = true;
            break;
        }
        Step();
        if (++m_st.blocks + m_st.extraMoves > limit &&
            m_st.blocks + m_st.extraMoves > (limit = BlockLimit()) && !m_st.ended) {
            m_motion.Warn(m_st.line, WarningCode::TooManyBlocks);
            m_st.ended = true;
            m_st.checks.endChecked = true; // an endless loop's end says nothing of the program
        }
        if (m_st.blocks == nextCheckpoint) {
            nextCheckpoint += every;
            if (m_st.ended)
                continue;
            // The moves just made are planned while they are still in the cache.
            if (m_options.timing == InterpreterOptions::Timing::Planned)
                m_time.Follow(m_path, m_rates, false);
            // Inside a loop the checkpoints depend on the same bytes, and an edit goes back to
            // the last of those: it replaces the one before, so a long loop keeps one.
            if (m_checkpoints.size() > 1 &&
                m_checkpoints.back().state.maxReadEnd == m_st.maxReadEnd)
                m_checkpoints.back() = Snapshot();
            else
                m_checkpoints.push_back(Snapshot());
        }
    }
    const bool timed = m_options.timing == InterpreterOptions::Timing::Planned;
    if (!m_st.ended) {
        if (timed)
            m_time.Follow(m_path, m_rates, false);
        return RunStatus::Running;
    }
    if (!m_st.nurbs.empty()) // a G5.2 without its G5.3
        EndNurbs();
    m_compensation.Flush(m_st.comp); // the last compensated move ends on its own offset
    if (m_checks.Active())
        m_checks.End(m_st, !m_path.Empty());
    if (timed) // the moves the flush made are the run's last
        m_time.Follow(m_path, m_rates, true);
    m_path.ShrinkToFit();
    m_contour.ShrinkToFit();
    return RunStatus::Finished;
}

void InterpreterCore::Step() {
    const LinePlace here{m_st.offset, m_st.line};
    const ProgramReader::Line l = m_reader.Read(m_st.offset);
    m_st.maxReadEnd = std::max(m_st.maxReadEnd, l.next + (l.newline ? 0 : 1));
    m_st.offset = l.next;
    m_st.line += l.newline;
    m_st.highestLine = std::max(m_st.highestLine, here.line);
    ExecuteLine(l.text, here);
}

void InterpreterCore::JumpTo(LinePlace place) {
    m_st.maxReadEnd = std::max(m_st.maxReadEnd, place.offset);
    m_st.offset = place.offset;
    m_st.line = place.line;
}

void InterpreterCore::JumpPast(LinePlace place) {
    JumpTo(place);
    const ProgramReader::Line l = m_reader.Read(place.offset);
    m_st.maxReadEnd = std::max(m_st.maxReadEnd, l.next + (l.newline ? 0 : 1));
    m_st.offset = l.next;
    m_st.line += l.newline;
}

void InterpreterCore::ExecuteLine(std::string_view text, LinePlace here) {
    if (m_checks.Active())
        m_checks.Line(m_st, text, here.line);
    const std::size_t p = ProgramReader::BlockStart(text);
    if (p >= text.size())
        return;
    const char c = text[p];
    if (c == '%') {
        if (m_st.begun) {
            m_st.ended = true;
            // LinuxCNC ends a program at its closing '%' as at M2.
            if (m_options.profile.control == machine::Control::LinuxCnc)
                m_st.checks.programEnd = true;
        }
        return;
    }
    m_st.begun = true;
    if (c == 'o' || c == 'O') {
        std::string id, keyword;
        std::size_t after;
        if (ProgramReader::OWord(text, id, keyword, after)) {
            OWordFlow(text, here, id, keyword, after);
            return;
        }
        if (p + 1 < text.size() &&
            (std::isdigit(static_cast<unsigned char>(text[p + 1])) || text[p + 1] == '<'))
            return; // a program number: nothing to do when reached in sequence
    }
    if (c == ':')
        return;
    if (m_st.sinumerik && (IsAlpha(c) || c == '_') && SinumerikLine(text, p, here))
        return;
    if ((c >= '0' && c <= '9') || m_st.plainLanguage || c == 'B' || c == 'b') {
        HeidenhainBlock h;
        if (HeidenhainParser::Parse(text, m_st.plainLanguage, m_st.vars, h)) {
            Heidenhain(h, here);
            return;
        }
    }
    if (IsAlpha(c) && p + 1 < text.size() && IsAlpha(text[p + 1]) && FanucFlow(text, p, here))
        return;
    Block b;
    BlockParser::Parse(text, p, m_st.vars, b);
    ExecuteBlock(b, here.line);
}

Target InterpreterCore::AxisTarget(const Block& b, bool absolute) const {
    Target t;
    static constexpr char kAxes[3] = {'X', 'Y', 'Z'};
    static constexpr char kIncrementalAxes[3] = {'U', 'V', 'W'};
    const bool incremental = m_st.incremental && !absolute;
    unsigned relative = 0;
    for (int i = 0; i < 3; ++i) {
        // Halving is exact: the same as dividing the unit by two.
        const double scale = i == 0 && m_st.diameter ? m_st.unit * 0.5 : m_st.unit;
        if (b.Has(kAxes[i])) {
            t.v[i] = b.Get(kAxes[i]) * scale;
            t.given |= 1u << i;
            relative |= incremental ? 1u << i : 0u;
        } else if (m_st.lathe && b.Has(kIncrementalAxes[i])) {
            t.v[i] = b.Get(kIncrementalAxes[i]) * scale;
            t.given |= 1u << i;
            relative |= 1u << i;
        }
    }
    if (b.polarGiven && m_st.plane == Plane::XY && !b.Has('X') && !b.Has('Y')) {
        double from[2] = {m_st.pos[0], m_st.pos[1]};
        if (m_st.local.active && !absolute) {
            double program[3];
            m_st.local.ToProgram(m_st.pos, program);
            from[0] = program[0], from[1] = program[1];
        }
        PolarCoordinates::Resolve(b.polar, b.polarGiven, incremental, m_st.unit, from, t.v);
        t.given |= 3u;
        relative &= ~3u;
    }
    // G53 and G92 name machine or new positions: neither shifted nor rotated.
    return absolute ? t : ToWork(t, relative);
}

Target InterpreterCore::ToWork(Target t, unsigned relative) const {
    if (!m_st.local.active) { // the common case: program and work coordinates agree
        for (int i = 0; i < 3; ++i)
            if (relative >> i & 1)
                t.v[i] += m_st.pos[i];
        return t;
    }
    double program[3], work[3];
    m_st.local.ToProgram(m_st.pos, program);
    for (int i = 0; i < 3; ++i)
        if (t.given >> i & 1)
            program[i] = relative >> i & 1 ? program[i] + t.v[i] : t.v[i];
    m_st.local.ToWork(program, work);
    Target out;
    out.given = m_st.local.MovedAxes(t.given);
    for (int i = 0; i < 3; ++i)
        out.v[i] = work[i];
    return out;
}

void InterpreterCore::ExecuteBlock(const Block& b, std::uint32_t line) {
    if (b.badExpression) {
        m_motion.Warn(line, WarningCode::BadExpression);
        return;
    }
    if (b.badLetter)
        m_motion.Warn(line, WarningCode::UnsupportedWord, b.badLetter);
    int special = 0;
    ModalCodes(b, line, special);
    const bool lathe = m_st.lathe;
    constexpr std::uint32_t kUndrawn = 1u << ('A' - 'A') | 1u << ('B' - 'A') | 1u << ('C' - 'A') |
                                       1u << ('E' - 'A') | 1u << ('U' - 'A') | 1u << ('V' - 'A') |
                                       1u << ('W' - 'A');
    for (char letter : {'A', 'B', 'C', 'E', 'U', 'V', 'W'}) {
        if (!(b.present & kUndrawn))
            break; // the common block names none of them
        if (!b.Has(letter) || (lathe && (letter == 'U' || letter == 'W')) ||
            (special & kLatheCycle)) // a turning cycle's letters are its parameters
            continue;
        // A B C U V W name axes this view does not draw; a rotary move drawn as if it were not
        // there would be wrong in silence.
        if (!(letter == 'C' && b.hasCr))
            m_motion.Warn(line, WarningCode::UnsupportedWord, letter);
    }
    if (b.polarGiven && (m_st.plane != Plane::XY || b.Has('X') || b.Has('Y')))
        m_motion.Warn(line, WarningCode::UnsupportedWord, '@'); // polar only in G17, alone
    if (b.Has('T')) {
        const auto t = static_cast<std::int32_t>(WholeNumber(b.Get('T')));
        if (lathe) // T0303: tool 3 with offset 3
            m_st.tool = m_st.nextTool = t >= 100 ? t / 100 : t;
        else
            m_st.nextTool = t;
    }
    FeedAndSpindle(b, special);
    // A D word while an offset is in force, without G41/G42 beside it: that radius from here.
    if (b.Has('D') && m_st.comp.side != CompensationSide::Off && !(special & kMacroCall) &&
        !b.HasG(410) && !b.HasG(420) && !b.HasG(411) && !b.HasG(421))
        Compensation(b, m_st.comp.code, line);
    if (b.HasM(60))
        m_st.tool = m_st.nextTool;
    if (b.HasM(610) && b.Has('Q')) // M61 Qn: tool n is in the spindle, without a change
        m_st.tool = m_st.nextTool = static_cast<std::int32_t>(WholeNumber(b.Get('Q')));
    if (m_options.timing == InterpreterOptions::Timing::Planned)
        m_rates.Note(m_path.Size(), m_st);
    if (m_checks.Active())
        m_checks.Block(m_st, b, line, (special & kMacroCall) != 0);
    Moves(b, line, special);
    if (special & kMacroCall)
        Call(b, line, true);
    for (int i = 0; i < b.mCount; ++i) {
        switch (b.m[i]) {
        case 20:
        case 300:
            m_st.ended = true;
            break;
        case 980:
            Call(b, line, false);
            break;
        case 990:
            Return(line);
            break;
        default:
            break;
        }
    }
    if (m_st.modalCall.cycle && b.HasAxis()) // MCALL: the cycle at each position reached
        SinumerikCycle(m_st.modalCall, line);
}

void InterpreterCore::FeedAndSpindle(const Block& b, int special) {
    // A turning cycle's F is its own (a thread's lead), and G65's letters are arguments.
    if (b.Has('F') && !(special & (kLatheCycle | kMacroCall))) {
        const double f = b.Get('F');
        m_st.feed = m_st.feedMode == FeedMode::InverseTime ? f : f * m_st.unit;
        m_st.feedGiven = true;
    }
    if (b.Has('S') && !(special & kMacroCall)) {
        // A lathe's G50 S (G92 S under LinuxCNC's G96) limits the speed; otherwise S sets it.
        if (m_st.lathe && (b.HasG(500) || (b.HasG(920) && m_st.constantSurface)))
            m_st.spindleLimit = b.Get('S');
        else
            m_st.spindleSpeed = b.Get('S');
    }
    for (int i = 0; i < b.mCount; ++i) {
        if (b.m[i] == 30)
            m_st.spindle = Spindle::Clockwise;
        else if (b.m[i] == 40)
            m_st.spindle = Spindle::CounterClockwise;
        else if (b.m[i] == 50 || b.m[i] == 20 || b.m[i] == 300)
            m_st.spindle = Spindle::Stopped;
    }
}

void InterpreterCore::ModalCodes(const Block& b, std::uint32_t line, int& special) {
    const std::uint8_t frameBefore = m_st.frame;
    for (int i = 0; i < b.gCount; ++i) {
        const int g = b.g[i];
        if (m_st.sinumerik && SinumerikUnits(g))
            continue;
        switch (g) {
        case 0:
        case 10:
        case 20:
        case 30:
        case 382: // probing: drawn as the move to the target (where the probe stops is unknown)
        case 383:
        case 384:
        case 385:
            if (!m_st.nurbs.empty())
                EndNurbs();
            m_st.motion = g;
            m_st.inCycle = false;
            break;
        case 50: // LinuxCNC's splines (a Fanuc control's G5.1 Q1 is its contour control)
        case 51:
        case 52:
        case 53:
            if (m_st.vars.Rules() != ParameterRules::LinuxCnc) {
                m_motion.Warn(line, WarningCode::UnsupportedCode, g);
                break;
            }
            if (!m_st.nurbs.empty())
                EndNurbs();
            m_st.inCycle = false;
            m_st.motion = g == 53 ? kNoMotion : g;
            if (g == 52) { // the control points follow, from where the tool is
                int a, bb, n;
                Motion::PlaneAxes(m_st.plane, a, bb, n);
                m_st.nurbs.push_back({m_st.pos[a], m_st.pos[bb], 1});
                m_st.nurbsOrder = b.Has('L') ? static_cast<int>(WholeNumber(b.Get('L'))) : 3;
            }
            break;
        case 40:
            special |= kDwell;
            break;
        case 70:
            m_st.diameter = true;
            break; // lathe diameter mode
        case 80:
            m_st.diameter = false;
            break; // lathe radius mode
        case 170:
            m_st.plane = Plane::XY;
            break;
        case 180:
            m_st.plane = Plane::ZX;
            break;
        case 190:
            m_st.plane = Plane::YZ;
            break;
        case 200:
            m_st.unit = 25.4;
            break;
        case 210:
            m_st.unit = 1.0;
            break;
        case 280:
        case 300:
            special |= kHome;
            break;
        case 281:
        case 301:
            special |= kReference;
            break;
        case 921:
        case 922:
        case 923:
            ShiftCancel(g, line);
            break;
        case 431: // dynamic tool length: its Z is the length, not a move
            special |= kAxesAreData;
            break;
        case 530:
            special |= kMachine;
            break;
        case 540:
        case 550:
        case 560:
        case 570:
        case 580:
        case 590:
            m_st.frame = static_cast<std::uint8_t>((g - 540) / 10);
            break;
        case 591:
        case 592:
        case 593:
            m_st.frame = static_cast<std::uint8_t>(7 + g - 591);
            break;
        case 541: {
            const double p = b.Has('P') ? b.Get('P') : 1;
            m_st.frame = static_cast<std::uint8_t>(std::clamp(10 + p - 1, 10.0, 255.0));
            break;
        }
        case 650:
            special |= kMacroCall;
            break;
        case 800:
            m_st.motion = kNoMotion;
            m_st.inCycle = false;
            m_st.hasCycleZ = m_st.hasCycleR = false;
            break;
        case 930:
            m_st.feedMode = FeedMode::InverseTime;
            break;
        case 950:
            m_st.feedMode = FeedMode::PerRevolution;
            break;
        case 960:
        case 970:
            m_st.constantSurface = g == 960;
            break;
        case 900:
        case 940:
            if (g == 940 && !(m_st.lathe && IsSingleCycleBlock(b)))
                m_st.feedMode = FeedMode::PerMinute;
            if (m_st.lathe && IsSingleCycleBlock(b)) {
                special |= kLatheCycle;
                m_latheCode = g;
            } else if (g == 900) {
                m_st.incremental = false;
            }
            break;
        case 910:
            m_st.incremental = true;
            break;
        case 901:
            m_st.arcAbsolute = true;
            break;
        case 911:
            m_st.arcAbsolute = false;
            break;
        case 920:
            if (m_st.lathe && IsSingleCycleBlock(b)) {
                special |= kLatheCycle;
                m_latheCode = g;
            } else {
                special |= kSetPosition;
            }
            break;
        case 330: // spindle-synchronised motion: a thread's single cut
            m_st.motion = g;
            m_st.inCycle = false;
            break;
        case 320: // a lathe's thread cut (G33 elsewhere)
            if (m_st.lathe) {
                m_st.motion = 330;
                m_st.inCycle = false;
            } else {
                m_motion.Warn(line, WarningCode::UnsupportedCode, g);
            }
            break;
        case 331: // rigid tapping
        case 711:
        case 712:
        case 721:
        case 722: // LinuxCNC's roughing with and without pockets
            special |= kLatheCycle;
            m_latheCode = g;
            break;
        case 980:
            m_st.retractToR = false;
            break;
        case 990:
            m_st.retractToR = true;
            break;
        // Known, and without effect on the programmed path: exact stop, offsets' set-up, cutter
        // radius and length compensation (the path is the programmed one), path modes, feed
        // modes, spindle modes.
        case 520:
            special |= kLocalShift;
            break;
        case 680:
            if (m_st.lathe) { // a lathe's G68 is a double turret's mirror image
                special |= kAxesAreData;
                m_motion.Warn(line, WarningCode::UnsupportedCode, g);
            } else {
                special |= kRotation;
            }
            break;
        case 690:
            m_st.local.ClearRotation();
            break;
        case 100:
            special |= kAxesAreData | kOffsets;
            break;
        case 510:
        case 681:
            special |= kAxesAreData;
            m_motion.Warn(line, WarningCode::UnsupportedCode, g);
            break;
        case 500: // a lathe's G50 sets the position as G92 does; a mill's cancels scaling
            special |= m_st.lathe ? kSetPosition : 0;
            break;
        case 400:
        case 410:
        case 411:
        case 420:
        case 421:
            Compensation(b, g, line);
            break;
        case 90:
        case 430:
        case 440:
        case 490:
        case 610:
        case 611:
        case 640:
        case 150:
        case 1000:
            break;
        default:
            if ((m_st.lathe && g >= 700 && g <= 760 && g % 10 == 0) ||
                (g >= 700 && g <= 720 && g % 10 == 0 && (b.Has('P') || b.Has('Q')))) {
                // A lathe's G70-G76 are turning and threading cycles, one block each: their
                // path is the control's to work out from the contour they name, and their
                // U W words are parameters, not moves. G70-G72 naming a contour are turning
                // cycles on any machine.
                special |= kLatheCycle;
                m_latheCode = g;
            } else if (IsCycle(g)) {
                m_st.motion = g;
                special |= kCycleCode;
            } else {
                m_motion.Warn(line, WarningCode::UnsupportedCode, g);
            }
            break;
        }
    }
    if (m_st.frame != frameBefore && !m_st.origins.empty())
        FrameChanged(frameBefore, line);
}

void InterpreterCore::Moves(const Block& b, std::uint32_t line, int special) {
    if (special & kLatheCycle) {
        LatheCycle(b, line);
        return;
    }
    if (special & kOffsets)
        Offsets(b, line);
    if (special & kReference)
        Reference(b.HasG(301) ? 1 : 0);
    if (special & (kMacroCall | kAxesAreData | kReference))
        return; // G65's letters are its arguments; G10's are data
    if (special & kLocalShift) {
        LocalShift(b);
        return;
    }
    if (special & kRotation) {
        Rotation(b, line);
        return;
    }
    if (special & kHome) {
        const double* point = m_st.reference[b.HasG(300) ? 1 : 0];
        double home[3];
        for (int i = 0; i < 3; ++i)
            home[i] = point[i] - MachineOffset(i);
        m_motion.Home(m_st, AxisTarget(b, false), home, line);
        return;
    }
    if (special & kSetPosition) {
        // The named program coordinates become the position's: through G52 and G68 into the
        // path's frame, so that the moves after it keep their lengths. Without axis words
        // nothing moves (a lathe's G50 S.. limits the spindle speed).
        const Target t = ToWork(AxisTarget(b, true), 0);
        if (!t.given)
            return;
        for (int i = 0; i < 3; ++i)
            if (t.given >> i & 1)
                m_st.g92[i] += m_st.pos[i] - t.v[i];
        m_motion.SetPosition(m_st, t, line);
        return;
    }
    if (special & kDwell) {
        // The dwell comes first, then the block's motion. Without a P the dwell's time may be
        // its X (G4 X1.5): the axis words are then a motion only with a motion code beside.
        m_motion.Dwell(m_st, line, DwellSeconds(b));
        const bool motionCode = b.HasG(0) || b.HasG(10) || b.HasG(20) || b.HasG(30);
        if (!b.Has('P') && !motionCode)
            return;
    }
    Target t = AxisTarget(b, (special & kMachine) != 0);
    if (special & kMachine) {
        for (int i = 0; i < 3; ++i) // machine coordinates into the active frame's
            if (t.given >> i & 1)
                t.v[i] -= MachineOffset(i);
        m_motion.Linear(m_st, m_st.motion == 10 ? MoveKind::Feed : MoveKind::Rapid, t, line,
                        ToolPath::kMachineFrame);
        return;
    }
    if (IsCycle(m_st.motion)) {
        if (t.given || (special & kCycleCode))
            CycleBlock(b, line);
        return;
    }
    if (m_st.motion != 50 && t.given)
        m_st.splineContinues = false;
    switch (m_st.motion) {
    case 0:
        m_motion.Linear(m_st, MoveKind::Rapid, t, line, m_st.frame);
        break;
    case 10:
    case 330:
    case 382:
    case 383:
    case 384:
    case 385:
        m_motion.Linear(m_st, MoveKind::Feed, t, line, m_st.frame);
        break;
    case 50:
    case 51:
        Spline(b, t, line);
        break;
    case 52:
        NurbsPoint(b, t, line);
        break;
    case 900:
    case 920:
    case 940: // the single turning cycle in force, again to the block's X or Z
        if (t.given)
            SingleCycle(b, line, m_st.motion);
        break;
    case 20:
    case 30: {
        const bool hasOffsets = b.Has('I') || b.Has('J') || b.Has('K');
        if (!t.given && !hasOffsets && !b.Has('R') && !b.hasCr)
            return;
        double offsets[3];
        unsigned given = 0;
        int k = 0;
        for (char letter : {'I', 'J', 'K'}) {
            offsets[k] = b.Has(letter) ? b.Get(letter) * m_st.unit : 0.0;
            given |= b.Has(letter) ? 1u << k : 0u;
            ++k;
        }
        const bool hasRadius = b.Has('R') || b.hasCr;
        const double radius = (b.hasCr ? b.cr : b.Get('R')) * m_st.unit;
        if (m_st.local.rotated) {
            if (m_st.local.plane != m_st.plane) {
                // Turned out of its plane the arc is no longer one the path can hold.
                m_motion.Warn(line, WarningCode::UnsupportedCode, 680);
                m_motion.Linear(m_st, MoveKind::Break, t, line, m_st.frame);
                break;
            }
            if (m_st.arcAbsolute) { // I J K name the centre: a point of the program
                double program[3], work[3];
                m_st.local.ToProgram(m_st.pos, program);
                for (int i = 0; i < 3; ++i)
                    program[i] = given >> i & 1 ? offsets[i] : program[i];
                m_st.local.ToWork(program, work);
                std::copy(work, work + 3, offsets);
                given = m_st.local.MovedAxes(given);
            } else {
                m_st.local.DirectionToWork(offsets);
                given = m_st.local.MovedAxes(given);
            }
        } else if (m_st.arcAbsolute && m_st.local.active) {
            for (int i = 0; i < 3; ++i)
                offsets[i] += m_st.local.shift[i];
        }
        // P: full turns (P1 is the plain arc), LinuxCNC's way to cut a helix in one block.
        int turns = 1;
        if (b.Has('P')) {
            const double p = b.Get('P');
            if (p >= 1 && p <= kMaxArcTurns && p == std::floor(p)) {
                turns = static_cast<int>(p);
            } else {
                m_motion.Warn(line, WarningCode::UnsupportedWord, 'P');
                turns = p > kMaxArcTurns ? kMaxArcTurns : 1;
            }
        }
        m_motion.Arc(m_st, m_st.motion == 20, t, offsets, given, hasRadius, radius, line, turns);
        m_st.extraMoves += static_cast<std::uint64_t>(turns - 1);
        break;
    }
    default:
        if (t.given)
            m_motion.Warn(line, WarningCode::NoMotionMode);
        break;
    }
}

void InterpreterCore::LocalShift(const Block& b) {
    // G52 X.. Y.. Z..: the named axes' local zero, from the work offset's zero; G52 alone
    // cancels. The values are absolute in G91 too (they name a zero, not a move).
    static constexpr char kAxes[3] = {'X', 'Y', 'Z'};
    double shift[3];
    const bool any = b.HasAxis();
    for (int i = 0; i < 3; ++i) {
        const double scale = m_st.unit / (i == 0 && m_st.diameter ? 2.0 : 1.0);
        shift[i] = !any ? 0.0 : b.Has(kAxes[i]) ? b.Get(kAxes[i]) * scale : m_st.local.shift[i];
    }
    m_st.local.SetShift(shift);
}

void InterpreterCore::Rotation(const Block& b, std::uint32_t line) {
    // G68 a b R..: about the point (a, b) of the active plane's axes, in the shifted frame,
    // R degrees counter-clockwise; an axis not named takes the current position. Under G91 R
    // adds to the rotation in force, as the control does. A 3-D rotation (I J K) is not
    // followed.
    static constexpr char kAxes[3] = {'X', 'Y', 'Z'};
    int a, bb, n;
    Motion::PlaneAxes(m_st.plane, a, bb, n);
    if (b.Has('I') || b.Has('J') || b.Has('K')) {
        m_motion.Warn(line, WarningCode::UnsupportedCode, 680);
        return;
    }
    double centre[2];
    int k = 0;
    for (int i : {a, bb}) {
        const double scale = m_st.unit / (i == 0 && m_st.diameter ? 2.0 : 1.0);
        centre[k++] = b.Has(kAxes[i]) ? b.Get(kAxes[i]) * scale : m_st.pos[i] - m_st.local.shift[i];
        if (!b.Has(kAxes[i]) && !m_st.known[i])
            m_motion.Warn(line, WarningCode::UnknownStart);
    }
    double degrees = b.Get('R');
    if (!b.Has('R')) {
        // The angle then comes from a machine parameter: drawn without a rotation.
        m_motion.Warn(line, WarningCode::MachineSetting, 'R');
        degrees = 0;
    }
    if (m_st.incremental && m_st.local.rotated && m_st.local.plane == m_st.plane)
        degrees += std::atan2(m_st.local.sine, m_st.local.cosine) * 180.0 / std::numbers::pi;
    m_st.local.SetRotation(m_st.plane, centre[0], centre[1], degrees);
}

void InterpreterCore::CycleBlock(const Block& b, std::uint32_t line) {
    int a, bb, n;
    Motion::PlaneAxes(m_st.plane, a, bb, n);
    static constexpr char kAxes[3] = {'X', 'Y', 'Z'};
    if (!m_st.inCycle) {
        m_st.inCycle = true;
        m_st.cycleInitial = m_st.pos[n];
    }
    if (b.Has(kAxes[n])) {
        m_st.cycleZ = b.Get(kAxes[n]);
        m_st.hasCycleZ = true;
    }
    if (b.Has('R')) {
        m_st.cycleR = b.Get('R');
        m_st.hasCycleR = true;
    }
    if (b.Has('Q'))
        m_st.cycleQ = b.Get('Q');
    if (b.Has('P'))
        m_st.cycleP = b.Get('P');
    if (!m_st.hasCycleZ || !m_st.hasCycleR || !m_st.known[n]) {
        m_motion.Warn(line, WarningCode::CycleIncomplete);
        return;
    }
    CycleHole hole;
    hole.code = m_st.motion;
    // The levels on the drilling axis, shifted by G52 (a rotation turns the plane, not them).
    hole.rLevel = m_st.incremental ? m_st.cycleInitial + m_st.cycleR * m_st.unit
                                   : m_st.cycleR * m_st.unit + m_st.local.shift[n];
    hole.bottom = m_st.incremental ? hole.rLevel + m_st.cycleZ * m_st.unit
                                   : m_st.cycleZ * m_st.unit + m_st.local.shift[n];
    hole.peck = std::fabs(m_st.cycleQ) * m_st.unit;
    hole.dwell = m_st.cycleP;
    hole.dwellSeconds = DwellSeconds(m_st.cycleP);
    // Between pecks: the profile's, else LinuxCNC's 0.010 in; a Fanuc control's is a parameter,
    // drawn as 0.5 mm (or half the peck, when that is less).
    const double clearance = m_options.profile.peckClearance;
    hole.clearance = clearance > 0                                   ? clearance
                     : m_st.vars.Rules() == ParameterRules::LinuxCnc ? 0.254
                                                                     : std::min(0.5, hole.peck / 2);
    if (hole.code == 760 || hole.code == 870) {
        hole.shift = hole.peck; // Q: how far the boring bar leaves the wall
        hole.peck = 0;
        if (hole.shift > 0 && !m_st.warnedShiftSide) {
            // The side the bar moves to is a parameter of the machine: drawn towards -X of the
            // plane's first axis (-X under G17), said once for the program.
            m_st.warnedShiftSide = true;
            m_motion.Warn(line, WarningCode::MachineSetting, hole.code);
        }
    }
    const double repeats = b.Has('K') ? b.Get('K') : b.Has('L') ? b.Get('L') : 1;
    for (int r = 0; r < std::min(repeats, 100000.0); ++r) {
        // A hole's moves count towards the block limit, as G2/G3 P's turns do: a block of many
        // repeats or fine pecks is work like many blocks.
        const std::uint64_t used = m_st.blocks + m_st.extraMoves, limit = BlockLimit();
        if (used >= limit)
            break;
        // The limit alone bounds a hole's pecks: a fine peck over a deep hole is drilled to its
        // bottom, or the run ends at the limit with its warning, never a hole cut short in
        // silence.
        hole.maxPecks =
            static_cast<int>(std::min<std::uint64_t>((limit - used) / 2 + 1, INT32_MAX));
        // Each repeat from where the last hole left the tool (G91 steps on from it).
        Target at = AxisTarget(b, false);
        at.given &= 1u << a | 1u << bb;
        const std::size_t before = m_path.Size();
        m_motion.Cycle(m_st, hole, at, line);
        m_st.extraMoves += m_path.Size() - before;
        // The drilling axis stays at the retract level between holes; the initial level holds.
    }
}

void InterpreterCore::Call(const Block& b, std::uint32_t line, bool macro) {
    if (!b.Has('P')) {
        m_motion.Warn(line, WarningCode::UnknownLabel);
        return;
    }
    auto program = WholeNumber(b.Get('P'));
    std::int64_t repeats = b.Has('L') ? WholeNumber(b.Get('L')) : 1;
    if (!macro && !b.Has('L') && program > 9999) { // M98 P30010: three times O0010
        repeats = program / 10000;
        program %= 10000;
    }
    LinePlace place;
    if (!m_reader.FindProgram(program, place)) {
        SearchedToTheEnd();
        m_motion.Warn(line, WarningCode::UnknownLabel, static_cast<std::int32_t>(program));
        return;
    }
    if (m_st.calls.size() >= kMaxCallDepth) {
        m_motion.Warn(line, WarningCode::CallTooDeep);
        return;
    }
    if (repeats < 1)
        return;
    CallFrame f;
    f.returnOffset = m_st.offset;
    f.returnLine = m_st.line;
    f.repeatsLeft = static_cast<std::uint32_t>(std::min<std::int64_t>(repeats - 1, 1'000'000));
    f.macro = macro;
    JumpPast(place);
    f.bodyOffset = m_st.offset;
    f.bodyLine = m_st.line;
    m_st.calls.push_back(f);
    if (macro) {
        // G65's arguments: A B C I J K D E F H M Q R S T U V W X Y Z become #1 ... #26.
        static constexpr struct {
            char letter;
            int number;
        } kArgs[] = {{'A', 1},  {'B', 2},  {'C', 3},  {'I', 4},  {'J', 5},  {'K', 6},  {'D', 7},
                     {'E', 8},  {'F', 9},  {'H', 11}, {'M', 13}, {'Q', 17}, {'R', 18}, {'S', 19},
                     {'T', 20}, {'U', 21}, {'V', 22}, {'W', 23}, {'X', 24}, {'Y', 25}, {'Z', 26}};
        m_st.vars.PushFrame();
        for (const auto& arg : kArgs)
            if (b.Has(arg.letter))
                m_st.vars.Set(arg.number, b.Get(arg.letter));
    }
}

void InterpreterCore::Return(std::uint32_t line) {
    if (m_st.calls.empty()) {
        m_st.ended = true; // M99 in a main program: its end (a control would start it again)
        m_st.checks.programEnd = true;
        return;
    }
    CallFrame& f = m_st.calls.back();
    if (f.repeatsLeft > 0) {
        --f.repeatsLeft;
        JumpTo({f.bodyOffset, f.bodyLine});
        return;
    }
    if (f.macro)
        m_st.vars.PopFrame();
    const LinePlace back{f.returnOffset, f.returnLine};
    m_st.calls.pop_back();
    m_st.offset = back.offset;
    m_st.line = back.line;
}

double InterpreterCore::DwellSeconds(double p) const {
    return m_options.profile.dwellUnit == machine::DwellUnit::Milliseconds ? p / 1000 : p;
}

double InterpreterCore::DwellSeconds(const Block& b) const {
    if (b.Has('P'))
        return DwellSeconds(b.Get('P'));
    if (b.Has('X')) // G4 X, a lathe's G4 U: seconds whatever the unit of P
        return b.Get('X');
    if (m_st.lathe && b.Has('U'))
        return b.Get('U');
    return -1;
}

} // namespace vardel::toolpath
