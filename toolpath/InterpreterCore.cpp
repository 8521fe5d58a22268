#include "toolpath/InterpreterCore.h"

#include "toolpath/DialectDetector.h"
#include "toolpath/Expression.h"
#include "toolpath/LatheDetector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace vardel::toolpath {

namespace {
bool IsAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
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
    kLatheCycle = 2048, // a turning cycle (or G33.1): InterpreterCore::latheCode_
};
} // namespace

InterpreterCore::InterpreterCore(NcSource& source, InterpreterOptions options)
    : options_(options), reader_(source), motion_(path_, warnings_, holes_) {
    Restart();
}

void InterpreterCore::Restart() {
    st_ = MachineState{};
    if (options_.machine == InterpreterOptions::Machine::Lathe)
        BecomeLathe();
    st_.machineDecided = options_.machine != InterpreterOptions::Machine::Detect;
    if (options_.dialect == InterpreterOptions::Dialect::LinuxCnc)
        st_.vars.SetRules(ParameterRules::LinuxCnc);
    path_.Clear();
    warnings_.clear();
    holes_.clear();
    reader_.Forget();
    checkpoints_.clear();
    checkpoints_.push_back({st_, 0, 0, 0});
}

void InterpreterCore::Edited(std::size_t position, std::size_t, std::size_t, std::int64_t) {
    reader_.Forget();
    // The last checkpoint none of whose blocks reach the edit. maxReadEnd grows with blocks.
    auto it = std::upper_bound(
        checkpoints_.begin(), checkpoints_.end(), position,
        [](std::size_t pos, const Checkpoint& c) { return pos < c.state.maxReadEnd; });
    if (it == checkpoints_.begin()) {
        Restart();
        return;
    }
    --it;
    st_ = it->state;
    path_.Truncate(it->moves);
    warnings_.resize(it->warnings);
    holes_.resize(it->holes);
    checkpoints_.erase(std::next(it), checkpoints_.end());
}

void InterpreterCore::BecomeLathe() {
    st_.lathe = true;
    st_.plane = Plane::ZX;
    st_.diameter = true;
    st_.known[1] = true; // a lathe has no Y: the path lies in Y = 0
}

std::uint64_t InterpreterCore::BlockLimit() const {
    const std::uint64_t lines = std::max<std::uint64_t>(options_.programLines, st_.highestLine + 1);
    return std::max(options_.minBlockLimit, lines * options_.blocksPerLine);
}

RunStatus InterpreterCore::Run(std::uint64_t blocks) {
    if (!st_.machineDecided && blocks) {
        std::size_t scanned = 0;
        bool radius = false;
        if (LatheDetector::IsLatheProgram(reader_, scanned, radius)) {
            BecomeLathe();
            st_.diameter = !radius;
        }
        st_.machineDecided = true;
        st_.maxReadEnd = std::max(st_.maxReadEnd, scanned + 1);
    }
    if (!st_.dialectDecided && blocks) {
        std::size_t scanned = 0;
        if (options_.dialect == InterpreterOptions::Dialect::Detect &&
            DialectDetector::IsLinuxCncProgram(reader_, scanned))
            st_.vars.SetRules(ParameterRules::LinuxCnc);
        st_.dialectDecided = true;
        st_.maxReadEnd = std::max(st_.maxReadEnd, scanned + 1);
    }
    for (; blocks && !st_.ended; --blocks) {
        if (st_.offset >= reader_.Size()) {
            st_.ended = true;
            break;
        }
        Step();
        if (++st_.blocks + st_.extraMoves > BlockLimit() && !st_.ended) {
            motion_.Warn(st_.line, WarningCode::TooManyBlocks);
            st_.ended = true;
        }
        if (st_.blocks % options_.checkpointBlocks == 0 && !st_.ended) {
            // Inside a loop the checkpoints depend on the same bytes, and an edit goes back to
            // the last of those: it replaces the one before, so a long loop keeps one.
            if (checkpoints_.size() > 1 && checkpoints_.back().state.maxReadEnd == st_.maxReadEnd)
                checkpoints_.back() = {st_, path_.Size(), warnings_.size(), holes_.size()};
            else
                checkpoints_.push_back({st_, path_.Size(), warnings_.size(), holes_.size()});
        }
    }
    if (!st_.ended)
        return RunStatus::Running;
    path_.ShrinkToFit();
    return RunStatus::Finished;
}

void InterpreterCore::Step() {
    const LinePlace here{st_.offset, st_.line};
    const ProgramReader::Line l = reader_.Read(st_.offset);
    st_.maxReadEnd = std::max(st_.maxReadEnd, l.next + (l.newline ? 0 : 1));
    st_.offset = l.next;
    st_.line += l.newline;
    st_.highestLine = std::max(st_.highestLine, here.line);
    ExecuteLine(l.text, here);
}

void InterpreterCore::JumpTo(LinePlace place) {
    st_.maxReadEnd = std::max(st_.maxReadEnd, place.offset);
    st_.offset = place.offset;
    st_.line = place.line;
}

void InterpreterCore::JumpPast(LinePlace place) {
    JumpTo(place);
    const ProgramReader::Line l = reader_.Read(place.offset);
    st_.maxReadEnd = std::max(st_.maxReadEnd, l.next + (l.newline ? 0 : 1));
    st_.offset = l.next;
    st_.line += l.newline;
}

void InterpreterCore::ExecuteLine(std::string_view text, LinePlace here) {
    const std::size_t p = ProgramReader::BlockStart(text);
    if (p >= text.size())
        return;
    const char c = text[p];
    if (c == '%') {
        if (st_.begun)
            st_.ended = true;
        return;
    }
    st_.begun = true;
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
    if ((c >= '0' && c <= '9') || st_.plainLanguage || c == 'B' || c == 'b') {
        HeidenhainBlock h;
        if (HeidenhainParser::Parse(text, st_.plainLanguage, st_.vars, h)) {
            Heidenhain(h, here);
            return;
        }
    }
    if (IsAlpha(c) && p + 1 < text.size() && IsAlpha(text[p + 1]) && FanucFlow(text, p, here))
        return;
    Block b;
    BlockParser::Parse(text, p, st_.vars, b);
    ExecuteBlock(b, here.line);
}

Target InterpreterCore::AxisTarget(const Block& b, bool absolute) const {
    Target t;
    static constexpr char kAxes[3] = {'X', 'Y', 'Z'};
    static constexpr char kIncrementalAxes[3] = {'U', 'V', 'W'};
    const bool incremental = st_.incremental && !absolute;
    unsigned relative = 0;
    for (int i = 0; i < 3; ++i) {
        const double scale = st_.unit / (i == 0 && st_.diameter ? 2.0 : 1.0);
        if (b.Has(kAxes[i])) {
            t.v[i] = b.Get(kAxes[i]) * scale;
            t.given |= 1u << i;
            relative |= incremental ? 1u << i : 0u;
        } else if (st_.lathe && b.Has(kIncrementalAxes[i])) {
            t.v[i] = b.Get(kIncrementalAxes[i]) * scale;
            t.given |= 1u << i;
            relative |= 1u << i;
        }
    }
    // G53 and G92 name machine or new positions: neither shifted nor rotated.
    return absolute ? t : ToWork(t, relative);
}

Target InterpreterCore::ToWork(Target t, unsigned relative) const {
    if (!st_.local.active) { // the common case: program and work coordinates agree
        for (int i = 0; i < 3; ++i)
            if (relative >> i & 1)
                t.v[i] += st_.pos[i];
        return t;
    }
    double program[3], work[3];
    st_.local.ToProgram(st_.pos, program);
    for (int i = 0; i < 3; ++i)
        if (t.given >> i & 1)
            program[i] = relative >> i & 1 ? program[i] + t.v[i] : t.v[i];
    st_.local.ToWork(program, work);
    Target out;
    out.given = st_.local.MovedAxes(t.given);
    for (int i = 0; i < 3; ++i)
        out.v[i] = work[i];
    return out;
}

void InterpreterCore::ExecuteBlock(const Block& b, std::uint32_t line) {
    if (b.badExpression) {
        motion_.Warn(line, WarningCode::BadExpression);
        return;
    }
    if (b.badLetter)
        motion_.Warn(line, WarningCode::UnsupportedWord, b.badLetter);
    int special = 0;
    ModalCodes(b, line, special);
    const bool lathe = st_.lathe;
    for (char letter : {'A', 'B', 'C', 'E', 'U', 'V', 'W'}) {
        if (!b.Has(letter) || (lathe && (letter == 'U' || letter == 'W')) ||
            (special & kLatheCycle)) // a turning cycle's letters are its parameters
            continue;
        // A B C U V W name axes this view does not draw; a rotary move drawn as if it were not
        // there would be wrong in silence.
        if (!(letter == 'C' && b.hasCr))
            motion_.Warn(line, WarningCode::UnsupportedWord, letter);
    }
    if (b.Has('T')) {
        const auto t = static_cast<std::int32_t>(WholeNumber(b.Get('T')));
        if (lathe) // T0303: tool 3 with offset 3
            st_.tool = st_.nextTool = t >= 100 ? t / 100 : t;
        else
            st_.nextTool = t;
    }
    if (b.HasM(60))
        st_.tool = st_.nextTool;
    if (b.HasM(610) && b.Has('Q')) // M61 Qn: tool n is in the spindle, without a change
        st_.tool = st_.nextTool = static_cast<std::int32_t>(WholeNumber(b.Get('Q')));
    Moves(b, line, special);
    if (special & kMacroCall)
        Call(b, line, true);
    for (int i = 0; i < b.mCount; ++i) {
        switch (b.m[i]) {
        case 20:
        case 300:
            st_.ended = true;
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
}

void InterpreterCore::ModalCodes(const Block& b, std::uint32_t line, int& special) {
    const std::uint8_t frameBefore = st_.frame;
    for (int i = 0; i < b.gCount; ++i) {
        const int g = b.g[i];
        switch (g) {
        case 0:
        case 10:
        case 20:
        case 30:
            st_.motion = g;
            st_.inCycle = false;
            break;
        case 40:
            special |= kDwell;
            break;
        case 70:
            st_.diameter = true;
            break; // lathe diameter mode
        case 80:
            st_.diameter = false;
            break; // lathe radius mode
        case 170:
            st_.plane = Plane::XY;
            break;
        case 180:
            st_.plane = Plane::ZX;
            break;
        case 190:
            st_.plane = Plane::YZ;
            break;
        case 200:
            st_.unit = 25.4;
            break;
        case 210:
            st_.unit = 1.0;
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
            st_.frame = static_cast<std::uint8_t>((g - 540) / 10);
            break;
        case 591:
        case 592:
        case 593:
            st_.frame = static_cast<std::uint8_t>(7 + g - 591);
            break;
        case 541: {
            const double p = b.Has('P') ? b.Get('P') : 1;
            st_.frame = static_cast<std::uint8_t>(std::clamp(10 + p - 1, 10.0, 255.0));
            break;
        }
        case 650:
            special |= kMacroCall;
            break;
        case 800:
            st_.motion = kNoMotion;
            st_.inCycle = false;
            st_.hasCycleZ = st_.hasCycleR = false;
            break;
        case 900:
        case 940:
            if (st_.lathe && IsSingleCycleBlock(b)) {
                special |= kLatheCycle;
                latheCode_ = g;
            } else if (g == 900) {
                st_.incremental = false;
            }
            break;
        case 910:
            st_.incremental = true;
            break;
        case 901:
            st_.arcAbsolute = true;
            break;
        case 911:
            st_.arcAbsolute = false;
            break;
        case 920:
            if (st_.lathe && IsSingleCycleBlock(b)) {
                special |= kLatheCycle;
                latheCode_ = g;
            } else {
                special |= kSetPosition;
            }
            break;
        case 330: // spindle-synchronised motion: a thread's single cut
            st_.motion = g;
            st_.inCycle = false;
            break;
        case 320: // a lathe's thread cut (G33 elsewhere)
            if (st_.lathe) {
                st_.motion = 330;
                st_.inCycle = false;
            } else {
                motion_.Warn(line, WarningCode::UnsupportedCode, g);
            }
            break;
        case 331: // rigid tapping
        case 711:
        case 712:
        case 721:
        case 722: // LinuxCNC's roughing with and without pockets
            special |= kLatheCycle;
            latheCode_ = g;
            break;
        case 980:
            st_.retractToR = false;
            break;
        case 990:
            st_.retractToR = true;
            break;
        // Known, and without effect on the programmed path: exact stop, offsets' set-up, cutter
        // radius and length compensation (the path is the programmed one), path modes, feed
        // modes, spindle modes.
        case 520:
            special |= kLocalShift;
            break;
        case 680:
            if (st_.lathe) { // a lathe's G68 is a double turret's mirror image
                special |= kAxesAreData;
                motion_.Warn(line, WarningCode::UnsupportedCode, g);
            } else {
                special |= kRotation;
            }
            break;
        case 690:
            st_.local.ClearRotation();
            break;
        case 100:
            special |= kAxesAreData | kOffsets;
            break;
        case 510:
        case 681:
            special |= kAxesAreData;
            motion_.Warn(line, WarningCode::UnsupportedCode, g);
            break;
        case 500: // a lathe's G50 sets the position as G92 does; a mill's cancels scaling
            special |= st_.lathe ? kSetPosition : 0;
            break;
        case 90:
        case 400:
        case 410:
        case 420:
        case 430:
        case 440:
        case 490:
        case 610:
        case 611:
        case 640:
        case 930:
        case 950:
        case 960:
        case 970:
        case 150:
        case 1000:
            break;
        default:
            if ((st_.lathe && g >= 700 && g <= 760 && g % 10 == 0) ||
                (g >= 700 && g <= 720 && g % 10 == 0 && (b.Has('P') || b.Has('Q')))) {
                // A lathe's G70-G76 are turning and threading cycles, one block each: their
                // path is the control's to work out from the contour they name, and their
                // U W words are parameters, not moves. G70-G72 naming a contour are turning
                // cycles on any machine.
                special |= kLatheCycle;
                latheCode_ = g;
            } else if (IsCycle(g)) {
                st_.motion = g;
                special |= kCycleCode;
            } else {
                motion_.Warn(line, WarningCode::UnsupportedCode, g);
            }
            break;
        }
    }
    if (st_.frame != frameBefore && !st_.origins.empty())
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
        const double* point = st_.reference[b.HasG(300) ? 1 : 0];
        double home[3];
        for (int i = 0; i < 3; ++i)
            home[i] = point[i] - MachineOffset(i);
        motion_.Home(st_, AxisTarget(b, false), home, line);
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
                st_.g92[i] += st_.pos[i] - t.v[i];
        motion_.SetPosition(st_, t, line);
        return;
    }
    if (special & kDwell) {
        // The dwell comes first, then the block's motion. Without a P the dwell's time may be
        // its X (G4 X1.5): the axis words are then a motion only with a motion code beside.
        motion_.Dwell(st_, line);
        const bool motionCode = b.HasG(0) || b.HasG(10) || b.HasG(20) || b.HasG(30);
        if (!b.Has('P') && !motionCode)
            return;
    }
    Target t = AxisTarget(b, (special & kMachine) != 0);
    if (special & kMachine) {
        for (int i = 0; i < 3; ++i) // machine coordinates into the active frame's
            if (t.given >> i & 1)
                t.v[i] -= MachineOffset(i);
        motion_.Linear(st_, st_.motion == 10 ? MoveKind::Feed : MoveKind::Rapid, t, line,
                       ToolPath::kMachineFrame);
        return;
    }
    if (IsCycle(st_.motion)) {
        if (t.given || (special & kCycleCode))
            CycleBlock(b, line);
        return;
    }
    switch (st_.motion) {
    case 0:
        motion_.Linear(st_, MoveKind::Rapid, t, line, st_.frame);
        break;
    case 10:
    case 330:
        motion_.Linear(st_, MoveKind::Feed, t, line, st_.frame);
        break;
    case 900:
    case 920:
    case 940: // the single turning cycle in force, again to the block's X or Z
        if (t.given)
            SingleCycle(b, line, st_.motion);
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
            offsets[k] = b.Has(letter) ? b.Get(letter) * st_.unit : 0.0;
            given |= b.Has(letter) ? 1u << k : 0u;
            ++k;
        }
        const bool hasRadius = b.Has('R') || b.hasCr;
        const double radius = (b.hasCr ? b.cr : b.Get('R')) * st_.unit;
        if (st_.local.rotated) {
            if (st_.local.plane != st_.plane) {
                // Turned out of its plane the arc is no longer one the path can hold.
                motion_.Warn(line, WarningCode::UnsupportedCode, 680);
                motion_.Linear(st_, MoveKind::Break, t, line, st_.frame);
                break;
            }
            if (st_.arcAbsolute) { // I J K name the centre: a point of the program
                double program[3], work[3];
                st_.local.ToProgram(st_.pos, program);
                for (int i = 0; i < 3; ++i)
                    program[i] = given >> i & 1 ? offsets[i] : program[i];
                st_.local.ToWork(program, work);
                std::copy(work, work + 3, offsets);
                given = st_.local.MovedAxes(given);
            } else {
                st_.local.DirectionToWork(offsets);
                given = st_.local.MovedAxes(given);
            }
        } else if (st_.arcAbsolute && st_.local.active) {
            for (int i = 0; i < 3; ++i)
                offsets[i] += st_.local.shift[i];
        }
        // P: full turns (P1 is the plain arc), LinuxCNC's way to cut a helix in one block.
        int turns = 1;
        if (b.Has('P')) {
            const double p = b.Get('P');
            if (p >= 1 && p <= kMaxArcTurns && p == std::floor(p)) {
                turns = static_cast<int>(p);
            } else {
                motion_.Warn(line, WarningCode::UnsupportedWord, 'P');
                turns = p > kMaxArcTurns ? kMaxArcTurns : 1;
            }
        }
        motion_.Arc(st_, st_.motion == 20, t, offsets, given, hasRadius, radius, line, turns);
        st_.extraMoves += static_cast<std::uint64_t>(turns - 1);
        break;
    }
    default:
        if (t.given)
            motion_.Warn(line, WarningCode::NoMotionMode);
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
        const double scale = st_.unit / (i == 0 && st_.diameter ? 2.0 : 1.0);
        shift[i] = !any ? 0.0 : b.Has(kAxes[i]) ? b.Get(kAxes[i]) * scale : st_.local.shift[i];
    }
    st_.local.SetShift(shift);
}

void InterpreterCore::Rotation(const Block& b, std::uint32_t line) {
    // G68 a b R..: about the point (a, b) of the active plane's axes, in the shifted frame,
    // R degrees counter-clockwise; an axis not named takes the current position. Under G91 R
    // adds to the rotation in force, as the control does. A 3-D rotation (I J K) is not
    // followed.
    static constexpr char kAxes[3] = {'X', 'Y', 'Z'};
    int a, bb, n;
    Motion::PlaneAxes(st_.plane, a, bb, n);
    if (b.Has('I') || b.Has('J') || b.Has('K')) {
        motion_.Warn(line, WarningCode::UnsupportedCode, 680);
        return;
    }
    double centre[2];
    int k = 0;
    for (int i : {a, bb}) {
        const double scale = st_.unit / (i == 0 && st_.diameter ? 2.0 : 1.0);
        centre[k++] = b.Has(kAxes[i]) ? b.Get(kAxes[i]) * scale : st_.pos[i] - st_.local.shift[i];
        if (!b.Has(kAxes[i]) && !st_.known[i])
            motion_.Warn(line, WarningCode::UnknownStart);
    }
    double degrees = b.Get('R');
    if (!b.Has('R')) {
        // The angle then comes from a machine parameter: drawn without a rotation.
        motion_.Warn(line, WarningCode::MachineSetting, 'R');
        degrees = 0;
    }
    if (st_.incremental && st_.local.rotated && st_.local.plane == st_.plane)
        degrees += std::atan2(st_.local.sine, st_.local.cosine) * 180.0 / std::numbers::pi;
    st_.local.SetRotation(st_.plane, centre[0], centre[1], degrees);
}

void InterpreterCore::CycleBlock(const Block& b, std::uint32_t line) {
    int a, bb, n;
    Motion::PlaneAxes(st_.plane, a, bb, n);
    static constexpr char kAxes[3] = {'X', 'Y', 'Z'};
    if (!st_.inCycle) {
        st_.inCycle = true;
        st_.cycleInitial = st_.pos[n];
    }
    if (b.Has(kAxes[n])) {
        st_.cycleZ = b.Get(kAxes[n]);
        st_.hasCycleZ = true;
    }
    if (b.Has('R')) {
        st_.cycleR = b.Get('R');
        st_.hasCycleR = true;
    }
    if (b.Has('Q'))
        st_.cycleQ = b.Get('Q');
    if (b.Has('P'))
        st_.cycleP = b.Get('P');
    if (!st_.hasCycleZ || !st_.hasCycleR || !st_.known[n]) {
        motion_.Warn(line, WarningCode::CycleIncomplete);
        return;
    }
    CycleHole hole;
    hole.code = st_.motion;
    // The levels on the drilling axis, shifted by G52 (a rotation turns the plane, not them).
    hole.rLevel = st_.incremental ? st_.cycleInitial + st_.cycleR * st_.unit
                                  : st_.cycleR * st_.unit + st_.local.shift[n];
    hole.bottom = st_.incremental ? hole.rLevel + st_.cycleZ * st_.unit
                                  : st_.cycleZ * st_.unit + st_.local.shift[n];
    hole.peck = std::fabs(st_.cycleQ) * st_.unit;
    hole.dwell = st_.cycleP;
    // Between pecks: LinuxCNC's 0.010 in; a Fanuc control's is a parameter, drawn as 0.5 mm
    // (or half the peck, when that is less).
    hole.clearance =
        st_.vars.Rules() == ParameterRules::LinuxCnc ? 0.254 : std::min(0.5, hole.peck / 2);
    if (hole.code == 760 || hole.code == 870) {
        hole.shift = hole.peck; // Q: how far the boring bar leaves the wall
        hole.peck = 0;
        if (hole.shift > 0 && !st_.warnedShiftSide) {
            // The side the bar moves to is a parameter of the machine: drawn towards -X of the
            // plane's first axis (-X under G17), said once for the program.
            st_.warnedShiftSide = true;
            motion_.Warn(line, WarningCode::MachineSetting, hole.code);
        }
    }
    const double repeats = b.Has('K') ? b.Get('K') : b.Has('L') ? b.Get('L') : 1;
    for (int r = 0; r < std::min(repeats, 100000.0); ++r) {
        // A hole's moves count towards the block limit, as G2/G3 P's turns do: a block of many
        // repeats or fine pecks is work like many blocks.
        const std::uint64_t used = st_.blocks + st_.extraMoves, limit = BlockLimit();
        if (used >= limit)
            break;
        hole.maxPecks = static_cast<int>(std::min<std::uint64_t>((limit - used) / 2 + 1, 100000));
        // Each repeat from where the last hole left the tool (G91 steps on from it).
        Target at = AxisTarget(b, false);
        at.given &= 1u << a | 1u << bb;
        const std::size_t before = path_.Size();
        motion_.Cycle(st_, hole, at, line);
        st_.extraMoves += path_.Size() - before;
        // The drilling axis stays at the retract level between holes; the initial level holds.
    }
}

void InterpreterCore::Call(const Block& b, std::uint32_t line, bool macro) {
    if (!b.Has('P')) {
        motion_.Warn(line, WarningCode::UnknownLabel);
        return;
    }
    auto program = WholeNumber(b.Get('P'));
    std::int64_t repeats = b.Has('L') ? WholeNumber(b.Get('L')) : 1;
    if (!macro && !b.Has('L') && program > 9999) { // M98 P30010: three times O0010
        repeats = program / 10000;
        program %= 10000;
    }
    LinePlace place;
    if (!reader_.FindProgram(program, place)) {
        SearchedToTheEnd();
        motion_.Warn(line, WarningCode::UnknownLabel, static_cast<std::int32_t>(program));
        return;
    }
    if (st_.calls.size() >= kMaxCallDepth) {
        motion_.Warn(line, WarningCode::CallTooDeep);
        return;
    }
    if (repeats < 1)
        return;
    CallFrame f;
    f.returnOffset = st_.offset;
    f.returnLine = st_.line;
    f.repeatsLeft = static_cast<std::uint32_t>(std::min<std::int64_t>(repeats - 1, 1'000'000));
    f.macro = macro;
    JumpPast(place);
    f.bodyOffset = st_.offset;
    f.bodyLine = st_.line;
    st_.calls.push_back(f);
    if (macro) {
        // G65's arguments: A B C I J K D E F H M Q R S T U V W X Y Z become #1 ... #26.
        static constexpr struct {
            char letter;
            int number;
        } kArgs[] = {{'A', 1},  {'B', 2},  {'C', 3},  {'I', 4},  {'J', 5},  {'K', 6},  {'D', 7},
                     {'E', 8},  {'F', 9},  {'H', 11}, {'M', 13}, {'Q', 17}, {'R', 18}, {'S', 19},
                     {'T', 20}, {'U', 21}, {'V', 22}, {'W', 23}, {'X', 24}, {'Y', 25}, {'Z', 26}};
        st_.vars.PushFrame();
        for (const auto& arg : kArgs)
            if (b.Has(arg.letter))
                st_.vars.Set(arg.number, b.Get(arg.letter));
    }
}

void InterpreterCore::Return(std::uint32_t line) {
    if (st_.calls.empty()) {
        st_.ended = true; // M99 in a main program: its end (a control would start it again)
        return;
    }
    CallFrame& f = st_.calls.back();
    if (f.repeatsLeft > 0) {
        --f.repeatsLeft;
        JumpTo({f.bodyOffset, f.bodyLine});
        return;
    }
    if (f.macro)
        st_.vars.PopFrame();
    const LinePlace back{f.returnOffset, f.returnLine};
    st_.calls.pop_back();
    st_.offset = back.offset;
    st_.line = back.line;
}

} // namespace vardel::toolpath
