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
} // namespace

bool InterpreterCore::SinumerikUnits(int g) {
    if (g != 700 && g != 710 && g != 7000 && g != 7100)
        return false;
    m_st.unit = g == 700 || g == 7000 ? 25.4 : 1.0;
    return true;
}

bool InterpreterCore::SinumerikLine(std::string_view text, std::size_t p, LinePlace here) {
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
    if (word == "IF") {
        // IF condition GOTOx target: the condition runs up to the jump's keyword.
        std::size_t q = p + 2;
        std::size_t at = std::string_view::npos;
        for (std::size_t i = q; i + 4 <= text.size(); ++i)
            if (Letters(text, i).rfind("GOTO", 0) == 0 &&
                (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t' || text[i - 1] == ')')) {
                at = i;
                break;
            }
        if (at == std::string_view::npos)
            return false; // a structured IF: not one of these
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
