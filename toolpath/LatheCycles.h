// The passes of a lathe's turning cycles, worked out as the controls make them, in the ZX plane.
// Points are (z, x) in millimetres with x a radius; every sequence starts where the tool is (the
// cycle's start point) and the caller turns the moves into the path.
//
//   Rough    G71 (cuts along Z, levels stepped in X) and G72 (cuts along X, levels in Z): from the
//            start point towards the contour's first point in steps of `depth`; each cut feeds
//            until it meets the contour shifted by the allowances, retracts at 45 degrees by
//            `retract` and returns at rapid; then the shifted contour is followed once and the
//            tool returns to the start point.
//   Follow   G70 and each pass of G73: the contour shifted by (dx, dz), then back to the start.
//   Peck     G74 (pecks along Z, steps in X) and G75 (pecks along X, steps in Z).
//   Single   G90 turning, G92 threading, G94 facing: one box from the start point.
//   Thread   G76: one pass per depth, from the depths FanucThreadDepths or LinuxCncThreadDepths
//            give.
#pragma once

#include "toolpath/path/ToolPath.h"

#include <vector>

namespace vardel::toolpath {

struct LathePoint {
    double z = 0, x = 0;
};

struct LatheMove {
    MoveKind kind = MoveKind::Rapid; // Rapid, Feed, ArcCwZX or ArcCcwZX
    LathePoint end;
    LathePoint centre; // arcs
};

// A finishing contour: the moves of its blocks from `start`; moves[0] is the approach to the
// contour's first point (the cycle's first block).
struct LatheProfile {
    LathePoint start;
    std::vector<LatheMove> moves;
};

class LatheCycles {
public:
    // Bounds for a program's mistakes (a depth of 1e-9, a NaN): passes of one kind, and the
    // moves one cycle appends to `out` in all; a cycle past them stops early. `maxMoves` lowers
    // the second (a run's block limit left over): a cycle stops once `out` holds that many, give
    // or take its return to the start.
    static constexpr int kMaxPasses = 10000;
    static constexpr std::size_t kMaxMoves = 50000;

    enum class Along { Z, X }; // the direction of the cuts
    struct Roughing {
        Along along = Along::Z;
        double depth = 1, retract = 0.5; // mm
        double allowX = 0, allowZ = 0;   // mm, signed, X as a radius
    };
    static void Rough(const LatheProfile& profile, const Roughing& r, std::vector<LatheMove>& out,
                      std::size_t maxMoves = kMaxMoves);
    static void Follow(const LatheProfile& profile, double dx, double dz,
                       std::vector<LatheMove>& out, std::size_t maxMoves = kMaxMoves);
    // G73's shifts: pass n of `divisions` carries the relief times (divisions - n) / (divisions
    // - 1) plus the allowance; the last pass the allowance alone.
    static void Pattern(const LatheProfile& profile, double reliefX, double reliefZ, int divisions,
                        double allowX, double allowZ, std::vector<LatheMove>& out,
                        std::size_t maxMoves = kMaxMoves);

    struct Pecking {
        Along along = Along::Z; // G74: Z, G75: X
        LathePoint end;         // the last peck's bottom at the last step
        double peck = 0;        // each peck's depth (0: in one)
        double step = 0;        // the step between rows (0: one row)
        double back = 0;        // the return after each peck
        double relief = 0;      // the move off the bottom before returning
    };
    static void Peck(LathePoint start, const Pecking& p, std::vector<LatheMove>& out,
                     std::size_t maxMoves = kMaxMoves);

    enum class Single { Turning, Threading, Facing }; // G90, G92, G94
    // `taper`: G90/G92's R (the X difference, radius, of the cut's start from its end) or G94's
    // R (the Z difference).
    static void SingleCycle(LathePoint start, Single kind, LathePoint end, double taper,
                            std::vector<LatheMove>& out);

    // One threading pass per entry of `depths` (from the crest, mm): the tool infeeds to
    // crest - depth at the start, moved on along the flank by depth x tan(flank), cuts to
    // `endZ`, leaves to the start's X and returns. `crestX` is the thread's crest at the end,
    // `taper` the crest's X difference at the start; `inward` is -1 for an outside thread (the
    // cuts go down in X), +1 for an inside one.
    static void Thread(LathePoint start, double crestX, double inward, double endZ, double taper,
                       double flankDegrees, const std::vector<double>& depths,
                       std::vector<LatheMove>& out, std::size_t maxMoves = kMaxMoves);
    // Fanuc's G76: cut n at first x sqrt(n), each at least minCut deeper, until height -
    // allowance; then `finishing` passes at the full height.
    static std::vector<double> FanucThreadDepths(double height, double first, double minCut,
                                                 double allowance, int finishing);
    // LinuxCNC's G76: cut n at first x n^(1/degression) until the full depth, one pass there and
    // `spring` more.
    static std::vector<double> LinuxCncThreadDepths(double first, double full, double degression,
                                                    int spring);
};

} // namespace vardel::toolpath
