#include "app/CycleTimeTexts.h"

#include "afx/AfxWin.h"
#include "res/resource.h"

#include <cmath>
#include <cstdio>

using namespace vardel::toolpath;

namespace {
std::string Format(UINT nID, auto... args) {
    CString strFormat;
    strFormat.LoadString(nID);
    char text[256];
    std::snprintf(text, sizeof text, strFormat.GetString(), args...);
    return text;
}
// A length in the program's units: 0.1 mm or 0.001 inch.
std::string Length(float mm, float mmPerUnit) {
    char text[32];
    std::snprintf(text, sizeof text, mmPerUnit == 1.0f ? "%.1f" : "%.3f",
                  static_cast<double>(mm / mmPerUnit));
    return text;
}
} // namespace

std::string CCycleTimeTexts::FormatDuration(double seconds) {
    char text[48];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, seconds < 10 ? "%.3f s" : "%.1f s", seconds);
        return text;
    }
    const auto whole = static_cast<long long>(std::llround(seconds));
    if (whole < 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    return text;
}

std::vector<std::string> CCycleTimeTexts::Summary(const CycleTime& time, BOOL bFinished,
                                                  double caretTime) {
    const TimeSplit t = time.Total();
    std::vector<std::string> lines;
    lines.push_back(Format(IDS_TIME_TOTAL, FormatDuration(t.Total()).c_str()));
    if (!bFinished)
        lines.back() += "  " + Format(IDS_TIME_PLANNING);
    lines.push_back(Format(IDS_TIME_CUT_RAPID, FormatDuration(t.cutting).c_str(),
                           FormatDuration(t.rapid).c_str()));
    lines.push_back(Format(IDS_TIME_CHANGE_DWELL,
                           FormatDuration(t.toolChange + t.spindleStart).c_str(),
                           FormatDuration(t.dwell).c_str()));
    if (caretTime >= 0)
        lines.push_back(Format(IDS_TIME_CARET, FormatDuration(caretTime).c_str(),
                               FormatDuration(std::max(0.0, t.Total() - caretTime)).c_str()));
    lines.push_back(Format(IDS_TIME_OPERATIONS, static_cast<int>(time.Operations().size())));
    if (t.unknownMoves)
        lines.push_back(Format(IDS_TIME_UNKNOWN, static_cast<int>(t.unknownMoves)));
    return lines;
}

std::vector<CCycleTimeTexts::ToolRow>
CCycleTimeTexts::Tools(const CycleTime& time, const ToolPath& path,
                       const vardel::machine::MachineProfile& profile, float mmPerUnit) {
    std::vector<ToolRow> rows;
    for (const ToolTime& t : time.Tools()) {
        ToolRow row;
        row.tool = t.tool;
        std::string title;
        if (t.tool == 0) {
            title = Format(IDS_TOOL_NONE);
        } else {
            const vardel::machine::ToolEntry* entry = nullptr;
            for (const auto& e : profile.tools)
                if (e.number == t.tool)
                    entry = &e;
            title = Format(IDS_TOOL_TITLE, static_cast<int>(t.tool),
                           entry ? entry->comment.c_str() : "");
            if (entry && entry->diameter > 0)
                title +=
                    "  " + Format(IDS_TOOL_DIAMETER, Length(float(entry->diameter), 1).c_str());
        }
        row.lines.push_back(title);
        const unsigned line = t.firstMove < path.Size() ? path.Line(t.firstMove) + 1 : 0;
        row.lines.push_back(Format(IDS_TOOL_LINE_TIME, static_cast<int>(line),
                                   FormatDuration(t.time.Total()).c_str()));
        Box all;
        for (const Box& b : t.extents)
            all.Add(b);
        if (!all.Empty()) {
            auto l = [&](float v) { return Length(v, mmPerUnit); };
            row.lines.push_back(Format(IDS_TOOL_EXTENTS, l(all.lo.x).c_str(), l(all.hi.x).c_str(),
                                       l(all.lo.y).c_str(), l(all.hi.y).c_str()));
            row.lines.push_back(
                Format(IDS_TOOL_EXTENTS_Z, l(all.lo.z).c_str(), l(all.hi.z).c_str()));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CCycleTimeTexts::MoveTime(const CycleTime& time, std::size_t move) {
    if (move >= time.Planned())
        return Format(IDS_TIME_PLANNING);
    const double d = time.Duration(move);
    return d < 0 ? Format(IDS_MOVE_NO_TIME) : Format(IDS_MOVE_TIME, FormatDuration(d).c_str());
}
