#include "app/WarningMessages.h"

#include "res/resource.h"

#include <cstdio>
#include <string>

using vardel::toolpath::Warning;
using vardel::toolpath::WarningCode;

namespace {

using Argument = CWarningMessages::Argument;

const CWarningMessages::Row kRows[] = {
    {WarningCode::UnsupportedWord, IDS_WARN_UNSUPPORTED_WORD, IDS_WARN_UNSUPPORTED_WORD_ARG,
     Argument::Letter},
    {WarningCode::UnsupportedCode, IDS_WARN_UNSUPPORTED_CODE, IDS_WARN_UNSUPPORTED_CODE_ARG,
     Argument::GCode},
    {WarningCode::ArcRadiusMismatch, IDS_WARN_ARC_RADIUS_MISMATCH, 0, Argument::None},
    {WarningCode::ArcUndefined, IDS_WARN_ARC_UNDEFINED, 0, Argument::None},
    {WarningCode::UnknownStart, IDS_WARN_UNKNOWN_START, 0, Argument::None},
    {WarningCode::TooManyBlocks, IDS_WARN_TOO_MANY_BLOCKS, 0, Argument::None},
    {WarningCode::BadExpression, IDS_WARN_BAD_EXPRESSION, 0, Argument::None},
    {WarningCode::UnknownLabel, IDS_WARN_UNKNOWN_LABEL, IDS_WARN_UNKNOWN_LABEL_ARG,
     Argument::Number},
    {WarningCode::CallTooDeep, IDS_WARN_CALL_TOO_DEEP, 0, Argument::None},
    {WarningCode::FlowMismatch, IDS_WARN_FLOW_MISMATCH, 0, Argument::None},
    {WarningCode::CycleIncomplete, IDS_WARN_CYCLE_INCOMPLETE, IDS_WARN_CYCLE_INCOMPLETE_ARG,
     Argument::Letter},
    {WarningCode::MachineSetting, IDS_WARN_MACHINE_SETTING, IDS_WARN_MACHINE_SETTING_ARG,
     Argument::CodeOrLetter},
    {WarningCode::NoMotionMode, IDS_WARN_NO_MOTION_MODE, 0, Argument::None},
    {WarningCode::UnsupportedCycle, IDS_WARN_UNSUPPORTED_CYCLE, IDS_WARN_UNSUPPORTED_CYCLE_ARG,
     Argument::Number},
    {WarningCode::CheckUnknownCode, IDS_CHECK_UNKNOWN_CODE, IDS_CHECK_UNKNOWN_CODE_ARG,
     Argument::GOrMCode},
    {WarningCode::CheckNoDecimalPoint, IDS_CHECK_NO_DECIMAL_POINT, IDS_CHECK_NO_DECIMAL_POINT_ARG,
     Argument::Letter},
    {WarningCode::CheckNoFeed, IDS_CHECK_NO_FEED, IDS_CHECK_FEED_ZERO, Argument::Choice},
    {WarningCode::CheckSpindleStopped, IDS_CHECK_SPINDLE_STOPPED, 0, Argument::None},
    {WarningCode::CheckNoTool, IDS_CHECK_NO_TOOL, 0, Argument::None},
    {WarningCode::CheckToolChangeWithoutT, IDS_CHECK_M6_WITHOUT_T, 0, Argument::None},
    {WarningCode::CheckCompensationWithoutD, IDS_CHECK_NO_D, IDS_CHECK_D_ZERO, Argument::Choice},
    {WarningCode::CheckLengthOffsetMismatch, IDS_CHECK_NO_H, IDS_CHECK_H_MISMATCH,
     Argument::Number},
    {WarningCode::CheckRapidBelowSafeZ, IDS_CHECK_RAPID_BELOW_SAFE_Z, 0, Argument::None},
    {WarningCode::CheckBeyondTravel, IDS_CHECK_BEYOND_TRAVEL, IDS_CHECK_BEYOND_TRAVEL_ARG,
     Argument::Travel},
    {WarningCode::CheckFlowNotClosed, IDS_CHECK_FLOW_NOT_CLOSED, 0, Argument::None},
    {WarningCode::CheckNoProgramEnd, IDS_CHECK_NO_PROGRAM_END, 0, Argument::None},
    {WarningCode::CheckModalLeftOn, IDS_CHECK_MODAL_LEFT_ON, IDS_CHECK_MODAL_LEFT_ON_ARG,
     Argument::GCode},
    {WarningCode::CheckDuplicateTarget, IDS_CHECK_DUPLICATE_TARGET, IDS_CHECK_DUPLICATE_TARGET_ARG,
     Argument::Number},
    {WarningCode::UnknownRadius, IDS_WARN_UNKNOWN_RADIUS, IDS_WARN_UNKNOWN_RADIUS_ARG,
     Argument::Number},
    {WarningCode::Gouge, IDS_WARN_GOUGE, 0, Argument::None},
};

std::string GCode(std::int32_t tenths) {
    char text[24];
    const long long whole = tenths / 10, fraction = tenths % 10;
    if (fraction != 0)
        std::snprintf(text, sizeof text, "G%lld.%lld", whole, fraction < 0 ? -fraction : fraction);
    else
        std::snprintf(text, sizeof text, "G%lld", whole);
    return text;
}

bool IsLetter(std::int32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The argument as the text shows it; empty when the warning has none.
std::string ArgumentText(Argument argument, std::int32_t detail) {
    switch (argument) {
    case Argument::None:
        return {};
    case Argument::GCode:
        return detail > 0 ? GCode(detail) : std::string();
    case Argument::Letter:
        // A byte that is not a letter is shown as it is when printable (a stray '$').
        return detail > ' ' && detail < 0x7F ? std::string(1, static_cast<char>(detail))
                                             : std::string();
    case Argument::Number:
        return detail != 0 ? std::to_string(detail) : std::string();
    case Argument::CodeOrLetter:
        if (IsLetter(detail))
            return std::string(1, static_cast<char>(detail));
        return detail > 0 ? GCode(detail) : std::string();
    case Argument::GOrMCode: {
        if (detail >= 0)
            return GCode(detail);
        const std::int32_t m = -(detail + 1);
        std::string text = GCode(m);
        text[0] = 'M';
        return text;
    }
    case Argument::Choice:
        return detail != 0 ? std::string("-") : std::string(); // any text: the second one
    case Argument::Travel: {
        char text[48];
        std::snprintf(text, sizeof text, "%c %.3f mm", "XYZ"[vardel::toolpath::TravelAxis(detail)],
                      vardel::toolpath::TravelAmount(detail));
        return text;
    }
    }
    return {};
}

} // namespace

const CWarningMessages::Row* CWarningMessages::Find(WarningCode code) {
    for (const Row& row : kRows)
        if (row.code == code)
            return &row;
    return nullptr;
}

CString CWarningMessages::DescribeKind(WarningCode code) {
    CString strText;
    const Row* pRow = Find(code);
    strText.LoadString(pRow ? pRow->nID : IDS_WARN_OTHER);
    return strText;
}

CString CWarningMessages::Describe(const Warning& warning) {
    CString strText;
    const Row* pRow = Find(warning.code);
    if (!pRow) {
        strText.LoadString(IDS_WARN_OTHER);
        return strText;
    }
    const std::string argument = ArgumentText(pRow->argument, warning.detail);
    if (argument.empty() || !pRow->nIDArgument) {
        strText.LoadString(pRow->nID);
        return strText;
    }
    CString strFormat;
    strFormat.LoadString(pRow->nIDArgument);
    if (pRow->argument == Argument::Choice)
        return strFormat;
    strText.Format(strFormat, argument.c_str());
    return strText;
}
