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
        : s_(text), p_(pos), vars_(vars) {}
    std::size_t Pos() const { return p_; }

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
            if (vars_.Rules() == ParameterRules::LinuxCnc)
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
        if (vars_.Rules() == ParameterRules::LinuxCnc) {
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
            if (p_ >= s_.size() || (s_[p_] != '+' && s_[p_] != '-'))
                return true;
            const char op = s_[p_++];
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
            if (p_ < s_.size() && s_[p_] == '*' && !(p_ + 1 < s_.size() && s_[p_ + 1] == '*'))
                op = 0, ++p_;
            else if (p_ < s_.size() && s_[p_] == '/')
                op = 1, ++p_;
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
        if (p_ + 1 < s_.size() && s_[p_] == '*' && s_[p_ + 1] == '*') {
            p_ += 2;
            double r;
            if (!Pow(r))
                return false;
            v = std::pow(Expression::Number(v), Expression::Number(r));
        }
        return true;
    }
    bool Unary(double& v) {
        Skip();
        if (p_ < s_.size() && (s_[p_] == '-' || s_[p_] == '+')) {
            const char sign = s_[p_++];
            if (!Deeper() || !Unary(v))
                return false;
            --depth_;
            if (sign == '-')
                v = -Expression::Number(v);
            return true;
        }
        return Primary(v);
    }
    bool Primary(double& v) {
        Skip();
        if (p_ >= s_.size())
            return false;
        const char c = s_[p_];
        if (c == '[')
            return Group(v);
        if (c == '#') {
            ++p_;
            return Variable(v);
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
            return NumberLiteral(v);
        if (std::isalpha(static_cast<unsigned char>(c)))
            return Function(v);
        return false;
    }

private:
    bool Deeper() { return ++depth_ <= kMaxDepth; }
    void Skip() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t'))
            ++p_;
    }
    // Which of `words` stands at the position (whole word, any case), moving past it.
    int Word(std::initializer_list<std::string_view> words) {
        Skip();
        int i = 0;
        for (std::string_view w : words) {
            if (Matches(w)) {
                p_ += w.size();
                return i;
            }
            ++i;
        }
        return -1;
    }
    bool Matches(std::string_view w) const {
        if (p_ + w.size() > s_.size())
            return false;
        for (std::size_t i = 0; i < w.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(s_[p_ + i])) != w[i])
                return false;
        return true;
    }
    bool Group(double& v) {
        ++p_; // '['
        if (!Deeper() || !Expr(v))
            return false;
        --depth_;
        Skip();
        if (p_ >= s_.size() || s_[p_] != ']')
            return false;
        ++p_;
        return true;
    }
    bool Variable(double& v) {
        Skip();
        if (p_ < s_.size() && s_[p_] == '<') {
            const std::size_t close = s_.find('>', p_);
            if (close == std::string_view::npos)
                return false;
            v = vars_.GetNamed(s_.substr(p_ + 1, close - p_ - 1));
            p_ = close + 1;
            return true;
        }
        double n;
        if (!Deeper() || !Primary(n))
            return false;
        --depth_;
        n = Expression::Number(n);
        if (!(n >= 0 && n < 1e6))
            return false;
        v = vars_.Get(static_cast<int>(std::lround(n)));
        return true;
    }
    bool NumberLiteral(double& v) {
        const std::size_t start = p_;
        while (p_ < s_.size() &&
               (std::isdigit(static_cast<unsigned char>(s_[p_])) || s_[p_] == '.'))
            ++p_;
        const std::string digits(s_.substr(start, p_ - start));
        char* end = nullptr;
        v = std::strtod(digits.c_str(), &end);
        return end != digits.c_str();
    }
    bool Function(double& v) {
        const std::size_t start = p_;
        while (p_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[p_])))
            ++p_;
        std::string name(s_.substr(start, p_ - start));
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const FnName* found = nullptr;
        for (const FnName& f : kFunctions)
            if (f.name == name)
                found = &f;
        if (!found)
            return false;
        Skip();
        if (p_ >= s_.size() || s_[p_] != '[')
            return false;
        if (found->fn == Fn::Exists) { // EXISTS[#<name>]: whether the variable is set
            ++p_;
            double x;
            if (!Expr(x))
                return false;
            Skip();
            if (p_ >= s_.size() || s_[p_] != ']')
                return false;
            ++p_;
            v = x == x ? 1.0 : 0.0;
            return true;
        }
        double a;
        if (!Group(a))
            return false;
        a = Expression::Number(a);
        if (found->fn == Fn::Atan) {
            Skip();
            if (p_ < s_.size() && s_[p_] == '/') {
                const std::size_t slash = p_++;
                Skip();
                if (p_ < s_.size() && s_[p_] == '[') {
                    double b;
                    if (!Group(b))
                        return false;
                    v = std::atan2(a, Expression::Number(b)) / kDegree;
                    return true;
                }
                p_ = slash;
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

    std::string_view s_;
    std::size_t p_;
    const Variables& vars_;
    int depth_ = 0;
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
