// What the program checks carry from one block to the next; part of MachineState, so that a
// checkpoint holds it and a run resumed after an edit checks as a run from the start would.
#pragma once

#include <cstdint>
#include <vector>

namespace vardel::toolpath {

struct CheckState {
    // A line whose comment silences checks: `mask` has a bit per machine::CheckKind.
    struct Ignored {
        std::uint32_t line;
        std::uint16_t mask;
    };
    static constexpr std::size_t kMaxIgnored = 4096; // further markers are not honoured

    bool feedSeen = false;      // an F word, in any block (a turning cycle's too)
    bool feedZero = false;      // the last F was 0
    bool feedWarned = false;    // said since the last F
    bool spindleWarned = false; // said since the spindle last started
    bool toolCalled = false;    // a T word (or M61 Q) was read
    bool toolWarned = false;
    bool tSinceChange = false; // a T word since the last M6
    bool dGiven = false;       // a D word was read
    bool compensation = false; // G41/G42 in force
    int compensationCode = 0;  // 410 or 420
    std::uint32_t compensationLine = 0;
    bool lengthOffset = false; // G43 / G44 in force, with the length of tool `lengthH`
    std::int32_t lengthH = 0;
    // Axes last moved in machine coordinates (G53, G28's end) while the frame's offset is not
    // known: where they stand in the work's terms is not known either (bit per axis).
    std::uint8_t machineAxes = 0;
    bool incremental = false; // G91 in force, as the checks last saw it
    std::uint32_t incrementalLine = 0;
    bool programEnd = false; // M2, M30, M99 in the main program, END PGM
    bool endChecked = false;
    std::vector<Ignored> ignored;
};

} // namespace vardel::toolpath
