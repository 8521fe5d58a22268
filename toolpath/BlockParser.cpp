#include "toolpath/BlockParser.h"

#include "toolpath/Expression.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vardel::toolpath {

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

bool IsAlpha(char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Upper(char c) {
    return static_cast<char>(c & ~0x20);
}

std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    return pos;
}

// A Sinumerik value after '=': a number, an R parameter or an expression of them in parentheses
// (X=R1, CR=(R2+1)/2), up to the next blank.
bool SinumerikValue(std::string_view text, std::size_t& pos, const Variables& vars, double& value) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ';')
        ++end;
    if (!BlockParser::Formula(text.substr(pos, end - pos), 'R', vars, value))
        return false;
    pos = end;
    return true;
}

} // namespace

bool BlockParser::Formula(std::string_view text, char parameter, const Variables& vars,
                          double& value) {
    // Rewritten into the macro syntax that Expression reads: ( ) as [ ], ^ as **, % as MOD,
    // parameter n as the global #<_pn>.
    std::string macro;
    const char lower = static_cast<char>(parameter | 0x20);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == ')') {
            macro += c == '(' ? '[' : ']';
        } else if (c == '^') {
            macro += "**";
        } else if (c == '%') {
            macro += " MOD ";
        } else if ((c | 0x20) == lower && i + 1 < text.size() && IsDigit(text[i + 1]) &&
                   (i == 0 || !IsAlpha(text[i - 1]))) {
            macro += "#<_";
            macro += lower;
            while (i + 1 < text.size() && IsDigit(text[i + 1]))
                macro += text[++i];
            macro += '>';
        } else {
            macro += c;
        }
    }
    std::size_t at = 0;
    if (!Expression::Evaluate(macro, at, vars, value) || SkipBlank(macro, at) != macro.size())
        return false;
    value = Expression::Number(value);
    return true;
}

bool Block::HasG(int code) const {
    for (int i = 0; i < gCount; ++i)
        if (g[i] == code)
            return true;
    return false;
}

bool Block::HasM(int code) const {
    for (int i = 0; i < mCount; ++i)
        if (m[i] == code)
            return true;
    return false;
}

bool Block::HasAxis() const {
    constexpr std::uint32_t axes = 1u << ('X' - 'A') | 1u << ('Y' - 'A') | 1u << ('Z' - 'A');
    return present & axes;
}

std::size_t BlockParser::SkipBlank(std::string_view text, std::size_t pos) {
    if (pos < text.size() && text[pos] > ' ' && text[pos] != '(' && text[pos] != ';')
        return pos; // the common case: a word follows at once
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == ' ' || c == '\t' || c == '\r')
            ++pos;
        else if (c == '(') {
            const std::size_t close = text.find(')', pos);
            pos = close == std::string_view::npos ? text.size() : close + 1;
        } else if (c == ';')
            return text.size();
        else
            break;
    }
    return pos;
}

namespace {
// The number at p (sign, digits, point) up to `end`; null when there is none. Inline, as the
// common word's hot path. The digits go into one whole number of at most 18 digits (exact in
// 64 bits), the point's place kept as a power of ten to divide by: the division is correctly
// rounded, so the value is the double nearest the decimal written.
inline const char* ScanNumber(const char* p, const char* const end, double& value) {
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    while (p < end && *p == ' ')
        ++p; // "X- 1.5" happens in hand-written programs
    std::uint64_t mantissa = 0;
    const char* const first = p;
    unsigned d;
    while (p < end && (d = static_cast<unsigned>(*p - '0')) <= 9) {
        mantissa = mantissa * 10 + d;
        ++p;
    }
    auto digits = static_cast<std::size_t>(p - first);
    if (digits > 18)
        return nullptr; // too long to be a coordinate
    bool any = digits != 0;
    std::size_t fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        const char* const fractionStart = p;
        while (p < end && (d = static_cast<unsigned>(*p - '0')) <= 9) {
            if (digits < 18) { // digits past the 18th are dropped
                mantissa = mantissa * 10 + d;
                ++digits;
                ++fraction;
            }
            ++p;
        }
        any = any || p != fractionStart;
    }
    if (!any)
        return nullptr;
    const double v = static_cast<double>(mantissa) / kPow10[fraction];
    value = negative ? -v : v;
    return p;
}
} // namespace

bool BlockParser::Number(std::string_view text, std::size_t& pos, double& value) {
    const char* const p = ScanNumber(text.data() + pos, text.data() + text.size(), value);
    if (!p)
        return false;
    pos = static_cast<std::size_t>(p - text.data());
    return true;
}

namespace {
// A block's # assignments, made once all its words have been read: every parameter of a line is
// read before any is set (#3=6 G1 X#3 moves to the old #3). Sinumerik's R1= are made as met.
class PendingAssignments {
public:
    explicit PendingAssignments(Variables& vars) : m_vars(vars) {}
    bool Add(std::string_view name, int number, double value) {
        if (m_count == kMax && !Apply())
            return false; // a rare line of many: the first ones are made early
        m_items[m_count++] = {name, number, value};
        return true;
    }
    bool Apply() {
        bool ok = true;
        for (int i = 0; i < m_count; ++i) {
            const Item& a = m_items[i];
            if (!a.name.data())
                ok = m_vars.Set(a.number, a.value) && ok;
            else
                m_vars.SetNamed(a.name, a.value);
        }
        m_count = 0;
        return ok;
    }

private:
    static constexpr int kMax = 8;
    struct Item {
        std::string_view name; // null for a numbered parameter
        int number;
        double value;
    };
    Variables& m_vars;
    Item m_items[kMax];
    int m_count = 0;
};
// A word's value into the block: G and M codes in order (x 10), other letters by letter.
void Store(char letter, double v, Block& out) {
    if (letter == 'G' || letter == 'M') {
        auto& codes = letter == 'G' ? out.g : out.m;
        int& count = letter == 'G' ? out.gCount : out.mCount;
        if (count < Block::kMaxCodes && std::fabs(v) < 1e6)
            codes[count++] = static_cast<int>(v * 10 + (v < 0 ? -0.5 : 0.5));
        return;
    }
    out.value[letter - 'A'] = v;
    out.present |= 1u << (letter - 'A');
}

bool StartsNumber(char c) {
    return IsDigit(c) || c == '-' || c == '.' || c == '+';
}

// SkipBlank with the common cases first: a word at once, or after one space.
std::size_t NextWord(std::string_view text, std::size_t pos) {
    if (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size() && text[pos] > ' ' && text[pos] != '(' && text[pos] != ';')
        return pos;
    return BlockParser::SkipBlank(text, pos);
}

} // namespace

bool BlockParser::Parse(std::string_view text, std::size_t pos, Variables& vars, Block& out) {
    PendingAssignments pending(vars);
    for (;;) {
        pos = NextWord(text, pos);
        if (pos >= text.size()) {
            if (!pending.Apply())
                return out.badExpression = true, false;
            return true;
        }
        const char c = text[pos];
        if (c == '#') { // assignment: #n = expr, #<name> = expr
            std::size_t p = pos + 1;
            bool named = false;
            std::string_view name;
            double target = 0;
            if (p < text.size() && text[p] == '<') {
                const std::size_t close = text.find('>', p);
                if (close == std::string_view::npos)
                    return out.badExpression = true, false;
                name = text.substr(p + 1, close - p - 1);
                named = true;
                p = close + 1;
            } else if (!Expression::EvaluateOperand(text, p, vars, target)) {
                return out.badExpression = true, false;
            }
            p = SkipBlank(text, p);
            double v;
            if (p >= text.size() || text[p] != '=' || !Expression::Evaluate(text, ++p, vars, v))
                return out.badExpression = true, false;
            const double number = Expression::Number(target);
            if (!named && !(number >= 1 && number < 1e6))
                return out.badExpression = true, false;
            if (!pending.Add(named ? name : std::string_view(),
                             named ? 0 : static_cast<int>(std::lround(number)), v))
                return out.badExpression = true, false;
            pos = p;
            continue;
        }
        if (c == '@' || c == '^') { // polar radius and angle
            std::size_t p = SkipBlank(text, pos + 1);
            double v;
            if (!Number(text, p, v) && !Expression::EvaluateOperand(text, p, vars, v)) {
                if (!out.badLetter)
                    out.badLetter = c;
                pos = std::max(p, pos + 1);
                continue;
            }
            const int k = c == '@' ? 0 : 1;
            out.polar[k] = Expression::Number(v);
            out.polarGiven |= 1u << k;
            pos = p;
            continue;
        }
        if (!IsAlpha(c)) {
            if (!out.badLetter)
                out.badLetter = c;
            ++pos;
            continue;
        }
        const char letter = Upper(c);
        double v;
        if (pos + 1 < text.size() && letter != 'R' && StartsNumber(text[pos + 1])) {
            // The common word, a letter and its number: straight to the number. R is left to
            // the full path for Sinumerik's R1=; a number that does not parse goes there too.
            const char* const from = text.data() + pos + 1;
            if (const char* p = ScanNumber(from, text.data() + text.size(), v)) {
                pos = static_cast<std::size_t>(p - text.data());
                const std::uint32_t bit = 1u << (letter - 'A');
                out.literal |= bit;
                if (v != 0 && !std::memchr(from, '.', static_cast<std::size_t>(p - from)))
                    out.noPoint |= bit;
                Store(letter, v, out);
                continue;
            }
        }
        std::size_t p = SkipBlank(text, pos + 1);
        if (letter == 'R' && p < text.size() && IsDigit(text[p])) { // Sinumerik: R1=...
            std::size_t q = p;
            while (q < text.size() && IsDigit(text[q]))
                ++q;
            const std::size_t digitsEnd = q;
            q = SkipBlank(text, q);
            if (q < text.size() && text[q] == '=') {
                q = SkipSpaces(text, q + 1); // "(" opens a group here, not a comment
                double v;
                if (!SinumerikValue(text, q, vars, v))
                    return out.badExpression = true, false;
                vars.SetNamed("_r" + std::string(text.substr(p, digitsEnd - p)), v);
                pos = q;
                continue;
            }
        }
        if (p < text.size() && IsAlpha(text[p]) && !(p + 1 < text.size() && text[p + 1] == '[')) {
            // A run of letters: CR= (Sinumerik's radius) or a word this layer does not follow.
            std::size_t end = p;
            while (end < text.size() && IsAlpha(text[end]))
                ++end;
            const bool isCr = end == p + 1 && letter == 'C' && Upper(text[p]) == 'R';
            std::size_t q = SkipBlank(text, end);
            if (isCr && q < text.size() && text[q] == '=') {
                q = SkipSpaces(text, q + 1);
                if (!SinumerikValue(text, q, vars, out.cr))
                    return out.badExpression = true, false;
                out.hasCr = true;
                pos = q;
                continue;
            }
            if (!out.badLetter)
                out.badLetter = letter;
            pos = end;
            continue;
        }
        if (p < text.size() && text[p] == '=') { // Sinumerik "X=10", "X=R1+2"
            p = SkipSpaces(text, p + 1);
            if (!SinumerikValue(text, p, vars, v))
                return out.badExpression = true, false;
        } else if (const std::size_t at = p; Number(text, p, v)) {
            out.literal |= 1u << (letter - 'A');
            if (v != 0 && text.substr(at, p - at).find('.') == std::string_view::npos)
                out.noPoint |= 1u << (letter - 'A');
        } else {
            if (!Expression::EvaluateOperand(text, p, vars, v)) {
                if (!out.badLetter)
                    out.badLetter = letter;
                pos = p;
                continue;
            }
            if (v != v) // a vacant variable: the address is ignored
            {
                pos = p;
                continue;
            }
        }
        pos = p;
        Store(letter, v, out);
    }
}

} // namespace vardel::toolpath
