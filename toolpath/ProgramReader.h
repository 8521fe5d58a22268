// Lines of the program from an NcSource: one at a time at any offset, and the searches that
// jumps need (a subprogram's O-number or label, a block number, an o-word), with their results
// cached until the source changes.
#pragma once

#include "toolpath/NcSource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vardel::toolpath {

struct LinePlace {
    std::size_t offset = 0;
    std::uint32_t line = 0;
};

class ProgramReader {
public:
    explicit ProgramReader(NcSource& source) : m_source(source) {}

    struct Line {
        std::string_view text; // without its line end ('\n', and a '\r' before it)
        std::size_t next = 0;  // the offset of the following line
        bool newline = false;  // false for the last line when it has no line end
    };
    // The line starting at `offset` (< Size()). The view lives until the next call.
    Line Read(std::size_t offset);
    std::size_t Size() const { return m_source.Size(); }

    // The line that `matches` first, scanning from `from` to the end; false when none does.
    bool ScanForward(LinePlace from, const std::function<bool(std::string_view)>& matches,
                     LinePlace& found);
    // A subprogram's first line: "O1000" or ":1000" (Fanuc); the line after it is its body.
    bool FindProgram(std::int64_t number, LinePlace& found);
    // The line whose block number (N word) is `number`.
    bool FindBlockNumber(std::int64_t number, LinePlace& found);
    // The next line after `after` whose block number is `number`.
    bool FindBlockNumberAfter(std::int64_t number, LinePlace after, LinePlace& found);
    // "[n] LBL label" (Heidenhain plain language), the label as HeidenhainParser reads it.
    bool FindLabel(std::string_view label, LinePlace& found);
    // "[N..] NAME:" (a Sinumerik label), the name in upper case.
    bool FindSinumerikLabel(std::string_view name, LinePlace& found);
    // "o<id> sub" (LinuxCNC), id lower case.
    bool FindOSub(std::string_view id, LinePlace& found);
    void Forget() { m_cache.clear(); }

    // Helpers for the matchers: the position past leading blanks, a '/' and an N number.
    static std::size_t BlockStart(std::string_view text);
    // The o-word at the start of a line: its id (lower case) and the keyword after it (lower case);
    // false when the line does not begin with one.
    static bool OWord(std::string_view text, std::string& id, std::string& keyword,
                      std::size_t& after);

private:
    bool Cached(const std::string& key, const std::function<bool(std::string_view)>& matches,
                LinePlace& found);

    NcSource& m_source;
    std::string m_scratch;
    std::unordered_map<std::string, LinePlace> m_cache;
};

} // namespace vardel::toolpath
