// Sinumerik's drilling cycles as numbers: CYCLE81 (drilling), CYCLE82 (with a dwell at the
// bottom) and CYCLE83 (deep-hole drilling, chip breaking or chip removal), called once where the
// tool is or modally (MCALL) at every position after it. Their arguments are positional:
//   CYCLE81(RTP, RFP, SDIS, DP, DPR)
//   CYCLE82(RTP, RFP, SDIS, DP, DPR, DTB)
//   CYCLE83(RTP, RFP, SDIS, DP, DPR, FDEP, FDPR, DAM, DTB, DTS, FRF, VARI, _AXN, _MDEP, _VRT,
//           _DTD, _DIS1)
// RTP (retraction plane), RFP (reference plane), DP and FDEP are absolute levels on the drilling
// axis; SDIS (safety distance), DPR and FDPR are distances from RFP. An empty argument is 0.
#pragma once

#include "toolpath/HeidenhainCycles.h"
#include "toolpath/Variables.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vardel::toolpath {

struct SinumerikCall {
    static constexpr int kMaxArguments = 20;
    int cycle = 0; // 81, 82, 83; 0: none
    double arguments[kMaxArguments] = {};
    std::uint32_t given = 0; // bit per argument
    bool Has(int i) const { return given >> i & 1; }
    double Get(int i) const { return Has(i) ? arguments[i] : 0.0; }
};

class SinumerikCycles {
public:
    // "CYCLE81(10, 0, 2, -5)" at text[pos]: false when it is not a drilling cycle's call; `bad`
    // when its arguments do not evaluate (R parameters and expressions are read from `vars`).
    static bool Parse(std::string_view text, std::size_t pos, const Variables& vars,
                      SinumerikCall& out, bool& bad);

    // The drilling axis' moves of one hole from wherever the tool is, as depths below RFP
    // (`reference`, mm) in the drilling direction (`direction`, -1: towards minus): to the
    // safety distance, the infeeds, the bottom (steps[bottom]), out to RTP. `unit`: mm per
    // program unit; at most `maxSteps` steps.
    static void Plan(const SinumerikCall& call, double unit, std::size_t maxSteps,
                     std::vector<DrillStep>& steps, std::size_t& bottom, double& reference,
                     double& direction);
};

} // namespace vardel::toolpath
