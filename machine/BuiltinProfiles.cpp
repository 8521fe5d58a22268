#include "machine/BuiltinProfiles.h"

#include <algorithm>
#include <initializer_list>

namespace vardel::machine {

namespace {

// Codes are written as the controls' manuals list them; the profile keeps them x 10.
std::vector<int> Codes(std::initializer_list<double> codes) {
    std::vector<int> out;
    for (double c : codes)
        out.push_back(static_cast<int>(c * 10 + 0.5));
    std::sort(out.begin(), out.end());
    return out;
}

void Travel(MachineProfile& p, double x, double y, double z) {
    // Machine zero at the home position, the top corner: the travel lies below it.
    p.axes[0].min = -x;
    p.axes[1].min = -y;
    p.axes[2].min = -z;
}

void Rates(MachineProfile& p, double rapid, double acceleration) {
    for (Axis& a : p.axes) {
        a.rapid = rapid;
        a.acceleration = acceleration;
    }
}

// The Fanuc family's milling codes (the operator's manual's G code list, series 0i-MF).
const std::vector<int>& FanucMillG() {
    static const std::vector<int> codes = Codes(
        {0,  1,  2,    3,  4,  9,  10, 11, 15, 16, 17, 18, 19, 20, 21, 22, 23,   27, 28,   29,
         30, 31, 33,   37, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 50.1, 51, 51.1, 52,
         53, 54, 54.1, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68,   69, 73,   74,
         76, 80, 81,   82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 94, 95, 96,   97, 98,   99});
    return codes;
}
const std::vector<int>& FanucM() {
    static const std::vector<int> codes = Codes({0, 1, 2, 3, 4, 5, 6, 8, 9, 19, 29, 30, 98, 99});
    return codes;
}

MachineProfile FanucMill() {
    // A vertical machining centre of 762 x 406 x 508 mm, 24 m/min rapids, as the family's
    // builders commonly ship it; the control's own settings from its parameter manual: G4 P in
    // the least increment (ms), a number without a point in the least increment (parameter
    // 3401 bit 0 clear), five-digit block numbers.
    MachineProfile p;
    p.control = Control::Fanuc;
    p.kind = MachineKind::Mill;
    p.gCodes = FanucMillG();
    p.mCodes = FanucM();
    Travel(p, 762, 406, 508);
    Rates(p, 24000, 2000);
    p.maxFeed = 10000;
    p.toolChangeTime = 2.5;
    p.spindleStartTime = 1.5;
    p.dwellUnit = DwellUnit::Milliseconds;
    p.needsDecimalPoint = true;
    p.maxBlockNumber = 99999;
    return p;
}

MachineProfile FanucLathe() {
    // A two-axis turning centre: the lathe G code list (system A) of the family's manual; the
    // turning cycles' parameters (5132, 5133, ...) at LatheSettings' factory values. Travel is
    // the builder's (X in diameter or radius by its setting): not known.
    MachineProfile p;
    p.control = Control::Fanuc;
    p.kind = MachineKind::Lathe;
    p.gCodes = Codes({0,  1,  2,  3,  4,  7.1, 10, 11, 18, 20, 21, 22, 23, 27, 28, 30, 31, 32, 34,
                      40, 41, 42, 50, 52, 53,  54, 55, 56, 57, 58, 59, 65, 66, 67, 70, 71, 72, 73,
                      74, 75, 76, 80, 83, 84,  85, 87, 88, 89, 90, 92, 94, 96, 97, 98, 99});
    p.mCodes = Codes({0, 1, 2, 3, 4, 5, 8, 9, 30, 98, 99});
    p.axes[0].rapid = 15000;
    p.axes[2].rapid = 20000;
    p.axes[0].acceleration = p.axes[2].acceleration = 2000;
    p.maxFeed = 5000;
    p.toolChangeTime = 0.5; // a turret's index
    p.spindleStartTime = 2;
    p.dwellUnit = DwellUnit::Milliseconds;
    p.needsDecimalPoint = true;
    p.maxBlockNumber = 99999;
    return p;
}

MachineProfile HaasMill() {
    // The maker's smallest vertical machining centre as its data sheet gives it: 762 x 406 x
    // 508 mm, 25.4 m/min rapids, 16.5 m/min cutting feed, a 2.8 s tool change. Its G4 P takes ms
    // without a point, and a number without a point is whole units (so none is needed).
    MachineProfile p;
    p.control = Control::Haas;
    p.kind = MachineKind::Mill;
    p.gCodes = FanucMillG();
    p.mCodes = Codes({0, 1, 2, 3, 4, 5, 6, 8, 9, 19, 29, 30, 31, 33, 97, 98, 99});
    Travel(p, 762, 406, 508);
    Rates(p, 25400, 5000);
    p.maxFeed = 16500;
    p.toolChangeTime = 2.8;
    p.spindleStartTime = 1;
    p.dwellUnit = DwellUnit::Milliseconds;
    p.maxBlockNumber = 99999;
    return p;
}

MachineProfile LinuxCnc(MachineKind kind) {
    // The control's G code reference (with its NURBS G6.2 and its turning cycles G70 .. G72.2):
    // G4 P in seconds, G83's clearance 0.010 in, numbers are whole units. A machine's travel and
    // rates are in its own configuration file: not known.
    MachineProfile p;
    p.control = Control::LinuxCnc;
    p.kind = kind;
    p.gCodes = Codes({0,    1,    2,    3,    4,    5,    5.1, 5.2,  5.3,  6.2,  7,    8,    10,
                      17,   17.1, 18,   18.1, 19,   19.1, 20,  21,   28,   28.1, 30,   30.1, 33,
                      33.1, 38.2, 38.3, 38.4, 38.5, 40,   41,  41.1, 42,   42.1, 43,   43.1, 43.2,
                      49,   52,   53,   54,   55,   56,   57,  58,   59,   59.1, 59.2, 59.3, 61,
                      61.1, 64,   70,   71,   71.1, 71.2, 72,  72.1, 72.2, 73,   74,   76,   80,
                      81,   82,   83,   84,   85,   86,   87,  88,   89,   90,   90.1, 91,   91.1,
                      92,   92.1, 92.2, 92.3, 93,   94,   95,  96,   97,   98,   99});
    p.mCodes = Codes({0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  19, 30, 48, 49, 50, 51, 52,
                      53, 60, 61, 62, 63, 64, 65, 66, 67, 68, 70, 71, 72, 73, 98, 99});
    p.dwellUnit = DwellUnit::Seconds;
    p.peckClearance = 0.254;
    p.maxBlockNumber = 99999;
    if (kind == MachineKind::Lathe)
        p.spindleStartTime = 2;
    return p;
}

MachineProfile GrblRouter() {
    // The firmware's defaults (its settings $11 junction deviation 0.010 mm, $110-$112
    // 500 mm/min, $120-$122 10 mm/s², $130-$132 200 mm of travel, homed to the top corner) and
    // its G code list, which has no canned cycles and no tool changer. (Its $12 is the chord
    // error of an arc's segments, not the end point's tolerance: that stays the interpreter's.)
    MachineProfile p;
    p.control = Control::Grbl;
    p.kind = MachineKind::Router;
    p.gCodes = Codes({0,  1,    2,    3,    4,    10,   17, 18,   19, 20,   21, 28, 28.1,
                      30, 30.1, 38.2, 38.3, 38.4, 38.5, 40, 43.1, 49, 53,   54, 55, 56,
                      57, 58,   59,   61,   80,   90,   91, 91.1, 92, 92.1, 93, 94});
    p.mCodes = Codes({0, 1, 2, 3, 4, 5, 7, 8, 9, 30, 56});
    Travel(p, 200, 200, 200);
    Rates(p, 500, 10);
    p.maxFeed = 500;
    p.junctionDeviation = 0.01;
    p.dwellUnit = DwellUnit::Seconds;
    p.spindleStartTime = 0;
    p.maxBlockNumber = 99999;
    return p;
}

MachineProfile HeidenhainMill() {
    // Plain language: the codes are words, not G numbers (empty: the interpreter's own are
    // taken as known); the dwell cycle 9 counts seconds; block numbers reach 99999999.
    MachineProfile p;
    p.control = Control::Heidenhain;
    p.kind = MachineKind::Mill;
    p.mCodes = Codes({0,  1,  2,  3,   4,   5,   6,   8,   9,   13,  14,  30,  89,  91,  92,  94,
                      97, 98, 99, 109, 110, 111, 116, 117, 118, 120, 126, 127, 128, 129, 130, 140});
    p.toolChangeTime = 3;
    p.spindleStartTime = 1.5;
    p.dwellUnit = DwellUnit::Seconds;
    p.maxBlockNumber = 99999999;
    return p;
}

MachineProfile SinumerikMill() {
    // The control's programming manual: G4 takes F (seconds), numbers are whole units, block
    // numbers N1 .. N99999999 (a convention, the control accepts more).
    MachineProfile p;
    p.control = Control::Sinumerik;
    p.kind = MachineKind::Mill;
    p.gCodes = Codes({0,   1,   2,   3,   4,   9,   17,  18,  19,  25,  26,  33,  40,  41,
                      42,  53,  54,  55,  56,  57,  58,  59,  60,  64,  70,  71,  74,  75,
                      90,  91,  94,  95,  96,  97,  110, 111, 112, 140, 141, 142, 143, 147,
                      148, 153, 247, 248, 340, 341, 347, 348, 450, 451, 500, 505, 506, 507});
    p.mCodes = Codes({0, 1, 2, 3, 4, 5, 6, 8, 9, 17, 19, 30, 40, 41, 42, 70});
    p.toolChangeTime = 3;
    p.spindleStartTime = 1.5;
    p.dwellUnit = DwellUnit::Seconds;
    p.maxBlockNumber = 99999999;
    return p;
}

// The checks a built-in makes out of the box: most as warnings, a move beyond the travel as an
// error where the travel is known, the code list's check where the profile lists codes. The
// rapid below the safe Z is on but silent until the user gives the profile a safe Z. A
// lathe's G41/G42 takes the nose radius from the tool's offset (no D) and it has no G43; a
// router without a tool changer is often run without a T word, and LinuxCNC's programs often
// cut with the tool it has in the spindle (a note, not a warning).
void DefaultChecks(MachineProfile& p) {
    auto set = [&p](CheckKind k, Severity s) { p.checks[static_cast<std::size_t>(k)] = s; };
    for (Severity& s : p.checks)
        s = Severity::Warning;
    const bool codesKnown = !p.gCodes.empty() || !p.mCodes.empty();
    set(CheckKind::UnknownCode, codesKnown ? Severity::Warning : Severity::Off);
    set(CheckKind::NoDecimalPoint, p.needsDecimalPoint ? Severity::Warning : Severity::Off);
    const bool travelKnown =
        std::any_of(p.axes.begin(), p.axes.end(), [](const Axis& a) { return a.TravelKnown(); });
    set(CheckKind::BeyondTravel, travelKnown ? Severity::Error : Severity::Off);
    set(CheckKind::FlowNotClosed, Severity::Error);
    if (p.kind == MachineKind::Lathe) {
        set(CheckKind::CompensationWithoutD, Severity::Off);
        set(CheckKind::LengthOffsetMismatch, Severity::Off);
    }
    if (p.control == Control::Grbl)
        set(CheckKind::NoTool, Severity::Off);
    // LinuxCNC keeps the tool in the spindle from one program to the next.
    if (p.control == Control::LinuxCnc)
        set(CheckKind::NoTool, Severity::Note);
}

MachineProfile Builtin(BuiltinMachine which) {
    switch (which) {
    case BuiltinMachine::FanucMill:
        return FanucMill();
    case BuiltinMachine::FanucLathe:
        return FanucLathe();
    case BuiltinMachine::HaasMill:
        return HaasMill();
    case BuiltinMachine::LinuxCncMill:
        return LinuxCnc(MachineKind::Mill);
    case BuiltinMachine::LinuxCncLathe:
        return LinuxCnc(MachineKind::Lathe);
    case BuiltinMachine::GrblRouter:
        return GrblRouter();
    case BuiltinMachine::HeidenhainMill:
        return HeidenhainMill();
    case BuiltinMachine::SinumerikMill:
        break;
    }
    return SinumerikMill();
}

} // namespace

MachineProfile BuiltinProfiles::Get(BuiltinMachine which) {
    MachineProfile p = Builtin(which);
    DefaultChecks(p);
    return p;
}

} // namespace vardel::machine
