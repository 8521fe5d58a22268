#include "ncedit/NcLine.h"

#include <algorithm>
#include <cstring>

namespace vardel::ncedit {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::size_t SkipSpaces(std::string_view t, std::size_t i) {
    while (i < t.size() && IsSpace(t[i]))
        ++i;
    return i;
}

// Digits from i: their end, and their value (held at kNumberCeiling).
std::size_t ReadDigits(std::string_view t, std::size_t i, std::uint64_t* value) {
    std::uint64_t v = 0;
    while (i < t.size() && IsDigit(t[i])) {
        v = std::min<std::uint64_t>(v * 10 + static_cast<std::uint64_t>(t[i] - '0'),
                                    kNumberCeiling);
        ++i;
    }
    *value = v;
    return i;
}

// The end of a bracketed expression that opens at i ('['), nested; the line's end without ']'.
std::size_t SkipBrackets(std::string_view t, std::size_t i) {
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (t[i] == '[')
            ++depth;
        else if (t[i] == ']' && --depth == 0)
            return i + 1;
    }
    return t.size();
}

// A word's value at i: a whole number (literal), or anything else that the control works out
// (#1, #[..], [..], a decimal): computed. Answers its end; length 0 when there is no value.
struct Value {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool computed = false;
    bool decimal = false;
    std::uint64_t number = 0;
};

Value ReadValue(std::string_view t, std::size_t i) {
    Value v;
    v.begin = v.end = i;
    if (i >= t.size())
        return v;
    if (t[i] == '[') {
        v.end = SkipBrackets(t, i);
        v.computed = true;
        return v;
    }
    if (t[i] == '#') {
        std::size_t j = i + 1;
        if (j < t.size() && t[j] == '[')
            j = SkipBrackets(t, j);
        else
            while (j < t.size() && IsDigit(t[j]))
                ++j;
        v.end = j;
        v.computed = true;
        return v;
    }
    std::size_t j = i;
    if (t[j] == '-' || t[j] == '+')
        ++j;
    const std::size_t digits = j;
    j = ReadDigits(t, j, &v.number);
    if (j < t.size() && t[j] == '.') {
        v.decimal = true;
        ++j;
        while (j < t.size() && IsDigit(t[j]))
            ++j;
    }
    v.end = j;
    if (j == digits) // a sign or a point alone
        return v;
    v.computed = v.decimal || digits != i;
    return v;
}

LineKind KindOf(std::string_view t, std::size_t i) {
    if (i == t.size())
        return LineKind::Blank;
    const char c = t[i];
    if (c == '%')
        return LineKind::Percent;
    if ((c == 'O' || c == 'o') && i + 1 < t.size() && (IsDigit(t[i + 1]) || t[i + 1] == '<'))
        return LineKind::ProgramStart;
    if (c == ':' && i + 1 < t.size() && IsDigit(t[i + 1]))
        return LineKind::ProgramStart;
    if (c == '(' || c == ';') {
        bool words = false;
        std::size_t last = i;
        ForEachComment(t.substr(i), [&](std::size_t b, std::size_t e) {
            for (std::size_t k = last; k < i + b; ++k)
                words = words || !IsSpace(t[k]);
            last = i + e;
        });
        for (std::size_t k = last; k < t.size(); ++k)
            words = words || !IsSpace(t[k]);
        return words ? LineKind::Block : LineKind::CommentOnly;
    }
    if (IsLetter(c)) {
        std::size_t j = i + 1;
        while (j < t.size() && (IsLetter(t[j]) || IsDigit(t[j]) || t[j] == '_'))
            ++j;
        if (j - i >= 2 && j < t.size() && t[j] == ':' && SkipSpaces(t, j + 1) == t.size())
            return LineKind::Label;
    }
    return LineKind::Block;
}

// What the words of a block say about its P and Q.
struct BlockWords {
    int gCycle = -1; // 70..73 when the block has that G word
    bool drilling = false;
    bool localCall = false; // M97
    bool returnTo = false;  // M99
    bool program = false;   // M98 or G65: P names a program
    Value p;
    Value q;
    bool hasP = false;
    bool hasQ = false;
};

void ReadWord(std::string_view t, char letter, const Value& v, BlockWords& w) {
    const bool whole = !v.computed && v.end > v.begin;
    switch (letter) {
    case 'G':
        if (whole && v.number >= 70 && v.number <= 73)
            w.gCycle = static_cast<int>(v.number);
        if (whole && v.number == 65)
            w.program = true;
        break;
    case 'M':
        if (whole && v.number == 97)
            w.localCall = true;
        if (whole && v.number == 98)
            w.program = true;
        if (whole && v.number == 99)
            w.returnTo = true;
        break;
    case 'X':
    case 'Y':
    case 'Z':
    case 'R':
        w.drilling = true;
        break;
    case 'P':
        if (!w.hasP) {
            w.p = v;
            w.hasP = v.end > v.begin;
        }
        break;
    case 'Q':
        if (!w.hasQ) {
            w.q = v;
            w.hasQ = v.end > v.begin;
        }
        break;
    default:
        break;
    }
    (void)t;
}

TargetWord TargetOf(TargetKind kind, const Value& v) {
    return TargetWord{kind, v.begin, v.end - v.begin, v.computed, v.number};
}

// Whether any byte from `from` on could begin a word that names a block: a P or Q, or the O of
// GOTO. Most blocks have none, and are read no further. Eight bytes at a time: each byte folded
// to upper case, then tested for each of the three at once.
bool MayNameABlock(std::string_view t, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const auto has = [](std::uint64_t x, unsigned char b) {
        const std::uint64_t y = x ^ (kOnes * b);
        return (y - kOnes) & ~y & kHigh;
    };
    std::size_t i = from;
    for (; i + 8 <= t.size(); i += 8) {
        std::uint64_t x;
        std::memcpy(&x, t.data() + i, 8);
        x &= kOnes * 0xDFu;
        if (has(x, 'P') | has(x, 'Q') | has(x, 'O'))
            return true;
    }
    for (; i < t.size(); ++i) {
        const unsigned c = static_cast<unsigned char>(t[i]) & 0xDFu;
        if (c == 'P' || c == 'Q' || c == 'O')
            return true;
    }
    return false;
}

void ReadWords(std::string_view t, std::size_t from, NcLine& out) {
    if (!MayNameABlock(t, from))
        return;
    BlockWords w;
    std::size_t i = from;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '(') {
            const std::size_t j = t.find(')', i + 1);
            i = j == std::string_view::npos ? t.size() : j + 1;
            continue;
        }
        if (c == ';')
            break;
        if (!IsLetter(c)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < t.size() && IsLetter(t[j]))
            ++j;
        if (j - i == 1) {
            const Value v = ReadValue(t, j);
            ReadWord(t, Upper(c), v, w);
            i = std::max(v.end, j);
            continue;
        }
        const std::string_view word = t.substr(i, j - i);
        if (word.size() == 4 && Upper(word[0]) == 'G' && Upper(word[1]) == 'O' &&
            Upper(word[2]) == 'T' && Upper(word[3]) == 'O') {
            const Value v = ReadValue(t, SkipSpaces(t, j));
            if (v.end > v.begin)
                out.targets.push_back(TargetOf(TargetKind::Goto, v));
            else
                out.targets.push_back(TargetWord{TargetKind::Goto, j, 0, true, 0});
            i = std::max(v.end, j);
            continue;
        }
        i = j; // a keyword of the macro language (IF, THEN, WHILE, DO, END, GT, ...)
    }
    if (w.hasP && !w.program) {
        if (w.localCall)
            out.targets.push_back(TargetOf(TargetKind::LocalCall, w.p));
        else if (w.returnTo)
            out.targets.push_back(TargetOf(TargetKind::Return, w.p));
        else if (w.gCycle >= 70 && !w.drilling)
            out.targets.push_back(TargetOf(TargetKind::CycleStart, w.p));
    }
    if (w.hasQ && w.gCycle >= 70 && !w.drilling && !w.program)
        out.targets.push_back(TargetOf(TargetKind::CycleEnd, w.q));
    std::sort(out.targets.begin(), out.targets.end(),
              [](const TargetWord& a, const TargetWord& b) { return a.offset < b.offset; });
}

} // namespace

void ParseNcLine(std::string_view text, NcLine& out, NcWords words) {
    out.targets.clear();
    out.indent = SkipSpaces(text, 0);
    out.kind = KindOf(text, out.indent);
    out.blockDelete = 0;
    out.hasNumber = false;
    out.numberDigits = out.numberLength = 0;
    out.number = 0;
    std::size_t i = out.indent;
    if (out.kind == LineKind::Block && i < text.size() && text[i] == '/') {
        out.blockDelete = (i + 1 < text.size() && IsDigit(text[i + 1])) ? 2 : 1;
        i += out.blockDelete;
    }
    out.insertAt = i;
    out.numberEnd = i;
    if (out.kind != LineKind::Block)
        return;
    if (i + 1 < text.size() && (text[i] == 'N' || text[i] == 'n') && IsDigit(text[i + 1])) {
        out.hasNumber = true;
        out.numberDigits = i + 1;
        const std::size_t end = ReadDigits(text, i + 1, &out.number);
        out.numberLength = end - out.numberDigits;
        out.numberEnd = SkipSpaces(text, end);
        i = end;
    }
    if (words == NcWords::Read)
        ReadWords(text, i, out);
}

} // namespace vardel::ncedit
