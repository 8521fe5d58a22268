// The lines of a TextSource, one after another. A line ends at LF, CR LF or a lone CR (as the
// document counts them); the text handed out excludes its end. After a final line end comes one
// more, empty line, as the editor shows it. A line that lies in one window of the source is
// handed out as a view of it; one that crosses windows is gathered into a buffer of its own.
#pragma once

#include "ncedit/TextSource.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vardel::ncedit {

struct Line {
    std::size_t start = 0;  // position of its first byte in the source
    std::size_t number = 0; // counted from 0
    std::string_view text;  // without the line end; valid until the next call
};

class LineReader {
public:
    explicit LineReader(TextSource& source) : m_source(source), m_size(source.Size()) {}

    // The next line, false after the last.
    bool Next(Line& line);

private:
    TextSource& m_source;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::size_t m_number = 0;
    bool m_done = false;
    std::string m_gathered;
};

} // namespace vardel::ncedit
