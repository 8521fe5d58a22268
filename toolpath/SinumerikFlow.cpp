#include "toolpath/SinumerikFlow.h"

#include "toolpath/BlockParser.h"

#include <cctype>

namespace vardel::toolpath {

namespace {
bool IsAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
bool IsNameChar(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '_';
}

// The run of letters at text[pos], upper case.
std::string Letters(std::string_view text, std::size_t pos) {
    std::string w;
    while (pos < text.size() && IsAlpha(text[pos]) && w.size() < 16)
        w += Upper(text[pos++]);
    return w;
}
} // namespace

bool SinumerikFlow::Label(std::string_view text, std::size_t pos, std::string& name,
                          std::size_t& after) {
    if (pos + 2 >= text.size() || !(IsAlpha(text[pos]) || text[pos] == '_') ||
        !(IsAlpha(text[pos + 1]) || text[pos + 1] == '_'))
        return false;
    std::size_t end = pos;
    while (end < text.size() && IsNameChar(text[end]) && end - pos < 32)
        ++end;
    if (end >= text.size() || text[end] != ':' ||
        (end + 1 < text.size() && (text[end + 1] == ':' || text[end + 1] == '=')))
        return false;
    name.clear();
    for (std::size_t i = pos; i < end; ++i)
        name += Upper(text[i]);
    after = end + 1;
    return true;
}

bool SinumerikFlow::Goto(std::string_view text, std::size_t& pos, Jump& kind, std::string& target) {
    const std::string w = Letters(text, pos);
    if (w == "GOTOB")
        kind = Jump::Back;
    else if (w == "GOTOF")
        kind = Jump::Forward;
    else if (w == "GOTO")
        kind = Jump::Either;
    else if (w == "GOTOC")
        kind = Jump::EitherQuiet;
    else
        return false;
    std::size_t p = BlockParser::SkipBlank(text, pos + w.size());
    target.clear();
    while (p < text.size() && IsNameChar(text[p]) && target.size() < 32)
        target += Upper(text[p++]);
    if (target.empty())
        return false;
    pos = p;
    return true;
}

bool SinumerikFlow::Condition(std::string_view text, const Variables& vars, double& value) {
    // Into the macro operators (EQ NE LT GT LE GE) that the expression reader knows.
    std::string macro;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i], next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '=' && next == '=') {
            macro += " EQ ", ++i;
        } else if (c == '<' && next == '>') {
            macro += " NE ", ++i;
        } else if (c == '<' && next == '=') {
            macro += " LE ", ++i;
        } else if (c == '>' && next == '=') {
            macro += " GE ", ++i;
        } else if (c == '<') {
            macro += " LT ";
        } else if (c == '>') {
            macro += " GT ";
        } else {
            macro += c;
        }
    }
    return BlockParser::Formula(macro, 'R', vars, value);
}

bool SinumerikFlow::IsSinumerikProgram(ProgramReader& reader, std::size_t& scannedEnd) {
    std::size_t offset = 0;
    bool found = false;
    for (std::uint32_t lines = 0;
         offset < reader.Size() && offset < kScanBytes && lines < kScanLines; ++lines) {
        const ProgramReader::Line l = reader.Read(offset);
        offset = l.next;
        const std::string_view t = l.text;
        const std::size_t p = ProgramReader::BlockStart(t);
        if (p >= t.size())
            continue;
        const std::string first = Letters(t, p);
        if (first == "BEGIN") { // plain language
            scannedEnd = offset;
            return false;
        }
        std::string name;
        std::size_t after;
        Jump jump = Jump::Either;
        std::size_t q = p;
        // (GOTO alone is Fanuc's too.)
        if (Label(t, p, name, after) || first == "MCALL" || first == "PROC" || first == "DEF" ||
            (Goto(t, q, jump, name) && jump != Jump::Either)) {
            found = true;
            break;
        }
        // CYCLE81( ... and R1= anywhere in the block (outside comments)
        for (std::size_t i = p; i + 1 < t.size() && !found; ++i) {
            const char c = t[i];
            if (c == ';' || c == '(')
                break;
            const bool wordStart = i == 0 || !IsNameChar(t[i - 1]);
            if (!wordStart)
                continue;
            if (Upper(c) == 'R' && IsDigit(t[i + 1])) {
                std::size_t k = i + 1;
                while (k < t.size() && IsDigit(t[k]))
                    ++k;
                found = k < t.size() && t[k] == '=';
            } else if (const std::string w = Letters(t, i); w == "CYCLE") {
                std::size_t k = i + 5;
                while (k < t.size() && IsDigit(t[k]))
                    ++k;
                found = k > i + 5 && k < t.size() && t[k] == '(';
            } else {
                found = w == "GOTOB" || w == "GOTOF" || w == "GOTOC"; // after an IF
            }
        }
        if (found)
            break;
    }
    scannedEnd = offset;
    return found;
}

} // namespace vardel::toolpath
