// The interpreter's macro flow: Fanuc macro B (IF, GOTO, WHILE ... DOn, ENDn) and LinuxCNC
// o-words (sub, call, return, if/elseif/else, while, do/while, repeat, break, continue). Kept
// apart from the blocks' meaning in InterpreterCore.cpp for its length.
#include "toolpath/InterpreterCore.h"

#include "toolpath/Expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vardel::toolpath {

namespace {
bool IsAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
} // namespace

bool InterpreterCore::Condition(std::string_view text, std::size_t& p, std::uint32_t line,
                                double& value) {
    p = BlockParser::SkipBlank(text, p);
    if (!Expression::Evaluate(text, p, m_st.vars, value)) {
        m_motion.Warn(line, WarningCode::BadExpression);
        return false;
    }
    value = Expression::Number(value);
    return true;
}

void InterpreterCore::CheckTargetUnique(std::int64_t number, LinePlace first, std::uint32_t line) {
    if (!m_checks.Enabled(machine::CheckKind::DuplicateTarget))
        return;
    LinePlace second;
    // Whether there is a second depends on every line after the first.
    SearchedToTheEnd();
    if (m_reader.FindBlockNumberAfter(number, first, second))
        m_checks.DuplicateTarget(m_st, number, line);
}

bool InterpreterCore::FanucFlow(std::string_view text, std::size_t p, LinePlace here) {
    std::size_t q = p;
    std::string word;
    while (q < text.size() && IsAlpha(text[q]))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[q++])));
    auto number = [&](std::size_t& at, double& v) {
        at = BlockParser::SkipBlank(text, at);
        if (BlockParser::Number(text, at, v))
            return true;
        if (Expression::EvaluateOperand(text, at, m_st.vars, v)) {
            v = Expression::Number(v);
            return true;
        }
        m_motion.Warn(here.line, WarningCode::BadExpression);
        return false;
    };
    auto gotoBlock = [&](double n) {
        LinePlace target;
        if (m_reader.FindBlockNumber(WholeNumber(n), target)) {
            CheckTargetUnique(WholeNumber(n), target, here.line);
            JumpTo(target);
            return;
        }
        SearchedToTheEnd();
        m_motion.Warn(here.line, WarningCode::UnknownLabel,
                      static_cast<std::int32_t>(WholeNumber(n)));
    };
    if (word == "GOTO") {
        double n;
        if (number(q, n))
            gotoBlock(n);
        return true;
    }
    if (word == "IF") {
        double cond;
        if (!Condition(text, q, here.line, cond))
            return true;
        q = BlockParser::SkipBlank(text, q);
        std::string then;
        while (q < text.size() && IsAlpha(text[q]))
            then += static_cast<char>(std::toupper(static_cast<unsigned char>(text[q++])));
        if (then == "GOTO") {
            double n;
            if (number(q, n) && cond != 0)
                gotoBlock(n);
        } else if (then == "THEN") {
            if (cond != 0) {
                Block b;
                BlockParser::Parse(text, q, m_st.vars, b);
                ExecuteBlock(b, here.line);
            }
        } else {
            m_motion.Warn(here.line, WarningCode::BadExpression);
        }
        return true;
    }
    if (word == "WHILE") {
        double cond;
        if (!Condition(text, q, here.line, cond))
            return true;
        q = BlockParser::SkipBlank(text, q);
        if (q + 1 >= text.size() || std::toupper(static_cast<unsigned char>(text[q])) != 'D' ||
            std::toupper(static_cast<unsigned char>(text[q + 1])) != 'O') {
            m_motion.Warn(here.line, WarningCode::BadExpression);
            return true;
        }
        q += 2;
        double n;
        if (!number(q, n))
            return true;
        const std::string id = std::to_string(static_cast<long long>(WholeNumber(n)));
        const bool again = !m_st.loops.empty() && m_st.loops.back().offset == here.offset;
        if (cond != 0) {
            if (!again)
                m_st.loops.push_back({LoopFrame::Kind::FanucWhile, id, here.offset, here.line});
            return true;
        }
        if (again)
            m_st.loops.pop_back();
        LinePlace end;
        auto isEnd = [&id](std::string_view t) {
            std::size_t s = ProgramReader::BlockStart(t);
            if (s + 3 > t.size() || std::toupper(static_cast<unsigned char>(t[s])) != 'E' ||
                std::toupper(static_cast<unsigned char>(t[s + 1])) != 'N' ||
                std::toupper(static_cast<unsigned char>(t[s + 2])) != 'D')
                return false;
            s += 3;
            double v;
            return BlockParser::Number(t, s, v) &&
                   std::to_string(static_cast<long long>(WholeNumber(v))) == id;
        };
        if (m_reader.ScanForward({m_st.offset, m_st.line}, isEnd, end))
            JumpPast(end);
        else {
            SearchedToTheEnd();
            m_motion.Warn(here.line, WarningCode::FlowMismatch);
            m_st.ended = true;
        }
        return true;
    }
    if (word == "END" || word == "DO") {
        double n;
        if (q >= text.size() || !BlockParser::Number(text, q, n))
            return false; // not ENDn/DOn: leave the line to the word parser
        const std::string id = std::to_string(static_cast<long long>(WholeNumber(n)));
        if (word == "DO") { // DOn without WHILE: a loop without end
            m_st.loops.push_back({LoopFrame::Kind::Do, id, m_st.offset, m_st.line});
            return true;
        }
        if (m_st.loops.empty() || m_st.loops.back().id != id ||
            (m_st.loops.back().kind != LoopFrame::Kind::FanucWhile &&
             m_st.loops.back().kind != LoopFrame::Kind::Do)) {
            m_motion.Warn(here.line, WarningCode::FlowMismatch);
            return true;
        }
        const LoopFrame& f = m_st.loops.back();
        JumpTo({f.offset, f.line});
        return true;
    }
    return false;
}

bool InterpreterCore::SkipTo(LinePlace from, const std::string& id,
                             std::initializer_list<std::string_view> keywords, bool past,
                             std::uint32_t line) {
    // Nested blocks of other ids are skipped over by the id; one id is not nested in itself.
    auto matches = [&](std::string_view t) {
        std::string i, k;
        std::size_t after;
        if (!ProgramReader::OWord(t, i, k, after) || i != id)
            return false;
        return std::find(keywords.begin(), keywords.end(), k) != keywords.end();
    };
    LinePlace found;
    if (!m_reader.ScanForward(from, matches, found)) {
        SearchedToTheEnd();
        m_motion.Warn(line, WarningCode::FlowMismatch);
        m_st.ended = true;
        return false;
    }
    if (past)
        JumpPast(found);
    else
        JumpTo(found);
    return true;
}

void InterpreterCore::OWordFlow(std::string_view text, LinePlace here, const std::string& id,
                                const std::string& keyword, std::size_t after) {
    const LinePlace next{m_st.offset, m_st.line};
    const std::uint32_t line = here.line;
    auto top = [&](LoopFrame::Kind kind) {
        return !m_st.loops.empty() && m_st.loops.back().id == id && m_st.loops.back().kind == kind;
    };
    if (keyword == "sub") { // a definition reached in sequence: not run
        SkipTo(next, id, {"endsub"}, true, line);
    } else if (keyword == "endsub" || keyword == "return") {
        if (m_st.calls.empty() || m_st.calls.back().oword != id) {
            m_motion.Warn(line, WarningCode::FlowMismatch);
            return;
        }
        // return [e], endsub [e]: the value is the caller's #<_value>.
        double value = 0;
        std::size_t p = BlockParser::SkipBlank(text, after);
        const bool hasValue = p < text.size() && text[p] == '[';
        if (hasValue && !Expression::EvaluateOperand(text, p, m_st.vars, value)) {
            m_motion.Warn(line, WarningCode::BadExpression);
            value = 0;
        }
        while (!m_st.loops.empty() && m_st.loops.size() > 0 && keyword == "return" &&
               m_st.loops.back().offset >= m_st.calls.back().bodyOffset)
            m_st.loops.pop_back();
        Return(line);
        if (hasValue)
            m_st.vars.SetNamed("_value", Expression::Number(value));
    } else if (keyword == "call") {
        double args[30];
        int count = 0;
        std::size_t p = after;
        for (;;) {
            p = BlockParser::SkipBlank(text, p);
            if (p >= text.size() || text[p] != '[' || count == 30)
                break;
            if (!Expression::EvaluateOperand(text, p, m_st.vars, args[count++])) {
                m_motion.Warn(line, WarningCode::BadExpression);
                return;
            }
        }
        LinePlace place;
        if (!m_reader.FindOSub(id, place)) {
            SearchedToTheEnd();
            m_motion.Warn(line, WarningCode::UnknownLabel);
            return;
        }
        if (m_st.calls.size() >= kMaxCallDepth) {
            m_motion.Warn(line, WarningCode::CallTooDeep);
            return;
        }
        CallFrame f;
        f.returnOffset = next.offset;
        f.returnLine = next.line;
        f.macro = true;
        f.oword = id;
        JumpPast(place);
        f.bodyOffset = m_st.offset;
        f.bodyLine = m_st.line;
        m_st.calls.push_back(f);
        m_st.vars.PushFrame();
        for (int i = 0; i < count; ++i)
            m_st.vars.Set(i + 1, args[i]);
    } else if (keyword == "if") {
        double cond;
        std::size_t p = after;
        if (!Condition(text, p, line, cond))
            cond = 0;
        m_st.loops.push_back({LoopFrame::Kind::If, id, here.offset, here.line, 0, cond != 0});
        if (cond == 0)
            SkipTo(next, id, {"elseif", "else", "endif"}, false, line);
    } else if (keyword == "elseif" || keyword == "else") {
        if (!top(LoopFrame::Kind::If)) {
            m_motion.Warn(line, WarningCode::FlowMismatch);
            return;
        }
        LoopFrame& f = m_st.loops.back();
        double cond = 1;
        std::size_t p = after;
        if (!f.taken && keyword == "elseif" && !Condition(text, p, line, cond))
            cond = 0;
        if (f.taken)
            SkipTo(next, id, {"endif"}, false, line);
        else if (cond != 0)
            f.taken = true;
        else
            SkipTo(next, id, {"elseif", "else", "endif"}, false, line);
    } else if (keyword == "endif") {
        if (top(LoopFrame::Kind::If))
            m_st.loops.pop_back();
        else
            m_motion.Warn(line, WarningCode::FlowMismatch);
    } else if (keyword == "do") {
        m_st.loops.push_back({LoopFrame::Kind::Do, id, next.offset, next.line});
    } else if (keyword == "while") {
        double cond;
        std::size_t p = after;
        if (!Condition(text, p, line, cond))
            cond = 0;
        if (top(LoopFrame::Kind::Do)) { // the end of a do ... while
            if (cond != 0)
                JumpTo({m_st.loops.back().offset, m_st.loops.back().line});
            else
                m_st.loops.pop_back();
            return;
        }
        const bool again = top(LoopFrame::Kind::While) && m_st.loops.back().offset == here.offset;
        if (cond != 0) {
            if (!again)
                m_st.loops.push_back({LoopFrame::Kind::While, id, here.offset, here.line});
            return;
        }
        if (again)
            m_st.loops.pop_back();
        SkipTo(next, id, {"endwhile"}, true, line);
    } else if (keyword == "endwhile") {
        if (top(LoopFrame::Kind::While))
            JumpTo({m_st.loops.back().offset, m_st.loops.back().line});
        else
            m_motion.Warn(line, WarningCode::FlowMismatch);
    } else if (keyword == "repeat") {
        double count;
        std::size_t p = after;
        if (!Condition(text, p, line, count))
            count = 0;
        if (count >= 1)
            m_st.loops.push_back({LoopFrame::Kind::Repeat, id, next.offset, next.line, count});
        else
            SkipTo(next, id, {"endrepeat"}, true, line);
    } else if (keyword == "endrepeat") {
        if (!top(LoopFrame::Kind::Repeat)) {
            m_motion.Warn(line, WarningCode::FlowMismatch);
            return;
        }
        LoopFrame& f = m_st.loops.back();
        if (--f.remaining >= 1)
            JumpTo({f.offset, f.line});
        else
            m_st.loops.pop_back();
    } else if (keyword == "break" || keyword == "continue") {
        while (!m_st.loops.empty() && m_st.loops.back().id != id)
            m_st.loops.pop_back();
        if (m_st.loops.empty()) {
            m_motion.Warn(line, WarningCode::FlowMismatch);
            return;
        }
        const LoopFrame f = m_st.loops.back();
        if (keyword == "continue") {
            if (f.kind == LoopFrame::Kind::While)
                JumpTo({f.offset, f.line});
            else
                SkipTo(next, id, {"endrepeat", "while", "endwhile"}, false, line);
            return;
        }
        m_st.loops.pop_back();
        SkipTo(next, id, {"endwhile", "endrepeat", "while"}, true, line);
    } else {
        m_motion.Warn(line, WarningCode::UnsupportedWord, 'O');
    }
}

} // namespace vardel::toolpath
