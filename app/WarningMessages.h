// The interpreter's warnings in the program's language: each kind's text from the resource
// script's string table (IDS_WARN_...), with its argument where the kind has one ("不支持的代码
// G71.1"). One table maps the kinds; a kind without a row reads IDS_WARN_OTHER.
#pragma once

#include "afx/AfxWin.h"
#include "toolpath/Warning.h"

class CWarningMessages {
public:
    // How a kind's `detail` reads.
    enum class Argument {
        None,
        GCode,        // G code x 10: 711 reads G71.1
        Letter,       // a letter ('A'); 0: none
        Number,       // a program or label number; 0: none
        CodeOrLetter, // a letter when it is one, else a G code x 10
        GOrMCode,     // a G code x 10, or -(an M code x 10) - 1
        Choice,       // 0: the text alone; else the second text, as it is
        Travel,       // the axis and the amount beyond (TravelDetail)
    };
    struct Row {
        vardel::toolpath::WarningCode code;
        UINT nID;         // the text alone
        UINT nIDArgument; // with %s for the argument (0: the kind has none)
        Argument argument;
    };

    // The warning's text, without its line.
    static CString Describe(const vardel::toolpath::Warning& warning);
    // The kind's text without an argument (a group's heading).
    static CString DescribeKind(vardel::toolpath::WarningCode code);
    // The row of a kind, or null when the table has none.
    static const Row* Find(vardel::toolpath::WarningCode code);
};
