#include "toolpath/SinumerikCycles.h"

#include "toolpath/BlockParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vardel::toolpath {

namespace {
enum Argument : int {
    kRtp,
    kRfp,
    kSdis,
    kDp,
    kDpr,
    kFdep, // CYCLE82: DTB
    kFdpr,
    kDam,
    kDtb,
    kDts,
    kFrf,
    kVari,
    kAxn,
    kMdep,
    kVrt,
    kDtd,
    kDis1,
};
} // namespace

bool SinumerikCycles::Parse(std::string_view t, std::size_t p, const Variables& vars,
                            SinumerikCall& out, bool& bad) {
    bad = false;
    if (p + 7 > t.size())
        return false;
    std::string name;
    for (std::size_t i = p; i < p + 5; ++i)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
    if (name != "CYCLE" || t[p + 5] != '8' || t[p + 6] < '1' || t[p + 6] > '3')
        return false;
    std::size_t q = p + 7;
    while (q < t.size() && (t[q] == ' ' || t[q] == '\t'))
        ++q;
    if (q >= t.size() || t[q] != '(')
        return false;
    out = SinumerikCall{};
    out.cycle = 80 + (t[p + 6] - '0');
    // The arguments, split at the commas outside parentheses.
    int depth = 0, index = 0;
    std::size_t start = q + 1;
    for (std::size_t i = q + 1; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '(') {
            ++depth;
            continue;
        }
        if ((c != ',' && c != ')') || (c == ')' && depth-- > 0) || (c == ',' && depth > 0))
            continue;
        std::string_view arg = t.substr(start, i - start);
        while (!arg.empty() && (arg.front() == ' ' || arg.front() == '\t'))
            arg.remove_prefix(1);
        while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t'))
            arg.remove_suffix(1);
        if (!arg.empty() && index < SinumerikCall::kMaxArguments) {
            if (!BlockParser::Formula(arg, 'R', vars, out.arguments[index])) {
                bad = true;
                return true;
            }
            out.given |= 1u << index;
        }
        ++index;
        start = i + 1;
        if (c == ')')
            return true;
    }
    bad = true; // no closing parenthesis
    return true;
}

void SinumerikCycles::Plan(const SinumerikCall& c, double unit, std::size_t maxSteps,
                           std::vector<DrillStep>& steps, std::size_t& bottom, double& reference,
                           double& direction) {
    steps.clear();
    bottom = SIZE_MAX;
    auto add = [&](MoveKind kind, double depth) {
        if (steps.size() >= maxSteps)
            return false;
        steps.push_back({kind, depth});
        return true;
    };
    const double rtp = c.Get(kRtp) * unit;
    reference = c.Get(kRfp) * unit;
    // Drilled away from the retraction plane; DPR, when given, is the depth (DP is then only
    // checked by the control).
    direction = rtp >= reference ? -1.0 : 1.0;
    const double depth =
        c.Has(kDpr) ? std::fabs(c.Get(kDpr)) * unit : (c.Get(kDp) * unit - reference) * direction;
    const double safety = std::fabs(c.Get(kSdis)) * unit;
    const double out = (rtp - reference) * direction;
    if (!(depth > 0) || !add(MoveKind::Rapid, -safety))
        return;
    if (c.cycle == 83) {
        double first = c.Has(kFdpr)   ? std::fabs(c.Get(kFdpr)) * unit
                       : c.Has(kFdep) ? (c.Get(kFdep) * unit - reference) * direction
                                      : depth;
        if (!(first > 1e-6))
            first = depth;
        const double degression = std::fabs(c.Get(kDam)) * unit;
        const bool removal = c.Get(kVari) == 1;
        // Chip breaking: back by _VRT (1 mm when not given); chip removal: out to the safety
        // distance and back to the anticipation distance _DIS1 above the last depth (when not
        // given: 0.6 mm up to 30 mm deep, else a fiftieth of the depth, at most 7 mm).
        const double back = c.Get(kVrt) > 0 ? c.Get(kVrt) * unit : 1.0;
        const double anticipation = c.Get(kDis1) > 0 ? c.Get(kDis1) * unit
                                    : depth <= 30    ? 0.6
                                                     : std::min(depth / 50, 7.0);
        double at = 0, infeed = first;
        for (;;) {
            at = std::min(depth, at + infeed);
            if (!add(MoveKind::Feed, at))
                return;
            if (at >= depth - 1e-9)
                break;
            if (removal) {
                if (!add(MoveKind::Rapid, -safety) ||
                    (c.Get(kDts) > 0 && !add(MoveKind::Dwell, -safety)) ||
                    !add(MoveKind::Rapid, std::max(at - anticipation, -safety)))
                    return;
            } else if (!add(MoveKind::Feed, at - back)) {
                return;
            }
            if (degression > 0)
                infeed = std::max(infeed - degression, degression);
        }
    } else if (!add(MoveKind::Feed, depth)) {
        return;
    }
    bottom = steps.size() - 1;
    const double dwell = c.cycle == 82 ? c.Get(kFdep) : c.cycle == 83 ? c.Get(kDtb) : 0;
    if (dwell > 0)
        add(MoveKind::Dwell, depth);
    add(MoveKind::Rapid, out);
}

} // namespace vardel::toolpath
