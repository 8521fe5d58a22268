#include "toolpath/ProgramReader.h"

#include "toolpath/BlockParser.h"
#include "toolpath/HeidenhainBlock.h"
#include "toolpath/SinumerikFlow.h"

#include <cctype>
#include <cstring>

namespace vardel::toolpath {

namespace {
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
bool IsAlpha(char c) { // ASCII letters alone, whatever the locale
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

ProgramReader::Line ProgramReader::Read(std::size_t offset) {
    Line result;
    std::string_view window = m_source.Window(offset);
    const char* nl = static_cast<const char*>(std::memchr(window.data(), '\n', window.size()));
    std::string_view text;
    if (nl) {
        text = window.substr(0, static_cast<std::size_t>(nl - window.data()));
        result.newline = true;
    } else if (offset + window.size() >= m_source.Size()) {
        text = window;
    } else {
        // The line goes on past this window: gather it.
        m_scratch.assign(window);
        for (;;) {
            window = m_source.Window(offset + m_scratch.size());
            if (window.empty())
                break;
            nl = static_cast<const char*>(std::memchr(window.data(), '\n', window.size()));
            if (nl) {
                m_scratch.append(window.data(), static_cast<std::size_t>(nl - window.data()));
                result.newline = true;
                break;
            }
            m_scratch.append(window);
        }
        text = m_scratch;
    }
    result.next = offset + text.size() + (result.newline ? 1 : 0);
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    result.text = text;
    return result;
}

bool ProgramReader::ScanForward(LinePlace from,
                                const std::function<bool(std::string_view)>& matches,
                                LinePlace& found) {
    LinePlace at = from;
    while (at.offset < m_source.Size()) {
        const Line l = Read(at.offset);
        if (matches(l.text)) {
            found = at;
            return true;
        }
        at.offset = l.next;
        at.line += l.newline;
    }
    return false;
}

bool ProgramReader::Cached(const std::string& key,
                           const std::function<bool(std::string_view)>& matches, LinePlace& found) {
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        found = it->second;
        return found.offset != SIZE_MAX;
    }
    const bool ok = ScanForward({}, matches, found);
    m_cache[key] = ok ? found : LinePlace{SIZE_MAX, 0};
    return ok;
}

std::size_t ProgramReader::BlockStart(std::string_view text) {
    std::size_t p = BlockParser::SkipBlank(text, 0);
    if (p < text.size() && text[p] == '/')
        p = BlockParser::SkipBlank(text, p + 1);
    if (p < text.size() && (text[p] == 'N' || text[p] == 'n') && p + 1 < text.size() &&
        IsDigit(text[p + 1])) {
        ++p;
        while (p < text.size() && IsDigit(text[p]))
            ++p;
        p = BlockParser::SkipBlank(text, p);
    }
    return p;
}

bool ProgramReader::FindProgram(std::int64_t number, LinePlace& found) {
    return Cached(
        "O" + std::to_string(number),
        [number](std::string_view t) {
            std::size_t p = BlockParser::SkipBlank(t, 0);
            if (p >= t.size() || (t[p] != 'O' && t[p] != 'o' && t[p] != ':'))
                return false;
            ++p;
            double v;
            if (!BlockParser::Number(t, p, v) || v != static_cast<double>(number))
                return false;
            // "o100 sub" is LinuxCNC's, not a Fanuc program number.
            p = BlockParser::SkipBlank(t, p);
            return p >= t.size() || !IsAlpha(t[p]) || t[p] == 'O';
        },
        found);
}

namespace {
auto BlockNumberIs(std::int64_t number) {
    return [number](std::string_view t) {
        std::size_t p = BlockParser::SkipBlank(t, 0);
        if (p < t.size() && t[p] == '/')
            p = BlockParser::SkipBlank(t, p + 1);
        if (p >= t.size() || (t[p] != 'N' && t[p] != 'n'))
            return false;
        ++p;
        double v;
        return BlockParser::Number(t, p, v) && v == static_cast<double>(number);
    };
}
} // namespace

bool ProgramReader::FindBlockNumber(std::int64_t number, LinePlace& found) {
    return Cached("N" + std::to_string(number), BlockNumberIs(number), found);
}

bool ProgramReader::FindBlockNumberAfter(std::int64_t number, LinePlace after, LinePlace& found) {
    const std::string key = "N" + std::to_string(number) + "@" + std::to_string(after.offset);
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        found = it->second;
        return found.offset != SIZE_MAX;
    }
    const Line l = Read(after.offset);
    const bool ok =
        ScanForward({l.next, after.line + (l.newline ? 1u : 0u)}, BlockNumberIs(number), found);
    m_cache[key] = ok ? found : LinePlace{SIZE_MAX, 0};
    return ok;
}

bool ProgramReader::FindLabel(std::string_view label, LinePlace& found) {
    const std::string want(label);
    return Cached(
        "L" + want,
        [want](std::string_view t) {
            std::string l;
            return HeidenhainParser::LabelOf(t, l) && l == want;
        },
        found);
}

bool ProgramReader::FindSinumerikLabel(std::string_view name, LinePlace& found) {
    const std::string want(name);
    return Cached(
        "S" + want,
        [want](std::string_view t) {
            std::string l;
            std::size_t after;
            return SinumerikFlow::Label(t, BlockStart(t), l, after) && l == want;
        },
        found);
}

bool ProgramReader::FindOSub(std::string_view id, LinePlace& found) {
    const std::string want(id);
    return Cached(
        "o:" + want,
        [want](std::string_view t) {
            std::string i, k;
            std::size_t after;
            return OWord(t, i, k, after) && i == want && k == "sub";
        },
        found);
}

bool ProgramReader::OWord(std::string_view text, std::string& id, std::string& keyword,
                          std::size_t& after) {
    std::size_t p = BlockStart(text);
    if (p >= text.size() || (text[p] != 'o' && text[p] != 'O'))
        return false;
    ++p;
    id.clear();
    if (p < text.size() && text[p] == '<') {
        const std::size_t close = text.find('>', p);
        if (close == std::string_view::npos)
            return false;
        for (std::size_t i = p + 1; i < close; ++i)
            if (text[i] != ' ')
                id += Lower(text[i]);
        p = close + 1;
    } else {
        while (p < text.size() && IsDigit(text[p]))
            id += text[p++];
        if (id.empty())
            return false;
        id.erase(0, std::min(id.find_first_not_of('0'), id.size() - 1));
    }
    p = BlockParser::SkipBlank(text, p);
    keyword.clear();
    while (p < text.size() && IsAlpha(text[p]))
        keyword += Lower(text[p++]);
    if (keyword.empty())
        return false;
    after = p;
    return true;
}

} // namespace vardel::toolpath
