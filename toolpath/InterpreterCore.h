// The interpreter's working part behind Interpreter: the run loop in slices, checkpoints and
// edits, and the meaning of each block (modal words, motion, calls) in InterpreterCore.cpp;
// macro and o-word flow in InterpreterFlow.cpp; Heidenhain plain language in
// InterpreterPlain.cpp.
#pragma once

#include "toolpath/BlockParser.h"
#include "toolpath/CycleTime.h"
#include "toolpath/CutterCompensation.h"
#include "toolpath/HeidenhainBlock.h"
#include "toolpath/Interpreter.h"
#include "toolpath/LatheCycles.h"
#include "toolpath/MachineState.h"
#include "toolpath/Motion.h"
#include "toolpath/MoveRates.h"
#include "toolpath/ProgramChecks.h"
#include "toolpath/ProgramReader.h"
#include "toolpath/SinumerikFlow.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace vardel::toolpath {

class InterpreterCore {
public:
    InterpreterCore(NcSource& source, InterpreterOptions options);

    RunStatus Run(std::uint64_t blocks);
    bool Finished() const { return m_st.ended; }
    void Edited(std::size_t position, std::size_t removed, std::size_t inserted,
                std::int64_t linesAdded);
    void Restart();
    void SetOptions(const InterpreterOptions& options);
    const InterpreterOptions& Options() const { return m_options; }

    const ToolPath& Path() const { return m_path; }
    const ToolPath& Contour() const { return m_contour; }
    const SegmentedArray<Warning>& Warnings() const { return m_warnings; }
    const SegmentedArray<Hole>& Holes() const { return m_holes; }
    const CycleTime& Time() const { return m_time; }
    const MoveRates& Rates() const { return m_rates; }
    std::size_t Offset() const { return m_st.offset; }
    double MillimetresPerUnit() const { return m_st.unit; }
    std::uint64_t BlocksExecuted() const { return m_st.blocks; }
    std::size_t Checkpoints() const { return m_checkpoints.size(); }
    bool Lathe() const { return m_st.lathe; }
    bool Diameter() const { return m_st.diameter; }

private:
    struct Checkpoint {
        MachineState state;
        std::size_t moves = 0, warnings = 0, holes = 0, contour = 0;
        MoveRates::Mark rates;
    };
    Checkpoint Snapshot() const {
        return {m_st,           m_path.Size(),    m_warnings.size(),
                m_holes.size(), m_contour.Size(), m_rates.GetMark()};
    }
    static constexpr std::size_t kMaxCallDepth = 200;
    static constexpr int kMaxArcTurns = 1000; // G2/G3 P: more is taken as a typing error

    void Step();
    std::uint64_t BlockLimit() const;
    void ExecuteLine(std::string_view text, LinePlace here);
    void ExecuteBlock(const Block& b, std::uint32_t line);
    void ModalCodes(const Block& b, std::uint32_t line, int& special);
    // F, S and the spindle's M3/M4/M5 into the state (nothing of the path depends on them).
    void FeedAndSpindle(const Block& b, int special);
    void Moves(const Block& b, std::uint32_t line, int special);
    void CycleBlock(const Block& b, std::uint32_t line);
    // The block's X Y Z (U W on a lathe) in work coordinates; `absolute`: as written (G53, G92).
    Target AxisTarget(const Block& b, bool absolute) const;
    // Program coordinates of the given axes (those in `relative` counted from the position) to
    // work coordinates through the local shift and rotation.
    Target ToWork(Target t, unsigned relative) const;
    void LocalShift(const Block& b);
    void Rotation(const Block& b, std::uint32_t line);
    void BecomeLathe();
    // A lathe's turning cycles (and G33.1), in InterpreterLathe.cpp: the cycle named by
    // m_latheCode, the block's words its parameters.
    void LatheCycle(const Block& b, std::uint32_t line);
    void ContourCycle(const Block& b, std::uint32_t line, int g);
    void LinuxCncContourCycle(const Block& b, std::uint32_t line, int g);
    void PeckCycle(const Block& b, std::uint32_t line, int g);
    void ThreadCycle(const Block& b, std::uint32_t line);
    void LinuxCncThread(const Block& b, std::uint32_t line);
    void SingleCycle(const Block& b, std::uint32_t line, int g);
    void RigidTap(const Block& b, std::uint32_t line);
    // Whether `b` is one of G90/G92/G94's cycles on a lathe rather than their other meanings:
    // it names both an X (or U) and a Z (or W), no other motion nor another of the three, and
    // G92 its lead (F or E).
    bool IsSingleCycleBlock(const Block& b) const;
    // Runs the contour's blocks (Fanuc: N`first` to N`last`; LinuxCNC: o-word `first`'s body)
    // from the position, keeps their moves in `out` and leaves the state as it was; `after` is
    // the line after N`last`. False, with a warning, when the blocks are not there. N`first` is
    // looked for in the lines after the cycle first, then from the program's start; G70 takes
    // the contour its roughing cycle took.
    bool TraceProfile(std::int64_t first, std::int64_t last, bool linuxCnc, std::uint32_t line,
                      LatheProfile& out, LinePlace& after);
    bool FindContour(std::int64_t first, bool linuxCnc, LinePlace& place);
    // G71/G72's depth and retract: from the one-block form's D, the first block, or the machine.
    LatheCycles::Roughing RoughingOf(const Block& b, std::uint32_t line, int g, double allowX,
                                     double allowZ);
    void EmitLathe(const std::vector<LatheMove>& moves, std::uint32_t line);
    // The moves a turning cycle may still make: what the block limit leaves, at least one, so
    // that a cycle cut at the limit takes the run past it and the run ends with its warning.
    std::size_t CycleBudget() const;
    // A length word in the least input increments when written without a fraction (G76's P and
    // Q, G74/G75's P and Q): 0.001 mm, or 0.0001 inch under G20; as written otherwise.
    double Increment(double value) const;
    bool LatheStartKnown(std::uint32_t line);

    // Work offsets and shifts, in InterpreterOffsets.cpp. The active frame's zero in machine
    // coordinates (mm) along axis i: its G10 origin and G92's shift.
    double MachineOffset(int i) const;
    // G10 L2 / L20: a work offset's values, moving the position when it is the active one's;
    // G10 L1 / L10 / L11 P R: a tool's radius.
    void Offsets(const Block& b, std::uint32_t line);
    // G92.1, G92.2 cancel G92's shift (G92.2 keeps it for G92.3, which restores it).
    void ShiftCancel(int g, std::uint32_t line);
    // G28.1, G30.1: the position becomes the reference point G28 or G30 returns to.
    void Reference(int which); // 0: G28's, 1: G30's
    // G54 ... after G10 gave the frames different zeros: the position in the new frame's terms.
    void FrameChanged(std::uint8_t from, std::uint32_t line);
    // The profile's work offsets and retract level at the run's start.
    void TakeProfile();
    void UpdateDrawShift();
    // Moves the position by `delta` (mm) without motion, as a break in the path.
    void ShiftPosition(const double delta[3], std::uint32_t line);
    // Heidenhain plain language, in InterpreterPlain.cpp.
    void Heidenhain(const HeidenhainBlock& h, LinePlace here);
    // CALL LBL: a section repeat (REP, the label before the call) or a subprogram to LBL 0.
    void CallLabel(const HeidenhainBlock& h, LinePlace here);
    void JumpToLabel(const std::string& label, std::uint32_t line);
    // CYCL DEF 7 (datum shift), 9 (dwell), 10 (rotation); the others are warned about.
    void PlainCycle(const HeidenhainBlock& h, std::uint32_t line);
    // Plain language's drilling cycles (200, 203, 205) and hole patterns, in
    // InterpreterPlainCycles.cpp: the cycle defined, the pattern's points, and a call (CYCL
    // CALL, M99: one hole where the tool is; CYCL CALL PAT: one at each of the pattern's points).
    void DrillingDefined(const HeidenhainBlock& h);
    void PatternDefined(const HeidenhainBlock& h);
    // The pattern's points (main and minor axis, the surface's offset; program units) into
    // m_patternPoints, a POS element's missing or incremental axes resolved.
    void PatternPoints();
    void ToolDefined(const HeidenhainBlock& h);
    void PlainCycleCall(const HeidenhainBlock& h, std::uint32_t line);
    // One hole along the tool axis from where the tool is; `surfaceOffset`: a pattern point's Z
    // (mm) on top of Q203.
    void PlainHole(const HeidenhainCycles::Drilling& d, double surfaceOffset, std::uint32_t line);
    // A rapid or feed of the tool axis, or of the plane's two axes, to a point in program
    // coordinates (mm).
    void ProgramMove(MoveKind kind, unsigned axes, const double program[3], std::uint32_t line);
    // m_drillSteps along the drilling axis, at `base` + `direction` x each step's depth (program
    // coordinates, mm), the hole marked at steps[bottom]; the moves count towards the block limit.
    void DrillSteps(std::size_t bottom, double base, double direction, std::uint32_t line);
    // The steps a hole may still take within the block limit (0: none).
    std::size_t DrillBudget() const;
    // Sinumerik, in InterpreterSinumerik.cpp: a line's label, jumps (also under IF), MCALL and
    // the drilling cycles; true when the line was one of those (what follows a label runs as a
    // block). G70/G71/G700/G710 as units: true when `g` was one.
    bool SinumerikLine(std::string_view text, std::size_t p, LinePlace here);
    void SinumerikJump(SinumerikFlow::Jump kind, const std::string& target, LinePlace here);
    // IF cond GOTOx target, or a structured IF; MCALL [CYCLE8x(...)] and CYCLE8x(...).
    bool SinumerikIf(std::string_view text, std::size_t p, LinePlace here);
    bool SinumerikCycleLine(const std::string& word, std::string_view text, std::size_t p,
                            LinePlace here);
    // The structured flow: IF / ELSE / ENDIF, WHILE / ENDWHILE, FOR R.. = a TO b / ENDFOR,
    // REPEAT / UNTIL, LOOP / ENDLOOP; `rest` is the text after the keyword. True when `word` was
    // one of them.
    bool SinumerikStructure(const std::string& word, std::string_view rest, LinePlace here);
    void SinumerikFor(std::string_view rest, LinePlace here);
    void SinumerikLoopEnd(const std::string& word, std::string_view rest, LinePlace here);
    bool SinumerikCondition(std::string_view text, std::uint32_t line, double& value);
    // The innermost open loop when `opener` opened it (WHILE, FOR, REPEAT, LOOP), else null.
    LoopFrame* SinumerikLoop(std::string_view opener);
    void OpenSinumerikLoop(LoopFrame::Kind kind, std::string_view id, double remaining,
                           LinePlace here);
    // Past the line that closes the structure opened by `open` before `from` (ELSE or ENDIF for
    // IF, with `orElse`), skipping nested ones; false (with a warning) when there is none.
    bool SinumerikSkip(LinePlace from, std::string_view open, std::string_view close, bool orElse,
                       std::uint32_t line);
    void SinumerikCycle(const SinumerikCall& call, std::uint32_t line);
    bool SinumerikUnits(int g);
    // CT: an arc from the position to `target`, tangent to the last move.
    void TangentArc(const Target& target, std::uint32_t line);
    // Rounds or cuts the corner at the position between the last straight move and one to
    // `target`; false (with a warning) when it does not fit.
    bool Corner(const Target& target);
    // G40, G41, G42, G41.1, G42.1 (in InterpreterCompensation.cpp): the side and the radius,
    // from D, the program's G10 L1 or the machine's tool table.
    void Compensation(const Block& b, int g, std::uint32_t line);
    // G5, G5.1 (in InterpreterSplines.cpp): the curve to the block's end as short feed moves;
    // G5.2's control points, drawn by EndNurbs at G5.3 (or another motion, or the end).
    void Spline(const Block& b, const Target& t, std::uint32_t line);
    void NurbsPoint(const Block& b, const Target& t, std::uint32_t line);
    void EndNurbs();
    // Feed moves through `points` (the plane's two axes), each counted towards the block limit.
    void FeedThrough(const std::vector<SplinePoint>& points, double normalEnd, bool normalGiven,
                     std::uint32_t line);
    // How many moves a block may still add before the block limit.
    std::size_t MovesLeft() const;
    void Call(const Block& b, std::uint32_t line, bool macro);
    void Return(std::uint32_t line);

    // A dwell's P (or X, U) in seconds; negative when the block gives none.
    double DwellSeconds(const Block& b) const;
    double DwellSeconds(double p) const;

    // Fanuc macro B flow: IF, GOTO, WHILE ... DOn, ENDn. True when the line was one.
    bool FanucFlow(std::string_view text, std::size_t p, LinePlace here);
    // LinuxCNC o-words.
    void OWordFlow(std::string_view text, LinePlace here, const std::string& id,
                   const std::string& keyword, std::size_t after);
    // Skips to the line (of o-word `id`) whose keyword is one of `keywords`; to the line after it
    // when `past`. False (with a warning) when there is none.
    bool SkipTo(LinePlace from, const std::string& id,
                std::initializer_list<std::string_view> keywords, bool past, std::uint32_t line);
    // A search that found nothing read the whole program: an edit anywhere may change that.
    void SearchedToTheEnd() { m_st.maxReadEnd = std::max(m_st.maxReadEnd, m_reader.Size() + 1); }
    void JumpTo(LinePlace place);
    // A jump to block `number`, found at `first`: a second line with the number is reported
    // (its search reads the rest of the program, so only when the check is on).
    void CheckTargetUnique(std::int64_t number, LinePlace first, std::uint32_t line);
    void JumpPast(LinePlace place);
    bool Condition(std::string_view text, std::size_t& p, std::uint32_t line, double& value);

    InterpreterOptions m_options;
    ProgramReader m_reader;
    ToolPath m_path;
    SegmentedArray<Warning> m_warnings;
    SegmentedArray<Hole> m_holes;
    MoveRates m_rates;
    CycleTime m_time;
    Motion m_motion;
    ProgramChecks m_checks; // reads m_options.profile
    ToolPath m_contour;     // the programmed moves of compensated stretches
    CutterCompensation m_compensation;
    MachineState m_st;
    std::vector<Checkpoint> m_checkpoints;
    int m_latheCode = 0;                 // the turning cycle of the block in hand (G code x 10)
    std::vector<DrillStep> m_drillSteps; // scratch of the drilling cycles
    std::vector<PatternPoint> m_patternPoints; // scratch of CYCL CALL PAT
};

} // namespace vardel::toolpath
