// The interpreter's Sinumerik flow and drilling: labels, GOTOB / GOTOF / GOTO / GOTOC (alone or
// after IF), MCALL with CYCLE81-CYCLE83 and the cycles called once, and G70/G71 (G700/G710) as
// inch/metric. The rest of a Sinumerik block (R parameters, X=R1, CR=) is BlockParser's.
#include "toolpath/InterpreterCore.h"

#include "toolpath/BlockParser.h"

#include <cctype>

namespace vardel::toolpath {

namespace {
std::string Letters(std::string_view text, std::size_t pos) {
    std::string w;
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])) && w.size() < 8)
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos++])));
    return w;
}
// The keyword a structured block begins with (after a block number and a label), and whether
// it opens a structure: IF not followed by a jump, WHILE, FOR, REPEAT alone, LOOP.
std::string Keyword(std::string_view t) {
    std::size_t p = ProgramReader::BlockStart(t);
    std::string label;
    std::size_t after;
    if (SinumerikFlow::Label(t, p, label, after))
        p = BlockParser::SkipBlank(t, after);
    std::string w = Letters(t, p);
    if (w == "IF") {
        for (std::size_t i = p + 2; i + 4 <= t.size(); ++i)
            if (Letters(t, i).rfind("GOTO", 0) == 0)
                return "IFGOTO";
    } else if (w == "REPEAT" && BlockParser::SkipBlank(t, p + 6) < t.size()) {
        return "REPEATLABEL"; // a section repeat, not a structure
    }
    return w;
}

constexpr std::string_view kLoop = "S";
} // namespace

bool InterpreterCore::SinumerikSkip(LinePlace from, std::string_view open, std::string_view close,
                                    bool orElse, std::uint32_t line) {
    int depth = 0;
    LinePlace found;
    auto matches = [&](std::string_view t) {
        const std::string w = Keyword(t);
        if (w == open) {
            ++depth;
        } else if (w == close || (orElse && w == "ELSE")) {
            if (depth == 0)
                return true;
            depth -= w == close ? 1 : 0;
        }
        return false;
    };
    if (!m_reader.ScanForward(from, matches, found)) {
        SearchedToTheEnd();
        m_motion.Warn(line, WarningCode::FlowMismatch);
        return false;
    }
    JumpPast(found);
    return true;
}

bool InterpreterCore::SinumerikCondition(std::string_view text, std::uint32_t line, double& value) {
    if (SinumerikFlow::Condition(text, m_st.vars, value))
        return true;
    m_motion.Warn(line, WarningCode::BadExpression);
    return false;
}

LoopFrame* InterpreterCore::SinumerikLoop(std::string_view opener) {
    if (m_st.loops.empty())
        return nullptr;
    std::string_view id = m_st.loops.back().id;
    if (id.substr(0, kLoop.size()) != kLoop)
        return nullptr;
    id.remove_prefix(kLoop.size());
    if (id.substr(0, opener.size()) != opener ||
        (id.size() > opener.size() && id[opener.size()] != ':'))
        return nullptr;
    return &m_st.loops.back();
}

void InterpreterCore::OpenSinumerikLoop(LoopFrame::Kind kind, std::string_view id, double remaining,
                                        LinePlace here) {
    // A frame already open at this line was left by a jump (a loop's own end never comes back
    // to its opening line but WHILE's): it and those inside it go, so that a loop left and
    // entered again keeps one frame.
    for (std::size_t i = m_st.loops.size(); i-- > 0;)
        if (m_st.loops[i].offset == here.offset && m_st.loops[i].id.rfind(kLoop, 0) == 0) {
            m_st.loops.resize(i);
            break;
        }
    m_st.loops.push_back(
        {kind, std::string(kLoop) + std::string(id), here.offset, here.line, remaining});
}

bool InterpreterCore::SinumerikStructure(const std::string& word, std::string_view rest,
                                         LinePlace here) {
    const LinePlace next{m_st.offset, m_st.line};
    double value;
    if (word == "IF") {
        if (SinumerikCondition(rest, here.line, value) && value == 0)
            SinumerikSkip(next, "IF", "ENDIF", true, here.line);
        return true;
    }
    if (word == "ELSE") { // the branch taken ended: on past ENDIF
        SinumerikSkip(next, "IF", "ENDIF", false, here.line);
        return true;
    }
    if (word == "ENDIF")
        return true;
    if (word == "WHILE") {
        const LoopFrame* f = SinumerikLoop("WHILE");
        const bool again = f && f->offset == here.offset;
        if (!SinumerikCondition(rest, here.line, value))
            return true;
        if (value != 0) {
            if (!again)
                OpenSinumerikLoop(LoopFrame::Kind::While, word, 0, here);
            return true;
        }
        if (again)
            m_st.loops.pop_back();
        SinumerikSkip(next, "WHILE", "ENDWHILE", false, here.line);
        return true;
    }
    if (word == "REPEAT" && BlockParser::SkipBlank(rest, 0) < rest.size()) {
        m_motion.Warn(here.line, WarningCode::UnsupportedWord, 'R'); // a section repeat
        return true;
    }
    if (word == "REPEAT" || word == "LOOP") {
        OpenSinumerikLoop(LoopFrame::Kind::Do, word, 0, here);
        return true;
    }
    if (word == "FOR") {
        SinumerikFor(rest, here);
        return true;
    }
    if (word == "ENDWHILE" || word == "UNTIL" || word == "ENDLOOP" || word == "ENDFOR") {
        SinumerikLoopEnd(word, rest, here);
        return true;
    }
    return false;
}

void InterpreterCore::SinumerikFor(std::string_view rest, LinePlace here) {
    // FOR R1 = a TO b: the counter is an R parameter.
    const std::size_t p = BlockParser::SkipBlank(rest, 0);
    std::size_t to = std::string_view::npos;
    for (std::size_t i = p; i + 2 <= rest.size(); ++i)
        if (Letters(rest, i) == "TO" && i > 0 && (rest[i - 1] == ' ' || rest[i - 1] == ')'))
            to = i;
    const std::size_t eq = rest.find('=', p);
    std::string name;
    if (p < rest.size() && (rest[p] == 'R' || rest[p] == 'r'))
        for (std::size_t i = p + 1; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
            name += rest[i];
    double from = 0, last = 0;
    if (name.empty() || eq == std::string_view::npos || to == std::string_view::npos || eq > to ||
        !SinumerikFlow::Condition(rest.substr(eq + 1, to - eq - 1), m_st.vars, from) ||
        !SinumerikFlow::Condition(rest.substr(to + 2), m_st.vars, last)) {
        m_motion.Warn(here.line, WarningCode::BadExpression);
        return;
    }
    const std::string counter = "_r" + name;
    m_st.vars.SetNamed(counter, from);
    if (from <= last)
        OpenSinumerikLoop(LoopFrame::Kind::Do, "FOR:" + counter, last, here);
    else
        SinumerikSkip({m_st.offset, m_st.line}, "FOR", "ENDFOR", false, here.line);
}

void InterpreterCore::SinumerikLoopEnd(const std::string& word, std::string_view rest,
                                       LinePlace here) {
    const std::string_view opener = word == "ENDWHILE"  ? "WHILE"
                                    : word == "UNTIL"   ? "REPEAT"
                                    : word == "ENDLOOP" ? "LOOP"
                                                        : "FOR";
    LoopFrame* f = SinumerikLoop(opener);
    if (!f) {
        m_motion.Warn(here.line, WarningCode::FlowMismatch);
        return;
    }
    const LinePlace start{f->offset, f->line};
    if (word == "ENDWHILE") {
        JumpTo(start); // the condition again
    } else if (word == "UNTIL") {
        double value;
        if (SinumerikCondition(rest, here.line, value) && value == 0)
            JumpPast(start);
        else
            m_st.loops.pop_back();
    } else if (word == "ENDLOOP") {
        JumpPast(start); // until a jump leaves it, or the block limit
    } else {
        // FOR: the frame holds the counter's name (after "SFOR:") and its last value.
        const std::string counter = f->id.substr(f->id.find(':') + 1);
        const double value = m_st.vars.GetNamed(counter) + 1;
        m_st.vars.SetNamed(counter, value);
        if (value <= f->remaining)
            JumpPast(start);
        else
            m_st.loops.pop_back();
    }
}

bool InterpreterCore::SinumerikUnits(int g) {
    if (g != 700 && g != 710 && g != 7000 && g != 7100)
        return false;
    m_st.unit = g == 700 || g == 7000 ? 25.4 : 1.0;
    return true;
}

bool InterpreterCore::SinumerikIf(std::string_view text, std::size_t p, LinePlace here) {
    SinumerikFlow::Jump jump;
    std::string target;
    // IF condition GOTOx target: the condition runs up to the jump's keyword.
    std::size_t q = p + 2;
    std::size_t at = std::string_view::npos;
    for (std::size_t i = q; i + 4 <= text.size(); ++i)
        if ((text[i - 1] == ' ' || text[i - 1] == '\t' || text[i - 1] == ')') &&
            (text[i] | 0x20) == 'g' && Letters(text, i).rfind("GOTO", 0) == 0) {
            at = i;
            break;
        }
    if (at == std::string_view::npos) // a structured IF
        return SinumerikStructure("IF", text.substr(p + 2), here);
    double cond;
    if (!SinumerikFlow::Condition(text.substr(q, at - q), m_st.vars, cond)) {
        m_motion.Warn(here.line, WarningCode::BadExpression);
        return true;
    }
    std::size_t g = at;
    if (!SinumerikFlow::Goto(text, g, jump, target)) {
        m_motion.Warn(here.line, WarningCode::BadExpression);
        return true;
    }
    if (cond != 0)
        SinumerikJump(jump, target, here);
    return true;
}

bool InterpreterCore::SinumerikCycleLine(const std::string& word, std::string_view text,
                                         std::size_t p, LinePlace here) {
    if (word == "MCALL") {
        const std::size_t q = BlockParser::SkipBlank(text, p + 5);
        SinumerikCall call;
        bool bad = false;
        if (q >= text.size()) {
            m_st.modalCall = SinumerikCall{}; // MCALL alone ends the modal call
        } else if (SinumerikCycles::Parse(text, q, m_st.vars, call, bad) && !bad) {
            m_st.modalCall = call;
        } else {
            m_motion.Warn(here.line,
                          bad ? WarningCode::BadExpression : WarningCode::UnsupportedWord, 'M');
        }
        return true;
    }
    if (word == "CYCLE") {
        SinumerikCall call;
        bool bad = false;
        if (!SinumerikCycles::Parse(text, p, m_st.vars, call, bad))
            return false; // another cycle: warned about as an unknown word
        if (bad)
            m_motion.Warn(here.line, WarningCode::BadExpression);
        else
            SinumerikCycle(call, here.line);
        return true;
    }
    return false;
}

bool InterpreterCore::SinumerikLine(std::string_view text, std::size_t p, LinePlace here) {
    // Labels and keywords begin with two letters (or underscores): an address (G1, X10, R1=)
    // is an ordinary block, the common case.
    auto nameChar = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    if (p + 1 >= text.size() || !nameChar(text[p]) || !nameChar(text[p + 1]))
        return false;
    std::string label;
    std::size_t after;
    const bool labelled = SinumerikFlow::Label(text, p, label, after);
    if (labelled) { // reached in sequence a label does nothing; the block after it runs
        p = BlockParser::SkipBlank(text, after);
        if (p >= text.size())
            return true;
    }
    const std::string word = Letters(text, p);
    SinumerikFlow::Jump jump;
    std::string target;
    if (std::size_t q = p; SinumerikFlow::Goto(text, q, jump, target)) {
        SinumerikJump(jump, target, here);
        return true;
    }
    if (word == "IF")
        return SinumerikIf(text, p, here);
    if (word == "MCALL" || word == "CYCLE")
        return SinumerikCycleLine(word, text, p, here);
    if (SinumerikStructure(word, text.substr(p + word.size()), here))
        return true;
    if (!labelled)
        return false;
    Block b;
    BlockParser::Parse(text, p, m_st.vars, b);
    ExecuteBlock(b, here.line);
    return true;
}

void InterpreterCore::SinumerikJump(SinumerikFlow::Jump kind, const std::string& target,
                                    LinePlace here) {
    using Jump = SinumerikFlow::Jump;
    LinePlace found;
    bool ok;
    if (target.size() > 1 && target[0] == 'N' &&
        target.find_first_not_of("0123456789", 1) == std::string::npos)
        ok = m_reader.FindBlockNumber(WholeNumber(std::stod(target.substr(1, 9))), found);
    else
        ok = m_reader.FindSinumerikLabel(target, found);
    // A label is unique in its program: the search finds it wherever it is, and the jump's
    // direction says whether it may be taken.
    if (ok && kind == Jump::Back)
        ok = found.offset <= here.offset;
    else if (ok && kind == Jump::Forward)
        ok = found.offset > here.offset;
    if (!ok) {
        SearchedToTheEnd();
        if (kind != Jump::EitherQuiet)
            m_motion.Warn(here.line, WarningCode::UnknownLabel);
        return;
    }
    JumpTo(found);
}

void InterpreterCore::SinumerikCycle(const SinumerikCall& call, std::uint32_t line) {
    int a, b, n;
    Motion::PlaneAxes(m_st.plane, a, b, n);
    if (!m_st.known[n]) {
        m_motion.Warn(line, WarningCode::UnknownStart);
        return;
    }
    const std::size_t budget = DrillBudget();
    if (budget == 0)
        return;
    std::size_t bottom = 0;
    double reference = 0, direction = -1;
    SinumerikCycles::Plan(call, m_st.unit, budget, m_drillSteps, bottom, reference, direction);
    if (m_drillSteps.empty()) {
        m_motion.Warn(line, WarningCode::CycleIncomplete);
        return;
    }
    DrillSteps(bottom, reference, direction, line);
}

} // namespace vardel::toolpath
