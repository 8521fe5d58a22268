// A Heidenhain plain-language line: an optional block number, then L (straight), CC (circle
// centre), C (arc around CC), CR (arc of a radius), CT (arc tangent to the move before), RND and
// CHF (round or cut the corner between two straight moves), TOOL CALL, BEGIN PGM / END PGM, LBL
// (a label; LBL 0 ends a subprogram), CALL LBL n [REP k], FN 0: to FN 4: (a Q parameter set to a
// value, a sum, a difference, a product, a quotient), FN 9: to FN 12: (IF a EQU/NE/GT/LT b GOTO
// LBL n), Qn = formula, CYCL DEF, CYCL CALL [PAT] (and M99 on any block), PATTERN DEF with its
// elements (on its line or the lines after it), and TOOL DEF's radius. Coordinates are written X+10
// or IX-5 (incremental), and any value may be a Q parameter (X+Q1, IY-Q2); DR+ / DR- give an arc's
// sense, FMAX a rapid, M91 machine coordinates, M2 / M30 the program's end.
#pragma once

#include "toolpath/HeidenhainCycles.h"
#include "toolpath/Variables.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vardel::toolpath {

struct HeidenhainBlock {
    enum class Kind : std::uint8_t {
        Line,
        Centre,
        Arc,        // C
        RadiusArc,  // CR
        TangentArc, // CT
        ToolCall,
        Round,   // RND R..: the corner between the moves before and after becomes an arc
        Chamfer, // CHF ..: the corner is cut by a straight line, this far from it on each side
        Begin,
        End,
        Label,       // LBL `label`
        CallLabel,   // CALL LBL `label` REP `repeats`
        Parameter,   // Q`parameter` = `radius` (FN 0-4, or a formula)
        Jump,        // FN 9-12: to LBL `label` when `taken`
        Cycle,       // CYCL DEF `cycle`.`cycleStep`: the cycle's words in value/radius/angle,
                     // and Q parameters written on its line in `cycleParameters`
        CycleCall,   // CYCL CALL; `patternCall`: CYCL CALL PAT
        Pattern,     // PATTERN DEF (`patternStart`) or a line of its elements: `pattern`
        ToolDef,     // TOOL DEF `tool` R `radius`
        Ignored,     // BLK FORM, TOOL DEF, a comment, an empty numbered line, FN 15 PRINT
        Unsupported, // CYCL CALL, FN 18 ...: `word` names it
    } kind = Kind::Ignored;
    double value[3] = {0, 0, 0};
    bool incremental[3] = {false, false, false};
    unsigned given = 0; // bit per axis
    double radius = 0;
    bool hasRadius = false;
    int sense = 0; // DR+: +1 (counter-clockwise), DR-: -1
    bool rapid = false;
    bool machine = false;    // M91
    bool programEnd = false; // M2, M30
    bool inches = false;     // BEGIN PGM ... INCH
    bool badValue = false;   // a value or formula that does not evaluate
    int tool = 0;
    int toolAxis = 2;         // TOOL CALL's axis: 0 X, 1 Y, 2 Z
    std::string label;        // LBL, CALL LBL, FN 9-12: the label's number or name
    std::int64_t repeats = 0; // CALL LBL's REP
    bool taken = false;       // FN 9-12: the condition holds
    int parameter = 0;        // Q number of an assignment
    int cycle = 0, cycleStep = 0;
    double angle = 0; // CYCL DEF 10: ROT
    bool hasAngle = false, incrementalAngle = false;
    char word = 0;
    bool cycleCall = false;   // M99: the cycle defined last, where the block leaves the tool
    bool patternCall = false; // CYCL CALL PAT
    bool patternStart = false;
    std::vector<PatternShape> pattern;
    std::vector<std::pair<int, double>> cycleParameters; // Q number, value
};

class HeidenhainParser {
public:
    // False when the line is not plain language: it does not begin with a number and a word of
    // the dialect, nor (when `unnumbered`, after a BEGIN PGM) with such a word. BEGIN PGM itself
    // is recognised without a number. Q parameters are read from `vars`.
    static bool Parse(std::string_view text, bool unnumbered, const Variables& vars,
                      HeidenhainBlock& out);
    // The label a "[n] LBL label" line sets (its number as written, or a quoted name).
    static bool LabelOf(std::string_view text, std::string& label);
    // The variable that holds Q parameter n (global, shared with formulas).
    static std::string ParameterName(int n) { return "_q" + std::to_string(n); }
};

} // namespace vardel::toolpath
