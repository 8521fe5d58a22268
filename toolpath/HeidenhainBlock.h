// A Heidenhain plain-language line: its number, then L (straight), CC (circle centre), C (arc
// around CC), CR (arc of a radius), TOOL CALL, BEGIN PGM / END PGM; coordinates as X+10 or IX-5
// (incremental), DR+ / DR- the arc's sense, FMAX a rapid, M91 machine coordinates; RND and CHF
// round or cut the corner between two straight moves.
#pragma once

#include <cstdint>
#include <string_view>

namespace vardel::toolpath {

struct HeidenhainBlock {
    enum class Kind : std::uint8_t {
        Line,
        Centre,
        Arc,       // C
        RadiusArc, // CR
        ToolCall,
        Round,   // RND R..: the corner between the moves before and after becomes an arc
        Chamfer, // CHF ..: the corner is cut by a straight line, this far from it on each side
        Begin,
        End,
        Ignored,     // BLK FORM, TOOL DEF, a comment, an empty numbered line
        Unsupported, // CT, CYCL DEF, LBL, FN ...: `word` names it
    } kind = Kind::Ignored;
    double value[3] = {0, 0, 0};
    bool incremental[3] = {false, false, false};
    unsigned given = 0; // bit per axis
    double radius = 0;
    bool hasRadius = false;
    int sense = 0; // DR+: +1 (counter-clockwise), DR-: -1
    bool rapid = false;
    bool machine = false; // M91
    bool inches = false;  // BEGIN PGM ... INCH
    int tool = 0;
    int toolAxis = 2; // TOOL CALL's axis: 0 X, 1 Y, 2 Z
    char word = 0;
};

class HeidenhainParser {
public:
    // False when the line is not plain language (it does not begin with a number and a word of
    // the dialect).
    static bool Parse(std::string_view text, HeidenhainBlock& out);
};

} // namespace vardel::toolpath
