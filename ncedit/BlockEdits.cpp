#include "ncedit/BlockEdits.h"

#include "ncedit/LineReader.h"
#include "ncedit/NcLine.h"

namespace vardel::ncedit {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool EndsValue(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ']';
}

// Calls f(line, parsed) for each block in the range.
template <typename F> void ForEachBlock(TextSource& source, LineRange lines, F&& f) {
    LineReader reader(source);
    Line line;
    NcLine nc;
    while (reader.Next(line) && line.number <= lines.last) {
        if (line.number < lines.first)
            continue;
        ParseNcLine(line.text, nc);
        if (nc.kind == LineKind::Block)
            f(line, nc);
    }
}

// Walks a block's bytes from `from` with their context: f(i, plain) where plain is false
// inside comments and brackets.
template <typename F> void ForEachByte(std::string_view t, std::size_t from, F&& f) {
    int depth = 0;
    for (std::size_t i = from; i < t.size(); ++i) {
        const char c = t[i];
        if (depth == 0 && c == '(') {
            const std::size_t close = t.find(')', i + 1);
            const std::size_t end = close == std::string_view::npos ? t.size() : close + 1;
            for (; i < end; ++i)
                f(i, false);
            --i;
            continue;
        }
        if (depth == 0 && c == ';') {
            for (; i < t.size(); ++i)
                f(i, false);
            return;
        }
        if (c == '[')
            ++depth;
        f(i, depth == 0);
        if (c == ']' && depth > 0)
            --depth;
    }
}

} // namespace

EditList ToggleBlockDelete(TextSource& source, LineRange lines) {
    bool every = true;
    bool any = false;
    ForEachBlock(source, lines, [&](const Line&, const NcLine& nc) {
        any = true;
        every = every && nc.blockDelete > 0;
    });
    EditList edits;
    if (!any)
        return edits;
    ForEachBlock(source, lines, [&](const Line& line, const NcLine& nc) {
        if (every)
            edits.Replace(line.start + nc.indent, nc.blockDelete, {});
        else if (nc.blockDelete == 0)
            edits.Replace(line.start + nc.indent, 0, "/");
    });
    return edits;
}

EditList RemoveSpaces(TextSource& source, LineRange lines) {
    EditList edits;
    ForEachBlock(source, lines, [&](const Line& line, const NcLine& nc) {
        const std::string_view t = line.text;
        std::size_t runStart = 0;
        bool inRun = false;
        bool afterWord = false; // the byte before the run is a word's, not a comment's
        ForEachByte(t, nc.indent, [&](std::size_t i, bool plain) {
            if (plain && IsSpace(t[i])) {
                if (!inRun)
                    runStart = i;
                inRun = true;
                return;
            }
            if (inRun && afterWord && plain)
                edits.Replace(line.start + runStart, i - runStart, {});
            inRun = false;
            afterWord = plain;
        });
    });
    return edits;
}

EditList InsertSpaces(TextSource& source, LineRange lines) {
    EditList edits;
    ForEachBlock(source, lines, [&](const Line& line, const NcLine& nc) {
        const std::string_view t = line.text;
        bool previousPlain = false;
        ForEachByte(t, nc.indent, [&](std::size_t i, bool plain) {
            if (plain && previousPlain && IsLetter(t[i]) && EndsValue(t[i - 1]))
                edits.Replace(line.start + i, 0, " ");
            previousPlain = plain || t[i] == ']';
        });
    });
    return edits;
}

} // namespace vardel::ncedit
