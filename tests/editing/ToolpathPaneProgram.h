// The program with its toolpath pane, as the pane's tests drive it: the pane opened by its key,
// its run waited for, points of the path mapped to the pane's pixels; and what those tests read
// from a capture of the pane.
#pragma once

#include "ProgramWindow.h"
#include "app/ToolpathPane.h"
#include "testing/Desktop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

namespace vardel::test {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// A 10 mm square of feed moves at Z-1 (lines 3 to 6, counted from 0), entered and left by rapids.
inline constexpr const char* kSquare = "G90 G17 G21\n"
                                       "T1 M6\n"
                                       "G0 X0 Y0 Z5\n"
                                       "G1 Z-1 F100\n"
                                       "G1 X10\n"
                                       "G1 Y10\n"
                                       "G1 X0\n"
                                       "G1 Y0\n"
                                       "G0 Z5\n"
                                       "M30\n";

class PaneProgram : public Program {
public:
    explicit PaneProgram(ProgramDriver& d) : Program(d) {}
    // Opens a program, then the pane by its key as a user does, and waits for the whole run.
    // These tests are about the path and the interpreter's own warnings: the guessed built-in's
    // checks are switched off (the profile otherwise as guessed, then pinned); the checks have
    // tests of their own and an end-to-end run.
    bool OpenWithPane(const std::string& path) {
        Drop(path);
        Key('T', Modifiers::Control);
        if (!WaitForRun())
            return false;
        const bool bPinned = Driver().Query<bool>([this] {
            vardel::machine::MachineProfile profile = PaneObject().GetProfile();
            if (std::all_of(profile.checks.begin(), profile.checks.end(),
                            [](auto s) { return s == vardel::machine::Severity::Off; }))
                return false;
            profile.checks.fill(vardel::machine::Severity::Off);
            PaneObject().SetMachineProfile(profile);
            return true;
        });
        return !bPinned || WaitForRun();
    }
    // A key, as Program's, then the program settled: the pane repaints from what it did.
    void Key(int vk, Modifiers m = Modifiers::None) {
        Program::Key(vk, m);
        Driver().Settle();
    }
    // The pane's window, or null while none was made.
    HWND Pane() { return m_pane = ChildOfClass(CToolpathPane::kClassName); }
    // On the program's thread only; after Pane() found the window.
    CToolpathPane& PaneObject() {
        return *static_cast<CToolpathPane*>(CWnd::FromHandlePermanent(m_pane));
    }
    // Waits (the run goes on in the pane's timer) until the path is complete.
    bool WaitForRun() {
        if (!Pane())
            return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (Driver().Query<bool>([this] { return PaneObject().IsRunFinished() != FALSE; })) {
                Driver().Settle();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The pane's list of warnings.
    HWND List() {
        Pane();
        return Driver().Query<HWND>([this] { return PaneObject().GetWarningList().m_hWnd; });
    }
    POINT At(vardel::toolpath::Vec3 v) {
        return Driver().Query<POINT>([&] { return PaneObject().PointOfPath(v); });
    }

private:
    HWND m_pane = nullptr;
};

// Where fitting puts a point of a path whose top view spans [0, w] x [0, h] millimetres: the
// box centred in the plot, scaled to leave the fit margin on the tighter side.
struct Fitted {
    float pixel, cx, cy, w, h;
    Fitted(int plotWidth, int plotHeight, float w_, float h_) : w(w_), h(h_) {
        const int m = CPathViewport::kFitMargin;
        pixel = std::max(w / (plotWidth - 2 * m), h / (plotHeight - 2 * m));
        cx = plotWidth / 2.0f;
        cy = plotHeight / 2.0f;
    }
    int X(float u) const { return static_cast<int>(std::floor(cx + (u - w / 2) / pixel)); }
    int Y(float v) const { return static_cast<int>(std::floor(cy - (v - h / 2) / pixel)); }
};

// The pixel, or one next to it, that is not the background: lines may fall half a pixel off.
inline std::uint32_t InkNear(const vardel::testing::Image& img, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.Rgb(x + dx, y + dy) != kWhite)
                return img.Rgb(x + dx, y + dy);
    return kWhite;
}

inline bool Bluish(std::uint32_t rgb) {
    return (rgb & 0xFF) > ((rgb >> 16) & 0xFF) + 20; // 0xRRGGBB: blue above red
}

} // namespace vardel::test
