#include "toolpath/HeidenhainBlock.h"

#include "toolpath/BlockParser.h"

#include <cctype>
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

// The words after the keyword: coordinates, R, DR, F/FMAX, M.
void Words(std::string_view t, std::size_t p, HeidenhainBlock& out) {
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
        const bool hasValue = BlockParser::Number(t, p, v);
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
        } else if (w == "M" && hasValue && v == 91) {
            out.machine = true;
        }
        // RL RR R0 (radius compensation), F, M and the rest change no path here.
    }
}
} // namespace

bool HeidenhainParser::Parse(std::string_view t, HeidenhainBlock& out) {
    std::size_t p = BlockParser::SkipBlank(t, 0);
    if (p >= t.size() || !IsDigit(t[p]))
        return false;
    while (p < t.size() && IsDigit(t[p]))
        ++p;
    if (p < t.size() && t[p] != ' ' && t[p] != '\t')
        return false;
    out = HeidenhainBlock{};
    const std::size_t afterNumber = p;
    const std::string w = Word(t, p);
    if (w.empty()) {
        out.kind = HeidenhainBlock::Kind::Ignored;
        return true;
    }
    if (w == "L")
        out.kind = HeidenhainBlock::Kind::Line;
    else if (w == "CC")
        out.kind = HeidenhainBlock::Kind::Centre;
    else if (w == "C")
        out.kind = HeidenhainBlock::Kind::Arc;
    else if (w == "CR")
        out.kind = HeidenhainBlock::Kind::RadiusArc;
    else if (w == "RND")
        out.kind = HeidenhainBlock::Kind::Round;
    else if (w == "CHF") {
        out.kind = HeidenhainBlock::Kind::Chamfer;
        p = BlockParser::SkipBlank(t, p);
        double v;
        if (BlockParser::Number(t, p, v))
            out.radius = v, out.hasRadius = true;
        return true;
    } else if (w == "BEGIN" || w == "END") {
        out.kind = w == "BEGIN" ? HeidenhainBlock::Kind::Begin : HeidenhainBlock::Kind::End;
        out.inches = t.find("INCH", afterNumber) != std::string_view::npos;
        return true;
    } else if (w == "TOOL") {
        const std::string second = Word(t, p);
        if (second != "CALL") {
            out.kind = HeidenhainBlock::Kind::Ignored; // TOOL DEF
            return true;
        }
        out.kind = HeidenhainBlock::Kind::ToolCall;
        double v;
        p = BlockParser::SkipBlank(t, p);
        if (BlockParser::Number(t, p, v))
            out.tool = static_cast<int>(WholeNumber(v));
        const std::string axis = Word(t, p);
        if (axis == "X" || axis == "Y" || axis == "Z")
            out.toolAxis = axis[0] - 'X';
        return true;
    } else if (w == "BLK" || w == "STOP" || w == "M" || w == "F") {
        out.kind = HeidenhainBlock::Kind::Ignored;
        return true;
    } else {
        out.kind = HeidenhainBlock::Kind::Unsupported;
        out.word = w[0];
        return true;
    }
    Words(t, p, out);
    return true;
}

} // namespace vardel::toolpath
