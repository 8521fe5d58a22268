#include "compare/NcTokenizer.h"

#include <array>
#include <functional>

namespace vardel::compare {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsLetter(char c) {
    const char u = Upper(c);
    return u >= 'A' && u <= 'Z';
}

} // namespace

// The value of the digits in kValueScale units, rounded half away from zero; 1e11 * 1e7 stays
// inside 63 bits.
std::optional<long long> NcNumber::Scaled() const {
    constexpr std::size_t kFractionDigits = 7;
    if (!Fits())
        return std::nullopt;
    long long value = 0;
    for (char c : integral)
        value = value * 10 + (c - '0');
    for (std::size_t i = 0; i < kFractionDigits; ++i)
        value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > kFractionDigits && fraction[kFractionDigits] >= '5')
        ++value;
    return negative ? -value : value;
}

namespace {

// Hashes the normalised bytes in blocks, so that a line of any length costs one pass.
class BlockHasher {
public:
    void Add(char c) {
        if (m_used == m_block.size())
            Flush();
        m_block[m_used++] = c;
    }
    void Add(std::string_view s) {
        for (char c : s)
            Add(c);
    }
    std::uint64_t Finish() {
        Flush();
        return m_hash;
    }

private:
    void Flush() {
        const std::uint64_t h =
            std::hash<std::string_view>{}(std::string_view(m_block.data(), m_used));
        m_hash = (m_hash ^ h) * 0x9E3779B97F4A7C15ull + (m_hash >> 29);
        m_used = 0;
    }
    std::array<char, 256> m_block; // only the first m_used bytes are read: not cleared per line
    std::size_t m_used = 0;
    std::uint64_t m_hash = 0x84222325CBF29CE4ull;
};

} // namespace

bool IsAxisLetter(char upper) {
    switch (upper) {
    case 'X':
    case 'Y':
    case 'Z':
    case 'U':
    case 'V':
    case 'W':
    case 'A':
    case 'B':
    case 'C':
    case 'I':
    case 'J':
    case 'K':
    case 'R':
        return true;
    default:
        return false;
    }
}

NcTokenizer::NcTokenizer(std::string_view line) : m_line(line) {}

void NcTokenizer::SkipIgnored() {
    while (m_pos < m_line.size()) {
        const char c = m_line[m_pos];
        if (IsBlank(c)) {
            ++m_pos;
        } else if (c == '(') {
            const std::size_t close = m_line.find(')', m_pos + 1);
            m_pos = close == std::string_view::npos ? m_line.size() : close + 1;
        } else if (c == ';') {
            m_pos = m_line.size();
        } else {
            return;
        }
    }
}

bool NcTokenizer::Next(NcToken& token) {
    for (;;) {
        SkipIgnored();
        if (m_pos >= m_line.size())
            return false;
        token = NcToken{};
        token.start = m_pos;
        const char c = m_line[m_pos++];
        token.letter = Upper(c);
        token.kind = NcToken::Kind::Byte;
        if (IsLetter(c)) {
            // A number may follow after blanks and a sign; without digits the letter stands alone.
            std::size_t p = m_pos;
            while (p < m_line.size() && (m_line[p] == ' ' || m_line[p] == '\t'))
                ++p;
            bool negative = false;
            if (p < m_line.size() && (m_line[p] == '+' || m_line[p] == '-')) {
                negative = m_line[p] == '-';
                ++p;
            }
            const std::size_t intStart = p;
            while (p < m_line.size() && IsDigit(m_line[p]))
                ++p;
            std::size_t intEnd = p;
            std::size_t fracStart = p;
            std::size_t fracEnd = p;
            if (p < m_line.size() && m_line[p] == '.') {
                fracStart = ++p;
                while (p < m_line.size() && IsDigit(m_line[p]))
                    ++p;
                fracEnd = p;
            }
            if (intEnd > intStart || fracEnd > fracStart) {
                std::size_t i = intStart;
                while (i < intEnd && m_line[i] == '0')
                    ++i;
                while (fracEnd > fracStart && m_line[fracEnd - 1] == '0')
                    --fracEnd;
                token.kind = NcToken::Kind::Word;
                token.number.integral = m_line.substr(i, intEnd - i);
                token.number.fraction = m_line.substr(fracStart, fracEnd - fracStart);
                token.number.negative =
                    negative && !(token.number.integral.empty() && token.number.fraction.empty());
                m_pos = p;
            }
        }
        token.end = m_pos;
        const bool blockNumber =
            m_first && token.kind == NcToken::Kind::Word && token.letter == 'N';
        m_first = m_first && token.kind == NcToken::Kind::Byte && token.letter == '/';
        if (!blockNumber)
            return true;
    }
}

namespace {

enum class AxisValues { LeftOut, Hashed };

std::uint64_t HashTokens(std::string_view line, CompareMode mode, std::optional<Units>* units,
                         AxisValues axes) {
    if (mode == CompareMode::Text)
        return std::hash<std::string_view>{}(line);
    BlockHasher h;
    NcTokenizer tokens(line);
    NcToken t;
    while (tokens.Next(t)) {
        if (t.kind == NcToken::Kind::Byte) {
            h.Add('\x02');
            h.Add(t.letter);
            continue;
        }
        h.Add(t.letter);
        if (units && !*units)
            *units = UnitsOfWord(t);
        if (axes == AxisValues::LeftOut && IsAxisLetter(t.letter) && t.number.Fits()) {
            h.Add('\x01');
            continue;
        }
        h.Add(t.number.negative ? '-' : '+');
        h.Add(t.number.integral);
        h.Add('.');
        h.Add(t.number.fraction);
        h.Add('\x03');
    }
    return h.Finish();
}

} // namespace

std::uint64_t HashLine(std::string_view line, CompareMode mode, std::optional<Units>* units) {
    return HashTokens(line, mode, units, AxisValues::LeftOut);
}

std::uint64_t HashLineWithValues(std::string_view line, CompareMode mode) {
    return HashTokens(line, mode, nullptr, AxisValues::Hashed);
}

namespace {

bool WordsEqual(const NcToken& a, const NcToken& b, long long tolerance) {
    if (a.kind != b.kind || a.letter != b.letter)
        return false;
    if (a.kind == NcToken::Kind::Byte)
        return true;
    if (IsAxisLetter(a.letter) && a.number.Fits() && b.number.Fits()) {
        const long long d = *a.number.Scaled() - *b.number.Scaled();
        return (d < 0 ? -d : d) <= tolerance;
    }
    return a.number.SameDigits(b.number);
}

} // namespace

bool LinesEqual(std::string_view a, std::string_view b, CompareMode mode, long long tolerance) {
    if (mode == CompareMode::Text)
        return a == b;
    NcTokenizer ta(a);
    NcTokenizer tb(b);
    NcToken x;
    NcToken y;
    for (;;) {
        const bool hasA = ta.Next(x);
        const bool hasB = tb.Next(y);
        if (hasA != hasB)
            return false;
        if (!hasA)
            return true;
        if (!WordsEqual(x, y, tolerance))
            return false;
    }
}

bool TokensEqual(const NcToken& a, const NcToken& b, long long tolerance) {
    return WordsEqual(a, b, tolerance);
}

std::optional<Units> UnitsOfWord(const NcToken& token) {
    if (token.kind != NcToken::Kind::Word || token.letter != 'G' || !token.number.fraction.empty())
        return std::nullopt;
    const std::string_view n = token.number.integral;
    if (n == "20" || n == "70")
        return Units::Inch;
    if (n == "21" || n == "71")
        return Units::Millimetre;
    return std::nullopt;
}

} // namespace vardel::compare
