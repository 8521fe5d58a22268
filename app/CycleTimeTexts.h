// What the toolpath pane says of the cycle time: the summary over the tool table, the table's
// rows and the hovered move's time, in the resource script's strings. Times as h:mm:ss (or
// m:ss, or seconds under a minute); a diameter in millimetres, extents in the program's units
// (`mmPerUnit`: 25.4 under G20), over every frame's work coordinates.
#pragma once

#include "afx/AfxWin.h"
#include "machine/MachineProfile.h"
#include "toolpath/CycleTime.h"

#include <string>
#include <vector>

class CCycleTimeTexts {
public:
    static std::string FormatDuration(double seconds);
    // The total, its split, the time to the caret and remaining, the moves without a time.
    // `caretTime` negative: no caret in the program.
    static std::vector<std::string> Summary(const vardel::toolpath::CycleTime& time, BOOL bFinished,
                                            double caretTime);
    struct ToolRow {
        std::int32_t tool = 0;
        std::vector<std::string> lines; // title (T, comment, diameter), line and time, extents
    };
    static std::vector<ToolRow> Tools(const vardel::toolpath::CycleTime& time,
                                      const vardel::toolpath::ToolPath& path,
                                      const vardel::machine::MachineProfile& profile,
                                      float mmPerUnit);
    static std::string MoveTime(const vardel::toolpath::CycleTime& time, std::size_t move);
};
