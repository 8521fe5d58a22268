// Markers on lines: numbers 0..31, each placement with its own handle. Documents carry few
// markers, so they are a plain list; every call is linear in the markers, never in the lines.
#pragma once

#include "core/Document.h"

#include <cstdint>
#include <vector>

namespace vardel::doc {

class MarkerTable {
public:
    static constexpr int kMarkerNumbers = 32;

    // line and number are checked by the caller.
    int Add(Pos line, int number);
    void Delete(Pos line, int number); // -1: every number
    void DeleteAll(int number);        // -1: every number
    bool DeleteHandle(int handle);     // false when no marker has it
    std::uint32_t Get(Pos line) const;
    Pos Next(Pos fromLine, std::uint32_t mask) const;
    bool Empty() const { return m_markers.empty(); }

    // `count` lines were inserted: markers on `firstMoved` and below move down with them.
    void LinesInserted(Pos firstMoved, Pos count);
    // The `count` lines after `absorbing` were joined into it: their markers move to it, the
    // markers below move up.
    void LinesRemoved(Pos absorbing, Pos count);

    void CheckInvariants(Pos lineCount) const;

private:
    struct Marker {
        int handle;
        int number;
        Pos line;
    };
    std::vector<Marker> m_markers;
    int m_nextHandle = 0;
};

} // namespace vardel::doc
