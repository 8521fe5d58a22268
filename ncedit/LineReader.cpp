#include "ncedit/LineReader.h"

#include <cstring>

namespace vardel::ncedit {

namespace {
// The first CR or LF in the view, or its size.
std::size_t FindLineEnd(std::string_view view) {
    const char* data = view.data();
    const std::size_t n = view.size();
    const auto* lf = static_cast<const char*>(std::memchr(data, '\n', n));
    const std::size_t limit = lf ? static_cast<std::size_t>(lf - data) : n;
    const auto* cr = static_cast<const char*>(std::memchr(data, '\r', limit));
    return cr ? static_cast<std::size_t>(cr - data) : limit;
}
} // namespace

bool LineReader::Next(Line& line) {
    if (m_done)
        return false;
    line.start = m_pos;
    line.number = m_number++;
    if (m_pos >= m_size) { // the empty line after a final line end, or of an empty source
        m_done = true;
        line.text = {};
        return true;
    }
    std::string_view window = m_source.Window(m_pos);
    std::size_t end = FindLineEnd(window);
    bool gathered = false;
    if (end == window.size()) {
        // The line runs past this window: gather it.
        m_gathered.assign(window);
        gathered = true;
        std::size_t at = m_pos + window.size();
        while (at < m_size) {
            window = m_source.Window(at);
            if (window.empty())
                break;
            end = FindLineEnd(window);
            m_gathered.append(window.substr(0, end));
            at += end;
            if (end < window.size())
                break;
        }
        end = m_gathered.size();
    }
    const std::size_t endPos = m_pos + end;
    std::size_t next = endPos;
    if (endPos < m_size) {
        // Whether the end is CR LF: the byte after a CR may lie in the next window, which would
        // end the view handed out, so a line in the window is gathered first.
        const char first = gathered ? m_source.Window(endPos)[0] : window[end];
        next = endPos + 1;
        if (first == '\r' && next < m_size) {
            if (!gathered && end + 1 >= window.size()) {
                m_gathered.assign(window.substr(0, end));
                gathered = true;
            }
            const char second = gathered ? m_source.Window(next)[0] : window[end + 1];
            if (second == '\n')
                ++next;
        }
    }
    line.text = gathered ? std::string_view(m_gathered) : window.substr(0, end);
    m_pos = next;
    if (m_pos >= m_size && endPos >= m_size)
        m_done = true; // no line end after the last line
    return true;
}

} // namespace vardel::ncedit
