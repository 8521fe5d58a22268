#include "toolpath/HeidenhainBlock.h"

#include "toolpath/BlockParser.h"
#include "toolpath/Expression.h"

#include <cctype>
#include <cmath>
#include <string>

namespace vardel::toolpath {

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::string Word(std::string_view t, std::size_t& p) {
    p = BlockParser::SkipBlank(t, p);
    std::string w;
    while (p < t.size() && IsAlpha(t[p]))
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(t[p++])));
    return w;
}

// The text up to a ';' comment.
std::string_view Statement(std::string_view t, std::size_t p) {
    const std::size_t end = t.find(';', p);
    return t.substr(p, end == std::string_view::npos ? t.size() - p : end - p);
}

// Q parameter n at t[p] ("Q12"); moves p past it.
bool Parameter(std::string_view t, std::size_t& p, int& n) {
    if (p + 1 >= t.size() || (t[p] != 'Q' && t[p] != 'q') || !IsDigit(t[p + 1]))
        return false;
    std::size_t q = p + 1;
    long long v = 0;
    while (q < t.size() && IsDigit(t[q]) && v < 100000)
        v = v * 10 + (t[q++] - '0');
    if (q < t.size() && IsDigit(t[q]))
        return false;
    n = static_cast<int>(v);
    p = q;
    return true;
}

// A value: a number (+10, -2.5, 3) or a Q parameter with a sign (+Q1, -Q2, Q3).
bool Value(std::string_view t, std::size_t& p, const Variables& vars, double& v) {
    std::size_t q = BlockParser::SkipBlank(t, p);
    if (BlockParser::Number(t, q, v)) {
        p = q;
        return true;
    }
    double sign = 1;
    if (q < t.size() && (t[q] == '+' || t[q] == '-'))
        sign = t[q++] == '-' ? -1 : 1;
    int n;
    if (!Parameter(t, q, n))
        return false;
    v = sign * Expression::Number(vars.GetNamed(HeidenhainParser::ParameterName(n)));
    p = q;
    return true;
}

// A label after LBL: a number as written ("1", "0") or a quoted name.
bool Label(std::string_view t, std::size_t& p, std::string& label) {
    p = BlockParser::SkipBlank(t, p);
    label.clear();
    if (p < t.size() && (t[p] == '"' || t[p] == '\'')) {
        const char quote = t[p];
        const std::size_t close = t.find(quote, p + 1);
        if (close == std::string_view::npos)
            return false;
        label.assign(t.substr(p, close + 1 - p));
        p = close + 1;
        return true;
    }
    while (p < t.size() && IsDigit(t[p]))
        label += t[p++];
    // "01" and "1" are one label
    while (label.size() > 1 && label[0] == '0')
        label.erase(0, 1);
    return !label.empty();
}

// The words after the keyword: coordinates, R, DR, F/FMAX, M.
void Words(std::string_view t, std::size_t p, const Variables& vars, HeidenhainBlock& out) {
    for (;;) {
        p = BlockParser::SkipBlank(t, p);
        if (p >= t.size() || t[p] == ';' || t[p] == '*')
            return;
        const std::size_t start = p;
        const std::string w = Word(t, p);
        if (w.empty()) {
            ++p;
            continue;
        }
        double v = 0;
        const bool hasValue = Value(t, p, vars, v);
        int axis = -1;
        bool incremental = false;
        if (w.size() == 1 && w[0] >= 'X' && w[0] <= 'Z')
            axis = w[0] - 'X';
        else if (w.size() == 2 && w[0] == 'I' && w[1] >= 'X' && w[1] <= 'Z')
            axis = w[1] - 'X', incremental = true;
        if (axis >= 0 && hasValue) {
            out.value[axis] = v;
            out.incremental[axis] = incremental;
            out.given |= 1u << axis;
        } else if (axis >= 0) {
            out.badValue = true;
        } else if (w == "R" && hasValue) {
            out.radius = v;
            out.hasRadius = true;
        } else if (w == "DR") {
            // DR+ / DR-: the sign alone, read here as no number
            const std::size_t s = BlockParser::SkipBlank(t, start + 2);
            if (s < t.size())
                out.sense = t[s] == '-' ? -1 : 1;
            p = s + 1;
        } else if (w == "FMAX" || (w == "F" && !hasValue && Word(t, p) == "MAX")) {
            out.rapid = true;
        } else if (w == "M" && hasValue) {
            out.machine = out.machine || v == 91;
            out.programEnd = out.programEnd || v == 2 || v == 30;
            out.cycleCall = out.cycleCall || v == 99;
        }
        // RL RR R0 (radius compensation), F and the rest change no path here.
    }
}

// FN 0: to FN 4: Qn = a [op b]; FN 9: to FN 12: IF a op b GOTO LBL n.
void Function(std::string_view t, std::size_t p, const Variables& vars, HeidenhainBlock& out) {
    p = BlockParser::SkipBlank(t, p);
    double fn;
    if (!BlockParser::Number(t, p, fn)) {
        out.kind = HeidenhainBlock::Kind::Unsupported;
        out.word = 'F';
        return;
    }
    p = BlockParser::SkipBlank(t, p);
    if (p < t.size() && t[p] == ':')
        ++p;
    const int n = static_cast<int>(fn);
    if (n == 15 || n == 16) { // PRINT, F-PRINT: nothing for the path
        out.kind = HeidenhainBlock::Kind::Ignored;
        return;
    }
    if (n >= 9 && n <= 12) {
        out.kind = HeidenhainBlock::Kind::Jump;
        double a, b;
        if (Word(t, p) != "IF" || !Value(t, p, vars, a) || Word(t, p).empty() ||
            !Value(t, p, vars, b) || Word(t, p) != "GOTO" || Word(t, p) != "LBL" ||
            !Label(t, p, out.label)) {
            out.badValue = true;
            return;
        }
        out.taken = n == 9 ? a == b : n == 10 ? a != b : n == 11 ? a > b : a < b;
        return;
    }
    if (n < 0 || n > 4) {
        out.kind = HeidenhainBlock::Kind::Unsupported;
        out.word = 'F';
        return;
    }
    out.kind = HeidenhainBlock::Kind::Parameter;
    p = BlockParser::SkipBlank(t, p);
    double a = 0, b = 0;
    if (!Parameter(t, p, out.parameter) || (p = BlockParser::SkipBlank(t, p)) >= t.size() ||
        t[p] != '=' || !Value(t, ++p, vars, a)) {
        out.badValue = true;
        return;
    }
    if (n == 0) {
        out.radius = a;
        return;
    }
    p = BlockParser::SkipBlank(t, p);
    std::string op;
    if (p < t.size() && (t[p] == '+' || t[p] == '-' || t[p] == '*' || t[p] == '/'))
        op = t[p++];
    else
        op = Word(t, p); // DIV
    if (op.empty() || !Value(t, p, vars, b)) {
        out.badValue = true;
        return;
    }
    switch (n) {
    case 1:
        out.radius = a + b;
        break;
    case 2:
        out.radius = a - b;
        break;
    case 3:
        out.radius = a * b;
        break;
    default:
        if (b == 0) // the control stops with an error: the parameter is left as it was
            out.badValue = true;
        out.radius = b != 0 ? a / b : 0;
        break;
    }
}

std::size_t SkipSpaces(std::string_view t, std::size_t p) {
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t' || t[p] == '~'))
        ++p;
    return p;
}

bool ShapeKind(const std::string& name, PatternShape::Kind& kind) {
    using Kind = PatternShape::Kind;
    static constexpr struct {
        const char* name;
        Kind kind;
    } kNames[] = {{"POS", Kind::Position}, {"ROW", Kind::Row},
                  {"PAT", Kind::Grid},     {"FRAME", Kind::Frame},
                  {"CIRC", Kind::Circle},  {"PITCHCIRC", Kind::PitchCircle}};
    for (const auto& n : kNames)
        if (name == n.name) {
            kind = n.kind;
            return true;
        }
    return false;
}

// One element's words inside its parentheses.
bool ShapeWords(std::string_view body, const Variables& vars, PatternShape& s) {
    using Kind = PatternShape::Kind;
    s.at.given = 0;
    for (std::size_t p = 0;;) {
        p = BlockParser::SkipBlank(body, p);
        if (p >= body.size())
            break;
        const std::string w = Word(body, p);
        double v;
        if (w.empty() || !Value(body, p, vars, v))
            return false;
        const bool incremental = w.size() == 2 && w[0] == 'I';
        const std::string_view axis = incremental ? std::string_view(w).substr(1) : w;
        if (axis.size() == 1 && axis[0] >= 'X' && axis[0] <= 'Z') {
            const int i = axis[0] - 'X';
            s.at.v[i] = v;
            s.at.given |= 1u << i;
            s.at.incremental |= incremental ? 1u << i : 0u;
        } else if (w == "D") {
            s.spacing = v;
        } else if (w == "DX") {
            s.spacingX = v;
        } else if (w == "DY") {
            s.spacingY = v;
        } else if (w == "NUM" || w == "NUMX" || w == "NUMY") {
            (w == "NUM" ? s.count : w == "NUMX" ? s.countX : s.countY) = WholeNumber(v);
        } else if (w == "ROT") {
            s.rotation = v;
        } else if (w == "ROTX") {
            s.rotationX = v;
        } else if (w == "ROTY") {
            s.rotationY = v;
        } else if (w == "START") {
            s.start = v;
        } else if (w == "STEP") {
            s.step = v;
        } else {
            return false;
        }
    }
    if (s.kind != Kind::Position) { // the others are absolute, their surface 0 unless given
        s.at.given = 7;
        s.at.incremental = 0;
    }
    return true;
}

// PATTERN DEF's elements from t[p]: POS1 (X+25 Y+33.5 Z+0), ROW1 (X Y D NUM ROT Z), PAT1 and
// FRAME1 (X Y DX DY NUMX NUMY ROT ROTX ROTY Z), CIRC1 (X Y D START NUM Z), PITCHCIRC1 (X Y D
// START STEP NUM Z); '~' continues the block on the next line.
void PatternElements(std::string_view t, std::size_t p, const Variables& vars,
                     HeidenhainBlock& out) {
    for (;;) {
        p = SkipSpaces(t, p);
        if (p >= t.size() || t[p] == ';')
            return;
        std::size_t q = p;
        const std::string name = Word(t, q);
        while (q < t.size() && IsDigit(t[q]))
            ++q;
        q = SkipSpaces(t, q);
        PatternShape shape;
        const std::size_t close = q < t.size() && t[q] == '(' ? t.find(')', q) : t.npos;
        if (!ShapeKind(name, shape.kind) || close == t.npos ||
            !ShapeWords(t.substr(q + 1, close - q - 1), vars, shape)) {
            out.badValue = true;
            return;
        }
        out.pattern.push_back(shape);
        p = close + 1;
    }
}

// CYCL DEF n.m and its words; 7 (datum shift), 9 (dwell) and 10 (rotation) are followed.
void CycleDefinition(std::string_view t, std::size_t p, const Variables& vars,
                     HeidenhainBlock& out) {
    out.kind = HeidenhainBlock::Kind::Cycle;
    p = BlockParser::SkipBlank(t, p);
    const std::size_t start = p;
    while (p < t.size() && IsDigit(t[p]))
        ++p;
    if (p == start) {
        out.kind = HeidenhainBlock::Kind::Unsupported;
        out.word = 'C';
        return;
    }
    out.cycle = std::stoi(std::string(t.substr(start, std::min<std::size_t>(p - start, 6))));
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && IsDigit(t[p]))
            out.cycleStep = out.cycleStep * 10 + (t[p++] - '0') % 10;
    }
    if (out.cycleStep == 0) { // the cycle's name line, and the Q parameters written on it
        if (!HeidenhainCycles::IsDrilling(out.cycle))
            return;
        const std::string_view body = Statement(t, p);
        for (std::size_t q = 0; q < body.size(); ++q) {
            int n;
            std::size_t at = q;
            if ((q > 0 && IsAlpha(body[q - 1])) || !Parameter(body, at, n))
                continue;
            at = BlockParser::SkipBlank(body, at);
            double v;
            if (at < body.size() && body[at] == '=' && Value(body, ++at, vars, v))
                out.cycleParameters.emplace_back(n, v);
            q = at;
        }
        return;
    }
    const std::string_view body = Statement(t, p);
    if (out.cycle == 10) { // ROT+45, IROT-10
        std::size_t q = 0;
        const std::string w = Word(body, q);
        out.incrementalAngle = w == "IROT";
        out.hasAngle = (w == "ROT" || w == "IROT") && Value(body, q, vars, out.angle);
        out.badValue = !out.hasAngle;
        return;
    }
    if (out.cycle == 9) { // DWELL 1.5
        return;
    }
    Words(body, 0, vars, out);
}
} // namespace

bool HeidenhainParser::LabelOf(std::string_view t, std::string& label) {
    std::size_t p = BlockParser::SkipBlank(t, 0);
    while (p < t.size() && IsDigit(t[p]))
        ++p;
    return Word(t, p) == "LBL" && Label(t, p, label);
}

bool HeidenhainParser::Parse(std::string_view t, bool unnumbered, const Variables& vars,
                             HeidenhainBlock& out) {
    std::size_t p = BlockParser::SkipBlank(t, 0);
    if (p >= t.size())
        return false;
    if (IsDigit(t[p])) {
        while (p < t.size() && IsDigit(t[p]))
            ++p;
        if (p < t.size() && t[p] != ' ' && t[p] != '\t')
            return false;
    } else if (!unnumbered) {
        std::size_t q = p;
        if (Word(t, q) != "BEGIN" || Word(t, q) != "PGM")
            return false;
    }
    out = HeidenhainBlock{};
    const std::size_t afterNumber = p;
    const std::size_t wordAt = BlockParser::SkipBlank(t, p);
    std::string w = Word(t, p);
    int q;
    if (w.empty()) {
        out.kind = HeidenhainBlock::Kind::Ignored;
        return true;
    }
    if (std::size_t at = wordAt; Parameter(t, at, q)) { // Q12 = formula
        out.kind = HeidenhainBlock::Kind::Parameter;
        out.parameter = q;
        at = BlockParser::SkipBlank(t, at);
        if (at >= t.size() || t[at] != '=') {
            out.badValue = true;
            return true;
        }
        const std::string_view formula = Statement(t, at + 1);
        if (!BlockParser::Formula(formula, 'Q', vars, out.radius)) {
            std::size_t w = 0;
            if (Word(formula, w) == "FMAX" && BlockParser::SkipBlank(formula, w) == formula.size())
                out.radius = 99999; // a cycle's feed at rapid
            else
                out.badValue = true;
        }
        return true;
    }
    using Kind = HeidenhainBlock::Kind;
    if (w == "L")
        out.kind = Kind::Line;
    else if (w == "CC")
        out.kind = Kind::Centre;
    else if (w == "C")
        out.kind = Kind::Arc;
    else if (w == "CR")
        out.kind = Kind::RadiusArc;
    else if (w == "CT")
        out.kind = Kind::TangentArc;
    else if (w == "RND")
        out.kind = Kind::Round;
    else if (w == "CHF") {
        out.kind = Kind::Chamfer;
        double v;
        if (Value(t, p, vars, v))
            out.radius = v, out.hasRadius = true;
        return true;
    } else if (w == "BEGIN" || w == "END") {
        out.kind = w == "BEGIN" ? Kind::Begin : Kind::End;
        out.inches = t.find("INCH", afterNumber) != std::string_view::npos;
        return true;
    } else if (w == "TOOL") {
        const std::string second = Word(t, p);
        if (second != "CALL") { // TOOL DEF n L.. R..: the tool's radius
            double v;
            p = BlockParser::SkipBlank(t, p);
            if (second != "DEF" || !BlockParser::Number(t, p, v)) {
                out.kind = Kind::Ignored;
                return true;
            }
            out.kind = Kind::ToolDef;
            out.tool = static_cast<int>(WholeNumber(v));
            Words(t, p, vars, out);
            return true;
        }
        out.kind = Kind::ToolCall;
        double v;
        p = BlockParser::SkipBlank(t, p);
        if (BlockParser::Number(t, p, v))
            out.tool = static_cast<int>(WholeNumber(v));
        const std::string axis = Word(t, p);
        if (axis == "X" || axis == "Y" || axis == "Z")
            out.toolAxis = axis[0] - 'X';
        return true;
    } else if (w == "LBL") {
        out.kind = Kind::Label;
        if (!Label(t, p, out.label))
            out.badValue = true;
        return true;
    } else if (w == "CALL") {
        if (Word(t, p) != "LBL") { // CALL PGM, CYCL CALL ...
            out.kind = Kind::Unsupported;
            out.word = 'C';
            return true;
        }
        out.kind = Kind::CallLabel;
        if (!Label(t, p, out.label) || out.label == "0") {
            out.badValue = true;
            return true;
        }
        if (Word(t, p) == "REP") {
            double v;
            p = BlockParser::SkipBlank(t, p);
            if (BlockParser::Number(t, p, v)) // REP 20/20: the count, then what is left of it
                out.repeats = WholeNumber(v);
        }
        return true;
    } else if (w == "FN") {
        Function(t, p, vars, out);
        return true;
    } else if (w == "CYCL") {
        const std::string second = Word(t, p);
        if (second == "CALL") { // CYCL CALL [PAT] [F..] [M..]; CYCL CALL POS is not followed
            const std::string third = Word(t, p);
            out.kind = third == "POS" ? Kind::Unsupported : Kind::CycleCall;
            out.word = 'C';
            out.patternCall = third == "PAT";
            return true;
        }
        if (second != "DEF") {
            out.kind = Kind::Unsupported;
            out.word = 'C';
            return true;
        }
        CycleDefinition(t, p, vars, out);
        return true;
    } else if (w == "M") { // M2, M30 alone
        out.kind = Kind::Ignored;
        Words(t, wordAt, vars, out);
        return true;
    } else if (w == "PATTERN") {
        out.kind = Kind::Pattern;
        out.patternStart = true;
        if (Word(t, p) != "DEF")
            out.badValue = true;
        else
            PatternElements(t, p, vars, out);
        return true;
    } else if (PatternShape::Kind shape; ShapeKind(w, shape) && p < t.size() && IsDigit(t[p])) {
        out.kind = Kind::Pattern; // a PATTERN DEF's element on a line of its own
        PatternElements(t, wordAt, vars, out);
        return true;
    } else if (w == "BLK" || w == "STOP" || w == "F") {
        out.kind = Kind::Ignored;
        return true;
    } else {
        out.kind = Kind::Unsupported;
        out.word = w[0];
        return true;
    }
    Words(t, p, vars, out);
    return true;
}

} // namespace vardel::toolpath
