#include "toolpath/Expression.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace vardel::toolpath {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kMaxDepth = 64;

enum class Fn { Abs, Acos, Asin, Atan, Cos, Exp, Fix, Fup, Ln, Round, Sin, Sqrt, Tan, Exists };
struct FnName {
    std::string_view name;
    Fn fn;
};
// Longer names before their prefixes are not needed: a name is matched whole.
constexpr FnName kFunctions[] = {
    {"ABS", Fn::Abs},       {"ACOS", Fn::Acos}, {"ASIN", Fn::Asin},   {"ATAN", Fn::Atan},
    {"ATN", Fn::Atan},      {"COS", Fn::Cos},   {"EXP", Fn::Exp},     {"FIX", Fn::Fix},
    {"FUP", Fn::Fup},       {"LN", Fn::Ln},     {"ROUND", Fn::Round}, {"SIN", Fn::Sin},
    {"SQRT", Fn::Sqrt},     {"SQR", Fn::Sqrt},  {"TAN", Fn::Tan},     {"TRUNC", Fn::Fix},
    {"EXISTS", Fn::Exists},
};

class Parser {
public:
    Parser(std::string_view text, std::size_t pos, const Variables& vars)
        : m_s(text), m_p(pos), m_vars(vars) {}
    std::size_t Pos() const { return m_p; }

    bool Expr(double& v) { return Or(v); }

    bool Or(double& v) {
        if (!Cmp(v))
            return false;
        for (;;) {
            int op = Word({"OR", "XOR", "AND"});
            if (op < 0)
                return true;
            double r;
            if (!Cmp(r))
                return false;
            const bool a = Expression::Number(v) != 0, b = Expression::Number(r) != 0;
            v = op == 0 ? (a || b) : op == 1 ? (a != b) : (a && b);
        }
    }
    bool Cmp(double& v) {
        if (!Add(v))
            return false;
        for (;;) {
            int op = Word({"EQ", "NE", "GT", "GE", "LT", "LE"});
            if (op < 0)
                return true;
            double r;
            if (!Add(r))
                return false;
            v = Compare(op, v, r) ? 1.0 : 0.0;
        }
    }
    // EQ NE GT GE LT LE by the dialect's rules: LinuxCNC's EQ and NE hold within 0.0001;
    // Fanuc's EQ and NE tell a vacant variable from 0 (#1 EQ #0 is true only while #1 is vacant),
    // its other comparisons take vacant as 0.
    bool Compare(int op, double v, double r) const {
        const double a = Expression::Number(v), b = Expression::Number(r);
        if (op <= 1) {
            bool equal;
            if (m_vars.Rules() == ParameterRules::LinuxCnc)
                equal = std::fabs(a - b) < 0.0001;
            else
                equal = (v != v) == (r != r) && a == b;
            return op == 0 ? equal : !equal;
        }
        const bool t[] = {a > b, a >= b, a < b, a <= b};
        return t[op - 2];
    }
    // LinuxCNC's MOD is never negative (what its interpreter gives: 7 MOD -3 is 1); elsewhere
    // the result takes the divisor's sign (7 MOD -3 is -2).
    double Modulo(double a, double b) const {
        if (m_vars.Rules() == ParameterRules::LinuxCnc) {
            const double r = std::fmod(a, b);
            return r < 0 ? r + std::fabs(b) : r;
        }
        return a - b * std::floor(a / b);
    }
    bool Add(double& v) {
        if (!Mul(v))
            return false;
        for (;;) {
            Skip();
            if (m_p >= m_s.size() || (m_s[m_p] != '+' && m_s[m_p] != '-'))
                return true;
            const char op = m_s[m_p++];
            double r;
            if (!Mul(r))
                return false;
            v = op == '+' ? Expression::Number(v) + Expression::Number(r)
                          : Expression::Number(v) - Expression::Number(r);
        }
    }
    bool Mul(double& v) {
        if (!Pow(v))
            return false;
        for (;;) {
            Skip();
            int op = -1;
            if (m_p < m_s.size() && m_s[m_p] == '*' &&
                !(m_p + 1 < m_s.size() && m_s[m_p + 1] == '*'))
                op = 0, ++m_p;
            else if (m_p < m_s.size() && m_s[m_p] == '/')
                op = 1, ++m_p;
            else if (Word({"MOD"}) == 0)
                op = 2;
            if (op < 0)
                return true;
            double r;
            if (!Pow(r))
                return false;
            const double a = Expression::Number(v), b = Expression::Number(r);
            if (op == 0)
                v = a * b;
            else if (b == 0)
                return false; // division by zero
            else
                v = op == 1 ? a / b : Modulo(a, b);
        }
    }
    bool Pow(double& v) {
        if (!Unary(v))
            return false;
        Skip();
        if (m_p + 1 < m_s.size() && m_s[m_p] == '*' && m_s[m_p + 1] == '*') {
            m_p += 2;
            double r;
            if (!Pow(r))
                return false;
            v = std::pow(Expression::Number(v), Expression::Number(r));
        }
        return true;
    }
    bool Unary(double& v) {
        Skip();
        if (m_p < m_s.size() && (m_s[m_p] == '-' || m_s[m_p] == '+')) {
            const char sign = m_s[m_p++];
            if (!Deeper() || !Unary(v))
                return false;
            --m_depth;
            if (sign == '-')
                v = -Expression::Number(v);
            return true;
        }
        return Primary(v);
    }
    bool Primary(double& v) {
        Skip();
        if (m_p >= m_s.size())
            return false;
        const char c = m_s[m_p];
        if (c == '[')
            return Group(v);
        if (c == '#') {
            ++m_p;
            return Variable(v);
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
            return NumberLiteral(v);
        if (std::isalpha(static_cast<unsigned char>(c)))
            return Function(v);
        return false;
    }

private:
    bool Deeper() { return ++m_depth <= kMaxDepth; }
    void Skip() {
        while (m_p < m_s.size() && (m_s[m_p] == ' ' || m_s[m_p] == '\t'))
            ++m_p;
    }
    // Which of `words` stands at the position (whole word, any case), moving past it.
    int Word(std::initializer_list<std::string_view> words) {
        Skip();
        int i = 0;
        for (std::string_view w : words) {
            if (Matches(w)) {
                m_p += w.size();
                return i;
            }
            ++i;
        }
        return -1;
    }
    bool Matches(std::string_view w) const {
        if (m_p + w.size() > m_s.size())
            return false;
        for (std::size_t i = 0; i < w.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(m_s[m_p + i])) != w[i])
                return false;
        return true;
    }
    bool Group(double& v) {
        ++m_p; // '['
        if (!Deeper() || !Expr(v))
            return false;
        --m_depth;
        Skip();
        if (m_p >= m_s.size() || m_s[m_p] != ']')
            return false;
        ++m_p;
        return true;
    }
    bool Variable(double& v) {
        Skip();
        if (m_p < m_s.size() && m_s[m_p] == '<') {
            const std::size_t close = m_s.find('>', m_p);
            if (close == std::string_view::npos)
                return false;
            v = m_vars.GetNamed(m_s.substr(m_p + 1, close - m_p - 1));
            m_p = close + 1;
            return true;
        }
        double n;
        if (!Deeper() || !Primary(n))
            return false;
        --m_depth;
        n = Expression::Number(n);
        if (!(n >= 0 && n < 1e6))
            return false;
        v = m_vars.Get(static_cast<int>(std::lround(n)));
        return true;
    }
    bool NumberLiteral(double& v) {
        const std::size_t start = m_p;
        while (m_p < m_s.size() &&
               (std::isdigit(static_cast<unsigned char>(m_s[m_p])) || m_s[m_p] == '.'))
            ++m_p;
        const std::string digits(m_s.substr(start, m_p - start));
        char* end = nullptr;
        v = std::strtod(digits.c_str(), &end);
        return end != digits.c_str();
    }
    bool Function(double& v) {
        const std::size_t start = m_p;
        while (m_p < m_s.size() && std::isalpha(static_cast<unsigned char>(m_s[m_p])))
            ++m_p;
        std::string name(m_s.substr(start, m_p - start));
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const FnName* found = nullptr;
        for (const FnName& f : kFunctions)
            if (f.name == name)
                found = &f;
        if (!found)
            return false;
        Skip();
        if (m_p >= m_s.size() || m_s[m_p] != '[')
            return false;
        if (found->fn == Fn::Exists) { // EXISTS[#<name>]: whether the variable is set
            ++m_p;
            double x;
            if (!Expr(x))
                return false;
            Skip();
            if (m_p >= m_s.size() || m_s[m_p] != ']')
                return false;
            ++m_p;
            v = x == x ? 1.0 : 0.0;
            return true;
        }
        double a;
        if (!Group(a))
            return false;
        a = Expression::Number(a);
        if (found->fn == Fn::Atan) {
            Skip();
            if (m_p < m_s.size() && m_s[m_p] == '/') {
                const std::size_t slash = m_p++;
                Skip();
                if (m_p < m_s.size() && m_s[m_p] == '[') {
                    double b;
                    if (!Group(b))
                        return false;
                    v = std::atan2(a, Expression::Number(b)) / kDegree;
                    return true;
                }
                m_p = slash;
            }
            v = std::atan(a) / kDegree;
            return true;
        }
        switch (found->fn) {
        case Fn::Abs:
            v = std::fabs(a);
            break;
        case Fn::Acos:
            v = std::acos(a) / kDegree;
            break;
        case Fn::Asin:
            v = std::asin(a) / kDegree;
            break;
        case Fn::Cos:
            v = std::cos(a * kDegree);
            break;
        case Fn::Exp:
            v = std::exp(a);
            break;
        case Fn::Fix:
            v = std::floor(a);
            break;
        case Fn::Fup:
            v = std::ceil(a);
            break;
        case Fn::Ln:
            v = std::log(a);
            break;
        case Fn::Round:
            v = std::round(a);
            break;
        case Fn::Sin:
            v = std::sin(a * kDegree);
            break;
        case Fn::Sqrt:
            v = std::sqrt(a);
            break;
        case Fn::Tan:
            v = std::tan(a * kDegree);
            break;
        default:
            return false;
        }
        return std::isfinite(v);
    }

    std::string_view m_s;
    std::size_t m_p;
    const Variables& m_vars;
    int m_depth = 0;
};

} // namespace

bool Expression::Evaluate(std::string_view text, std::size_t& pos, const Variables& vars,
                          double& value) {
    Parser parser(text, pos, vars);
    if (!parser.Expr(value))
        return false;
    pos = parser.Pos();
    return true;
}

bool Expression::EvaluateOperand(std::string_view text, std::size_t& pos, const Variables& vars,
                                 double& value) {
    Parser parser(text, pos, vars);
    if (!parser.Unary(value))
        return false;
    pos = parser.Pos();
    return true;
}

} // namespace vardel::toolpath
