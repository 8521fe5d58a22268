// The toolpath pane in the program with the real component: opened and closed by its command,
// the path drawn where fitting puts it (feed moves solid, rapid moves dashed), a click on a move
// selecting its line, the caret's block highlighted, and edits re-running the path. Pointer input
// for hover, wheel, drags, the splitter and the warnings list goes the window system's way: to
// the widget under the pointer, then to its parents.
#include "app/ToolpathPane.h"
#include "component/include/EditComponent.h"
#include "support/TempDir.h"
#include "testing/Desktop.h"
#include "testing/ProgramDriver.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

using vardel::test::TempDir;
using vardel::testing::Image;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// A 10 mm square of feed moves at Z-1 (lines 3 to 6, counted from 0), entered and left by rapids.
const char* const kSquare = "G90 G17 G21\n"
                            "T1 M6\n"
                            "G0 X0 Y0 Z5\n"
                            "G1 Z-1 F100\n"
                            "G1 X10\n"
                            "G1 Y10\n"
                            "G1 X0\n"
                            "G1 Y0\n"
                            "G0 Z5\n"
                            "M30\n";

class Program {
public:
    explicit Program(ProgramDriver& d) : m_d(d) {
        m_main = d.WaitForWindow("Vardel");
        m_edit = d.Query<HWND>([this] { return GetWindow(m_main, GW_CHILD); });
        d.OnGui([this] { SetFocus(m_edit); });
    }
    void Open(const std::string& path) { m_d.DropFiles(m_main, {path}, POINT{100, 100}); }
    // Opens a program, then the pane by its key as a user does, and waits for the whole run.
    // These tests are about the path and the interpreter's own warnings: the guessed built-in's
    // checks are switched off (the profile otherwise as guessed, then pinned); the checks have
    // tests of their own below and in the end-to-end run.
    bool OpenWithPane(const std::string& path) {
        Open(path);
        Key('T', Modifiers::Control);
        if (!WaitForRun())
            return false;
        const bool bPinned = m_d.Query<bool>([this] {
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
    void Key(int vk, Modifiers m = Modifiers::None) {
        m_d.Post([=] { vardel::testing::Key(vk, m); });
        m_d.Settle();
    }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        return m_d.Query<LRESULT>([&] { return SendMessageA(m_edit, msg, w, l); });
    }
    // The pane's window, or null while none was made.
    HWND Pane() {
        return m_pane = m_d.Query<HWND>([this] {
            for (HWND h = GetWindow(m_main, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                char name[64] = {};
                GetClassNameA(h, name, sizeof name);
                if (std::string(name) == CToolpathPane::kClassName)
                    return h;
            }
            return HWND{};
        });
    }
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
            if (m_d.Query<bool>([this] { return PaneObject().IsRunFinished() != FALSE; })) {
                m_d.Settle();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    RECT ClientRect(HWND h) {
        return m_d.Query<RECT>([h] {
            RECT rc{};
            GetClientRect(h, &rc);
            return rc;
        });
    }
    int SelectionStartLine() {
        return static_cast<int>(Send(SCI_LINEFROMPOSITION, Send(SCI_GETSELECTIONSTART)));
    }
    // The pane's list of warnings.
    HWND List() {
        Pane();
        return m_d.Query<HWND>([this] { return PaneObject().GetWarningList().m_hWnd; });
    }
    POINT At(vardel::toolpath::Vec3 v) {
        return m_d.Query<POINT>([&] { return PaneObject().PointOfPath(v); });
    }
    // A click at a point of the window, delivered to the widget under the pointer.
    void ClickAt(HWND h, POINT at) {
        m_d.Post([=] { vardel::testing::Click(h, at); });
        m_d.Settle();
    }
    // The window's rectangle in the main window's client coordinates.
    RECT RectInMain(HWND h) {
        return m_d.Query<RECT>([&] {
            RECT rc{};
            GetWindowRect(h, &rc);
            POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
            ScreenToClient(m_main, &a);
            ScreenToClient(m_main, &b);
            return RECT{a.x, a.y, b.x, b.y};
        });
    }
    HWND Main() const { return m_main; }
    HWND Edit() const { return m_edit; }

private:
    ProgramDriver& m_d;
    HWND m_main = nullptr;
    HWND m_edit = nullptr;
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
std::uint32_t InkNear(const Image& img, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.Rgb(x + dx, y + dy) != kWhite)
                return img.Rgb(x + dx, y + dy);
    return kWhite;
}

bool Bluish(std::uint32_t rgb) {
    return (rgb & 0xFF) > ((rgb >> 16) & 0xFF) + 20; // 0xRRGGBB: blue above red
}

} // namespace

TEST(ToolpathPane, CtrlTOpensThePaneBesideTheEditorAndClosesIt) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.Open(prog);
        const RECT full = p.ClientRect(p.Main());
        EXPECT_EQ(p.Pane(), nullptr) << "the program starts without the pane";
        auto item = [&] {
            for (const auto& i : d.MenuItems(p.Main(), "查看(&V)"))
                if (i.text == "刀路图(&T)")
                    return i;
            ADD_FAILURE() << "no toolpath item";
            return vardel::testing::MenuItemSeen{};
        };
        EXPECT_EQ(item().shortcut, "Ctrl+T");
        EXPECT_FALSE(item().checked);

        p.Key('T', Modifiers::Control);
        const HWND pane = p.Pane();
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(d.Query<bool>([&] { return IsWindowVisible(pane) != 0; }));
        RECT rcEdit{}, rcPane{};
        d.OnGui([&] {
            GetWindowRect(p.Edit(), &rcEdit);
            GetWindowRect(pane, &rcPane);
        });
        EXPECT_LT(rcEdit.right, rcPane.left) << "a splitter between them";
        EXPECT_LE(rcPane.left - rcEdit.right, 8);
        EXPECT_EQ(rcEdit.top, rcPane.top);
        EXPECT_LT(rcEdit.right - rcEdit.left, full.right - full.left);
        EXPECT_TRUE(item().checked);

        p.Key('T', Modifiers::Control);
        EXPECT_FALSE(d.Query<bool>([&] { return IsWindowVisible(pane) != 0; }));
        const RECT rcAlone = p.ClientRect(p.Edit());
        RECT rcWindow{};
        d.OnGui([&] { GetWindowRect(p.Edit(), &rcWindow); });
        EXPECT_EQ(rcWindow.right - rcWindow.left, full.right - full.left)
            << "closed, the editor fills the client area again";
        EXPECT_GT(rcAlone.right, 0);
        EXPECT_FALSE(item().checked);
        d.CloseAll();
    });
}

TEST(ToolpathPane, TheSquareIsDrawnWhereFittingPutsItAndAClickSelectsItsLine) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const RECT rc = p.ClientRect(pane);
        const int plotHeight = rc.bottom - CToolpathPane::kStatusHeight;
        const Image img = d.Capture(pane);
        ASSERT_EQ(img.width, rc.right);
        const Fitted f(rc.right, plotHeight, 10, 10);
        // Each side's middle is inked in the tool's colour, the square's inside is not.
        const POINT mids[] = {
            {f.X(5), f.Y(0)}, {f.X(10), f.Y(5)}, {f.X(5), f.Y(10)}, {f.X(0), f.Y(5)}};
        for (const POINT m : mids) {
            const std::uint32_t ink = InkNear(img, m.x, m.y);
            EXPECT_NE(ink, kWhite) << m.x << "," << m.y;
            EXPECT_TRUE(Bluish(ink)) << std::hex << ink;
        }
        EXPECT_EQ(img.Rgb(f.X(5), f.Y(5)), kWhite);
        EXPECT_EQ(img.Rgb(f.X(2.5f), f.Y(7.5f)), kWhite);
        // Nothing of the path outside the square's box (away from the decorations' corners).
        for (int y = f.Y(10) - 6; y > f.Y(10) - 30; --y)
            ASSERT_EQ(img.Rgb(f.X(5), y), kWhite) << y;

        // A click on the right side (line 5, "G1 Y10") selects that line.
        d.Click(pane, f.X(10), f.Y(6));
        d.Settle();
        EXPECT_EQ(p.SelectionStartLine(), 5);
        EXPECT_EQ(p.Send(SCI_GETSELECTIONEND), p.Send(SCI_POSITIONFROMLINE, 6));
        EXPECT_EQ(d.Query<int>([&] { return p.PaneObject().GetHighlightLine(); }), 5);

        // The caret's block is highlighted; the path before it drawn stronger than after it.
        const Image lit = d.Capture(pane);
        EXPECT_EQ(InkNear(lit, f.X(10), f.Y(5)), 0xFF8C00u) << "highlight";
        const std::uint32_t before = InkNear(lit, f.X(5), f.Y(0)); // line 4
        const std::uint32_t after = InkNear(lit, f.X(5), f.Y(10)); // line 6
        EXPECT_LT((before >> 16) & 0xFF, (after >> 16) & 0xFF)
            << std::hex << before << " " << after;

        // The caret moved in the editor moves the highlight.
        d.OnGui([&] { SendMessageA(p.Edit(), SCI_GOTOLINE, 6, 0); });
        d.Settle();
        EXPECT_EQ(d.Query<int>([&] { return p.PaneObject().GetHighlightLine(); }), 6);
        const Image moved = d.Capture(pane);
        EXPECT_EQ(InkNear(moved, f.X(5), f.Y(10)), 0xFF8C00u);
        EXPECT_NE(InkNear(moved, f.X(10), f.Y(5)), 0xFF8C00u);
        d.CloseAll();
    });
}

TEST(ToolpathPane, RapidMovesAreDashedAndEditsRunAgain) {
    TempDir dir;
    const std::string prog =
        dir.Put("rapid.nc", "G90 G21\nG0 X0 Y0 Z0\nG0 X40\nG1 Y10 F100\nG1 X0\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const RECT rc = p.ClientRect(pane);
        const Image img = d.Capture(pane);
        const Fitted f(rc.right, rc.bottom - CToolpathPane::kStatusHeight, 40, 10);
        // Along the rapid at Y0, away from the zero mark: dashes and gaps.
        int ink = 0, gap = 0;
        for (int x = f.X(4); x < f.X(38); ++x) {
            const int y = f.Y(0);
            const bool inked = img.Rgb(x, y - 1) != kWhite || img.Rgb(x, y) != kWhite ||
                               img.Rgb(x, y + 1) != kWhite;
            (inked ? ink : gap) += 1;
        }
        EXPECT_GT(ink, 10);
        EXPECT_GT(gap, 10);
        // The feed move at X40 is solid.
        for (int y = f.Y(9); y < f.Y(1); ++y)
            ASSERT_NE(InkNear(img, f.X(40), y), kWhite) << y;

        // An edit at the end adds a move, which shows once the run has caught up.
        const std::size_t moves =
            d.Query<std::size_t>([&] { return p.PaneObject().GetPath().Size(); });
        d.OnGui([&] {
            const LRESULT end = SendMessageA(p.Edit(), SCI_POSITIONFROMLINE, 5, 0);
            SendMessageA(p.Edit(), SCI_SETSEL, end, end);
            SendMessageA(p.Edit(), SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("G1 Y20\n"));
        });
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetPath().Size(); }), moves + 1);
        d.CloseAll();
    });
}

TEST(ToolpathPane, ALatheProgramOpensInTheLatheViewWithItsRoughingPasses) {
    // docs/lathe_demo.nc: a shaft roughed by G71 in seven levels of X, finished by G70, threaded.
    const std::string prog = VARDEL_SOURCE_DIR "/docs/lathe_demo.nc";
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        auto kind = [&] { return d.Query<int>([&] { return int(p.PaneObject().GetViewKind()); }); };
        EXPECT_EQ(kind(), int(PathViewKind::Lathe));
        EXPECT_EQ(d.Query<std::string>([&] {
                       return p.PaneObject().GetStatusText();
                   }).rfind("车床 ZX", 0),
                  0u);
        // Z to the right, X up: the contour's end (Z-70, X50) is left of and above its start.
        const POINT start = p.At({10, 0, -20}), end = p.At({25, 0, -70});
        EXPECT_LT(end.x, start.x);
        EXPECT_LT(end.y, start.y);

        // The roughing cuts run along Z at their levels: rows of long runs of pixels, one for
        // each level and more for the contour; seen from the top the whole path is one line.
        const RECT rc = p.ClientRect(pane);
        const int plotHeight = rc.bottom - CToolpathPane::kStatusHeight;
        auto longRows = [&] {
            const Image img = d.Capture(pane);
            int rows = 0;
            for (int y = 0; y < plotHeight; ++y) {
                int run = 0, longest = 0;
                for (int x = 0; x < rc.right; ++x) {
                    run = img.Rgb(x, y) != kWhite ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                rows += longest >= 30;
            }
            return rows;
        };
        EXPECT_GE(longRows(), 7) << "lathe view";
        p.ClickAt(pane, POINT{4, 4}); // the pane takes the keys: a click where nothing is drawn
        p.Key('1');
        EXPECT_EQ(kind(), int(PathViewKind::Top));
        EXPECT_LE(longRows(), 2) << "top view";
        // The user's choice holds when the program runs again after an edit; 5 comes back.
        d.OnGui([&] { SendMessageA(p.Edit(), SCI_SETSEL, 0, 0); });
        d.OnGui([&] { SendMessageA(p.Edit(), SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("\n")); });
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(kind(), int(PathViewKind::Top));
        p.Key('5');
        EXPECT_EQ(kind(), int(PathViewKind::Lathe));
        d.CloseAll();
    });
}

TEST(ToolpathPane, KeysChooseTheViewAndAClickOnAWarningSelectsItsLine) {
    TempDir dir;
    // Line 1 cuts from an unknown position: a warning, and a break instead of a move.
    const std::string prog = dir.Put("warn.nc", "G90 G21\nG1 X10 Z-1 F100\nG1 X20\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 1u);

        // The warning's row, under the plot and the status strip: the list's window under the
        // pointer takes the click.
        const RECT rc = p.ClientRect(pane);
        p.ClickAt(pane, POINT{40, rc.bottom - CToolpathPane::kWarningRowHeight / 2});
        EXPECT_EQ(p.SelectionStartLine(), 1);

        // The click gave the list the focus: 1-4 choose the view there too (the pane's keys).
        const struct {
            int key;
            PathViewKind kind;
        } views[] = {{'2', PathViewKind::Front},
                     {'3', PathViewKind::Side},
                     {'4', PathViewKind::Isometric},
                     {'1', PathViewKind::Top}};
        for (const auto& v : views) {
            p.Key(v.key);
            EXPECT_EQ(d.Query<int>([&] { return static_cast<int>(p.PaneObject().GetViewKind()); }),
                      static_cast<int>(v.kind))
                << static_cast<char>(v.key);
        }
        // The feed move at Z-1 from X10 to X20: a horizontal run of pixels in the front view,
        // longer than anything else drawn between the fit margins; a dot seen from the side.
        // Under the plot: the status strip, the problems' header, the kind's row and the warning.
        const int plotHeight =
            rc.bottom - CToolpathPane::kStatusHeight - 3 * CToolpathPane::kWarningRowHeight;
        auto longRows = [&] {
            const Image img = d.Capture(pane);
            int rows = 0;
            for (int y = CPathViewport::kFitMargin - 2;
                 y < plotHeight - CPathViewport::kFitMargin + 2; ++y) {
                int run = 0, longest = 0;
                for (int x = 0; x < rc.right; ++x) {
                    run = img.Rgb(x, y) != kWhite ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                rows += longest >= 40;
            }
            return rows;
        };
        p.Key('2');
        EXPECT_EQ(longRows(), 1) << "front view";
        p.Key('3');
        EXPECT_EQ(longRows(), 0) << "side view";
        d.CloseAll();
    });
}

namespace {

// A square of `side` program units like kSquare's, in inches or millimetres.
std::string Square(const char* units, const char* side, const char* safe, const char* depth) {
    return std::string("G90 G17 ") + units + "\nT1 M6\nG0 X0 Y0 Z" + safe + "\nG1 Z" + depth +
           " F100\nG1 X" + side + "\nG1 Y" + side + "\nG1 X0\nG1 Y0\nG0 Z" + safe + "\nM30\n";
}

} // namespace

TEST(ToolpathPane, HoverAndTheScaleBarSpeakTheProgramsUnits) {
    const struct {
        std::string program;
        float sideMm, mmPerUnit;
        const char* hover; // over the right side, line 6 "G1 Y.."
        const char* unit;
    } cases[] = {
        {Square("G21", "10", "5", "-1"), 10, 1, "行 6  X10.000 Y10.000 Z-1.000 mm", " mm"},
        {Square("G20", "1", "0.2", "-0.04"), 25.4f, 25.4f, "行 6  X1.0000 Y1.0000 Z-0.0400 in",
         " in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        TempDir dir;
        const std::string prog = dir.Put("square.nc", c.program);
        ProgramDriver::Run([&](ProgramDriver& d) {
            Program p(d);
            ASSERT_TRUE(p.OpenWithPane(prog));
            const HWND pane = p.Pane();
            const RECT rc = p.ClientRect(pane);
            const int plotHeight = rc.bottom - CToolpathPane::kStatusHeight;
            const Fitted f(rc.right, plotHeight, c.sideMm, c.sideMm);
            auto status = [&] {
                return d.Query<std::string>([&] { return p.PaneObject().GetStatusText(); });
            };
            d.MouseMove(pane, POINT{f.X(c.sideMm), f.Y(c.sideMm * 0.6f)});
            d.Settle();
            // The hovered move's time first (the default machine has no acceleration: the
            // side at F100 takes 6 s in mm, 0.6 s in inches), then its line and end.
            EXPECT_EQ(status(),
                      std::string(c.mmPerUnit == 1 ? "用时 6.000 s  " : "用时 0.600 s  ") +
                          c.hover);
            d.MouseMove(pane, POINT{f.X(c.sideMm / 2), f.Y(c.sideMm / 2)});
            d.Settle();
            EXPECT_EQ(status().rfind("俯视 XY", 0), 0u) << status();

            // The bar is 1, 2 or 5 times a power of ten units, as long as that many units are.
            const auto bar =
                d.Query<CToolpathPane::ScaleBar>([&] { return p.PaneObject().GetScaleBar(); });
            EXPECT_TRUE(bar.label.ends_with(c.unit)) << bar.label;
            const float mantissa = bar.length / std::pow(10.0f, std::floor(std::log10(bar.length)));
            EXPECT_TRUE(std::abs(mantissa - 1) < 1e-3f || std::abs(mantissa - 2) < 1e-3f ||
                        std::abs(mantissa - 5) < 1e-3f)
                << bar.length;
            EXPECT_NEAR(bar.pixels, bar.length * c.mmPerUnit / f.pixel, 1.0);
            // Drawn so: the inked run of the bar's row ends 16 pixels from the plot's corner.
            const Image img = d.Capture(pane);
            const int y = plotHeight - 16, x1 = rc.right - 16;
            int x = x1 - 1;
            while (x > 0 && img.Rgb(x - 1, y) != kWhite)
                --x;
            EXPECT_NEAR(x1 - x, bar.pixels, 1);
            d.CloseAll();
        });
    }
}

TEST(ToolpathPane, TheWheelZoomsAtThePointerAndDraggingPans) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const int line = p.SelectionStartLine();
        const POINT corner = p.At({10, 0, -1}), other = p.At({0, 10, -1});

        // A notch away from the user zooms in by 1.25 about the pointer: the corner under it stays.
        d.Wheel(pane, corner, WHEEL_DELTA);
        d.Settle();
        POINT c = p.At({10, 0, -1}), o = p.At({0, 10, -1});
        EXPECT_NEAR(c.x, corner.x, 1);
        EXPECT_NEAR(c.y, corner.y, 1);
        EXPECT_NEAR(o.x - c.x, 1.25 * (other.x - corner.x), 2);
        EXPECT_NEAR(o.y - c.y, 1.25 * (other.y - corner.y), 2);
        EXPECT_NE(InkNear(d.Capture(pane), c.x, c.y), kWhite);
        // Two notches back zoom out past where it was, still about the pointer.
        d.Wheel(pane, corner, -2 * WHEEL_DELTA);
        d.Settle();
        c = p.At({10, 0, -1}), o = p.At({0, 10, -1});
        EXPECT_NEAR(c.x, corner.x, 1);
        EXPECT_NEAR(o.x - c.x, (other.x - corner.x) / 1.25, 2);

        // A drag from inside the square moves the path with the pointer and selects nothing.
        const POINT mid = p.At({5, 5, -1}), side = p.At({10, 5, -1});
        d.Drag(pane, mid, POINT{mid.x - 40, mid.y + 25}, 6);
        d.Settle();
        const POINT moved = p.At({10, 5, -1});
        EXPECT_NEAR(moved.x, side.x - 40, 1);
        EXPECT_NEAR(moved.y, side.y + 25, 1);
        const Image img = d.Capture(pane);
        EXPECT_NE(InkNear(img, moved.x, moved.y), kWhite) << "the side drawn where it went";
        EXPECT_EQ(img.Rgb(side.x, side.y), kWhite) << "and gone from where it was";
        EXPECT_EQ(p.SelectionStartLine(), line);
        // Home fits it again.
        d.OnGui([&] { SetFocus(pane); });
        p.Key(VK_HOME);
        EXPECT_EQ(p.At({10, 0, -1}).x, corner.x);
        EXPECT_EQ(p.At({10, 0, -1}).y, corner.y);
        d.CloseAll();
    });
}

TEST(ToolpathPane, DraggingTheSplitterResizesTheEditorAndThePane) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const RECT edit = p.RectInMain(p.Edit()), before = p.RectInMain(pane);
        const int splitter = (edit.right + before.left) / 2, y = (edit.top + edit.bottom) / 2;
        ASSERT_LT(edit.right, splitter);
        d.MouseMove(p.Main(), POINT{splitter, y});
        d.Drag(p.Main(), POINT{splitter, y}, POINT{splitter - 120, y}, 5);
        d.Settle();
        const RECT editAfter = p.RectInMain(p.Edit()), paneAfter = p.RectInMain(pane);
        EXPECT_NEAR(editAfter.right, edit.right - 120, 1);
        EXPECT_NEAR(paneAfter.left, before.left - 120, 1);
        EXPECT_EQ(editAfter.left, edit.left);
        EXPECT_EQ(paneAfter.right, before.right);
        EXPECT_EQ(paneAfter.top, before.top);
        EXPECT_EQ(paneAfter.bottom, before.bottom);
        // The pane fitted the path to its new width: the square's centre in the plot's centre.
        const RECT rc = p.ClientRect(pane);
        const POINT centre = p.At({5, 5, -1});
        EXPECT_NEAR(centre.x, rc.right / 2, 1);
        EXPECT_NEAR(centre.y, (rc.bottom - CToolpathPane::kStatusHeight) / 2, 1);
        d.CloseAll();
    });
}

TEST(ToolpathPane, TheStatusStripShowsTheFullestFormOfItsTextThatFitsThePanesWidth) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        auto shown = [&] {
            return d.Query<std::string>([&] { return p.PaneObject().GetShownStatusText(); });
        };
        const std::string full =
            d.Query<std::string>([&] { return p.PaneObject().GetStatusText(); });
        // Nothing is drawn into the strip's right margin: the text ends before it.
        auto fits = [&] {
            const RECT rc = p.ClientRect(pane);
            const Image img = d.Capture(pane);
            for (int y = rc.bottom - CToolpathPane::kStatusHeight; y < rc.bottom; ++y)
                for (int x = rc.right - CToolpathPane::kStatusPadX + 1; x < rc.right; ++x)
                    if (img.Rgb(x, y) != 0xECECEC)
                        return false;
            return true;
        };
        const struct {
            const char* name;
            int drag; // the splitter's move, pixels
            int full; // whether the full text shows: 1, 0, or -1 whichever
        } widths[] = {{"default", 0, -1}, {"wide", -300, 1}, {"narrow", 400, 0}};
        for (const auto& w : widths) {
            SCOPED_TRACE(w.name);
            if (w.drag) {
                const RECT edit = p.RectInMain(p.Edit()), pn = p.RectInMain(pane);
                const int at = (edit.right + pn.left) / 2, y = (edit.top + edit.bottom) / 2;
                d.MouseMove(p.Main(), POINT{at, y});
                d.Drag(p.Main(), POINT{at, y}, POINT{at + w.drag, y}, 5);
                d.Settle();
            }
            EXPECT_TRUE(fits());
            if (w.full >= 0)
                EXPECT_EQ(shown() == full, w.full == 1) << shown();
            EXPECT_EQ(shown().rfind("俯视 XY", 0), 0u) << shown();
        }
        d.CloseAll();
    });
}

TEST(ToolpathPane, TheWarningsListScrollsByWheelBarAndKeysAndAClickGoesToTheLine) {
    TempDir dir;
    // Forty warnings, one a line from line 2 (0-based) on: warning k is on line 2 + k.
    std::string program = "G90 G21\nG0 X0 Y0 Z0\n";
    for (int i = 0; i < 40; ++i)
        program += "G51 X0 Y0 P2\n";
    program += "G1 X10 F100\nM30\n";
    const std::string prog = dir.Put("warn.nc", program);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane(), list = p.List();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 40u);
        ASSERT_TRUE(d.Query<bool>([&] { return IsWindowVisible(list) != 0; }));
        auto top = [&] {
            return d.Query<std::size_t>(
                [&] { return p.PaneObject().GetWarningList().GetTopIndex(); });
        };
        EXPECT_EQ(d.Query<int>([&] { return p.PaneObject().GetWarningList().GetPageRows(); }),
                  CToolpathPane::kWarningRows);
        const RECT rc = p.ClientRect(pane);
        const int firstRow = rc.bottom - CToolpathPane::kWarningRows * CWarningList::kRowHeight;
        const POINT zero = p.At({0, 0, 0});

        // The wheel over the list (pointed at in the pane's coordinates) scrolls it, not the plot.
        d.Wheel(pane, POINT{60, firstRow + 20}, -WHEEL_DELTA);
        d.Settle();
        EXPECT_EQ(top(), std::size_t{CWarningList::kWheelRows});
        d.Wheel(pane, POINT{60, firstRow + 20}, -2 * WHEEL_DELTA);
        d.Settle();
        EXPECT_EQ(top(), std::size_t{3 * CWarningList::kWheelRows});
        EXPECT_EQ(p.At({0, 0, 0}).x, zero.x) << "the plot did not zoom";
        // A click on a row goes to its warning's line (row 0 is the kind's: row r lists
        // warning r - 1).
        p.ClickAt(pane, POINT{60, firstRow + CWarningList::kRowHeight + 4});
        EXPECT_EQ(p.SelectionStartLine(), static_cast<int>(2 + top()));

        // The keys of a list, the click having given it the focus.
        const struct {
            int key;
            std::size_t top;
        } keys[] = {{VK_END, 36}, {VK_HOME, 0},  {VK_NEXT, 5}, {VK_DOWN, 6},
                    {VK_UP, 5},   {VK_PRIOR, 0}, {VK_UP, 0}};
        for (const auto& k : keys) {
            p.Key(k.key);
            EXPECT_EQ(top(), k.top) << k.key;
        }
        // The scroll bar: a click low on it goes down the list.
        // (It sits in the list's frame right of the client area; in client coordinates.)
        const POINT bar = d.Query<POINT>([&] {
            RECT window{}, client{};
            GetWindowRect(list, &window);
            GetClientRect(list, &client);
            POINT corner{window.right, window.bottom};
            ScreenToClient(list, &corner);
            return POINT{(client.right + corner.x) / 2, corner.y - 6};
        });
        ASSERT_GT(bar.x, p.ClientRect(list).right) << "the list has a scroll bar";
        p.ClickAt(list, bar);
        EXPECT_GT(top(), 0u);
        // And the list shows its rows where they are: the new top row's text is drawn.
        const Image img = d.Capture(list);
        int inked = 0;
        for (int x = 0; x < img.width; ++x)
            for (int y = 0; y < CWarningList::kRowHeight; ++y)
                inked += (img.Rgb(x, y) & 0xFF) < 0x80;
        EXPECT_GT(inked, 20);
        d.CloseAll();
    });
}

// Typed text that takes away a warning: once the keys pause the run catches up, and the list
// shows the warnings left, its row of the one taken away painted blank.
TEST(ToolpathPane, AfterTypingTheListShowsTheWarningsTheEditLeft) {
    TempDir dir;
    const std::string prog =
        dir.Put("warn.nc", "G90 G21\nG0 X0 Y0 Z0\nG51 X0 Y0 P2\nG51 X0 Y0 P2\nG51 X0 Y0 P2\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND list = p.List();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 3u);
        auto inkedRows = [&] {
            const Image img = d.Capture(list);
            std::vector<int> rows;
            for (int row = 0; row < 4; ++row) {
                int inked = 0;
                for (int y = row * CWarningList::kRowHeight;
                     y < std::min(img.height, (row + 1) * CWarningList::kRowHeight); ++y)
                    for (int x = 0; x < img.width; ++x)
                        inked += (img.Rgb(x, y) & 0xFF) < 0x80;
                rows.push_back(inked > 20);
            }
            return rows;
        };
        // The kind's heading, then its three warnings.
        EXPECT_EQ(inkedRows(), (std::vector<int>{1, 1, 1, 1}));
        // The last G51 made a comment, typed as a user types it.
        p.Send(SCI_GOTOLINE, 4);
        d.TypeText(p.Edit(), "(");
        p.Key(VK_END);
        d.TypeText(p.Edit(), ")");
        d.Settle();
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 2u);
        EXPECT_EQ(inkedRows(), (std::vector<int>{1, 1, 1, 0}));
        d.CloseAll();
    });
}

TEST(ToolpathPane, TheMachineZeroIsMarkedOnlyForMovesInMachineCoordinates) {
    const char* const path = "G90 G21\nT1 M6\nG0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X30 Y0\nG1 Y30\n"
                             "G0 Z5\n";
    const struct {
        std::string program;
        bool machine;
    } cases[] = {
        {std::string(path) + "G0 X0 Y0\nM30\n", false},
        {std::string(path) + "G28 X0 Y0\nM30\n", true},
        {std::string(path) + "G53 G0 X0 Y0\nM30\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        TempDir dir;
        const std::string prog = dir.Put("zero.nc", c.program);
        ProgramDriver::Run([&](ProgramDriver& d) {
            Program p(d);
            ASSERT_TRUE(p.OpenWithPane(prog));
            ASSERT_EQ(d.Query<bool>([&] {
                return p.PaneObject().GetPath().UsesFrame(
                    vardel::toolpath::ToolPath::kMachineFrame);
            }),
                      c.machine);
            const POINT zero = p.At({0, 0, 0});
            const Image img = d.Capture(p.Pane());
            // Inside the work zero's square, the machine zero's filled quarter (top left), away
            // from the path, which leaves the zero to the right, upwards and up-right.
            EXPECT_EQ(img.Rgb(zero.x - 2, zero.y - 2) == kWhite, !c.machine);
            EXPECT_NE(img.Rgb(zero.x - 6, zero.y), kWhite) << "the work zero's cross";
            d.CloseAll();
        });
    }
}

TEST(ToolpathPane, TheToolTableListsEveryToolWithItsTimeBesideThePlotWhateverIsInView) {
    TempDir dir;
    // T1 zigzags near the zero, then cuts far to the right; T2 cuts further right still.
    std::string program = "G90 G21\nT1 M6\nG0 X0 Y0 Z1\nG1 Z-1 F100\n";
    for (int i = 0; i < 700; ++i)
        program += "G1 X" + std::to_string(i % 2 * 10) + " Y" + std::to_string(i % 100 / 10) + "\n";
    program += "G0 Z1\nG0 X500 Y0\nG1 Z-1\n";
    for (int i = 0; i < 300; ++i)
        program += "G1 X" + std::to_string(500 + i % 2 * 10) + "\n";
    program += "G0 Z1\nT2 M6\nG0 X1000 Y0\nG1 Z-1\n";
    for (int i = 0; i < 300; ++i)
        program += "G1 X" + std::to_string(1000 + i % 2 * 10) + "\n";
    program += "M30\n";
    const std::string prog = dir.Put("tools.nc", program);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        // A machine that knows no rates and no accelerations: each feed takes its length / F.
        d.Query<bool>([&] {
            p.PaneObject().SetMachineProfile(vardel::machine::MachineProfile{});
            return true;
        });
        const HWND pane = p.Pane();
        // The splitter dragged left, as a user widens the pane for the table beside the plot.
        const RECT edit = p.RectInMain(p.Edit()), before = p.RectInMain(pane);
        const int splitter = (edit.right + before.left) / 2, y = (edit.top + edit.bottom) / 2;
        d.MouseMove(p.Main(), POINT{splitter, y});
        d.Drag(p.Main(), POINT{splitter, y}, POINT{splitter - 300, y}, 5);
        d.Settle();
        const RECT rc = p.ClientRect(pane);
        ASSERT_GE(rc.right, 2 * CToolpathPane::kTableWidth);
        ASSERT_TRUE(p.WaitForRun());
        ASSERT_TRUE(d.Query<bool>([&] { return p.PaneObject().IsTimeTableShown() != FALSE; }));
        const auto texts =
            d.Query<std::vector<std::string>>([&] { return p.PaneObject().GetTimeTableTexts(); });
        std::string all;
        for (const std::string& t : texts)
            all += t + "\n";
        // Feeds at F100 without acceleration: T1's 700 moves of about 10 mm, its 300 of 10 mm
        // and its plunges; the rapids have no rate on the default machine, so are counted.
        EXPECT_NE(all.find("加工时间 "), std::string::npos) << all;
        EXPECT_NE(all.find("T1 \n行 3  1:40:05"), std::string::npos) << all;
        EXPECT_NE(all.find("T2 \n行 "), std::string::npos) << all;
        EXPECT_NE(all.find("段无法计时"), std::string::npos) << all;
        // T2 begins with the rapid from T1's last cut.
        EXPECT_NE(all.find("X 510.0 ~ 1010.0  Y 0.0 ~ 0.0\nZ -1.0 ~ 1.0"), std::string::npos)
            << all;
        // The caret on T2's first block: T1's time is before it, T2's after.
        p.Send(SCI_GOTOLINE, 1009);
        d.Settle();
        const auto atCaret =
            d.Query<std::vector<std::string>>([&] { return p.PaneObject().GetTimeTableTexts(); });
        EXPECT_NE(std::find(atCaret.begin(), atCaret.end(), "至光标 1:40:05  剩余 29:55"),
                  atCaret.end())
            << atCaret[3];
        // Zoomed in on T1's zigzag, far from T2's moves: the table keeps both, in their colours,
        // right of the plot, which no longer reaches under it.
        const POINT near = p.At({5, 5, 0});
        d.Wheel(pane, near, 14 * WHEEL_DELTA);
        d.Settle();
        const int tableLeft = rc.right - CToolpathPane::kTableWidth;
        ASSERT_GT(p.At({500, 0, 0}).x, tableLeft) << "the far cuts are out of view";
        const Image img = d.Capture(pane);
        auto columnHas = [&](std::uint32_t colour) {
            for (int y = 0; y < rc.bottom; ++y)
                for (int x = tableLeft + 8; x < tableLeft + 26; ++x)
                    if (img.Rgb(x, y) == colour)
                        return true;
            return false;
        };
        EXPECT_TRUE(columnHas(0x00963Cu)) << "T1";
        EXPECT_TRUE(columnHas(0xC81E1Eu)) << "T2";
        // Hovering a move of T1's zigzag in the plot says its time.
        d.MouseMove(pane, near);
        d.Settle();
        const std::string status =
            d.Query<std::string>([&] { return p.PaneObject().GetStatusText(); });
        EXPECT_EQ(status.rfind("用时 ", 0), 0u) << status;
        d.CloseAll();
    });
}

// Esc and Enter in the pane and its list are theirs: the main window is a dialog, where either
// would end the program. Esc ends a drag with the view back where it began; Enter on the list
// goes to the current warning's line.
TEST(ToolpathPane, EscAndEnterStayInThePaneAndItsList) {
    TempDir dir;
    std::string program = kSquare;
    program.insert(program.find("M30"), "G51 X0 Y0 P2\nG51 X0 Y0 P2\n"); // warnings, lines 9, 10
    const std::string prog = dir.Put("square.nc", program);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane(), list = p.List();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 2u);
        auto mainOpen = [&] { return d.Query<bool>([&] { return IsWindow(p.Main()) != 0; }); };

        // A drag under way, ended by Esc: the view is back, the button's release then does
        // nothing, and the program goes on.
        const POINT corner = p.At({10, 0, -1}), mid = p.At({5, 5, -1});
        d.OnGui([&] { vardel::testing::MousePress(pane, mid); });
        for (int i = 1; i <= 4; ++i)
            d.OnGui([&] {
                vardel::testing::MouseMove(pane, POINT{mid.x - 10 * i, mid.y + 6 * i},
                                           {vardel::testing::Button::Left});
            });
        d.Settle();
        EXPECT_NE(p.At({10, 0, -1}).x, corner.x) << "the drag moved the view";
        p.Key(VK_ESCAPE);
        EXPECT_EQ(p.At({10, 0, -1}).x, corner.x);
        EXPECT_EQ(p.At({10, 0, -1}).y, corner.y);
        d.OnGui([&] { vardel::testing::MouseRelease(pane, POINT{mid.x - 40, mid.y + 24}); });
        d.Settle();
        EXPECT_EQ(p.At({10, 0, -1}).x, corner.x);
        p.Key(VK_RETURN);
        p.Key(VK_ESCAPE);
        ASSERT_TRUE(mainOpen()) << "Esc and Enter in the pane";

        // The second warning clicked (under its kind's row and the first), the caret moved
        // away, Enter in the list goes back to it.
        p.ClickAt(list, POINT{60, 2 * CWarningList::kRowHeight + 4});
        ASSERT_EQ(d.Query<HWND>([] { return GetFocus(); }), list);
        EXPECT_EQ(p.SelectionStartLine(), 10);
        p.Send(SCI_GOTOLINE, 2);
        ASSERT_EQ(p.SelectionStartLine(), 2);
        p.Key(VK_RETURN);
        EXPECT_EQ(p.SelectionStartLine(), 10);
        p.Key(VK_ESCAPE);
        ASSERT_TRUE(mainOpen()) << "Esc and Enter in the list";
        EXPECT_EQ(d.Query<HWND>([] { return GetFocus(); }), list);
        d.CloseAll();
    });
}

// The holes of canned cycles are marked in every view, in the tool's colour: a ring of a few
// pixels when the tool's diameter is unknown, the tool's circle when G10 L1 gave it; a click
// inside a hole's mark selects the hole's line.
TEST(ToolpathPane, HolesAreMarkedInEveryViewAndAClickInOneSelectsItsLine) {
    TempDir dir;
    const std::string prog = dir.Put("holes.nc", "G90 G17 G21\n"
                                                 "T1 M6\n"
                                                 "G0 X0 Y0 Z5\n"
                                                 "G99 G81 X0 Y0 Z-3 R1 F100\n"
                                                 "X40\n"
                                                 "X40 Y30\n"
                                                 "G80\n"
                                                 "G10 L1 P2 R4\n"
                                                 "T2 M6\n"
                                                 "G81 X0 Y30 Z-3 R1\n"
                                                 "G80\n"
                                                 "M30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const int r = CToolpathPane::kHoleMarkRadius;

        // Top view: below the second hole (toward -Y) only its ring is drawn (the work zero's
        // mark is at the first).
        const POINT second = p.At({40, 0, -3});
        Image img = d.Capture(pane);
        EXPECT_NE(InkNear(img, second.x, second.y + r), kWhite) << "the second hole's ring";
        EXPECT_EQ(img.Rgb(second.x, second.y + r + 4), kWhite);
        // The fourth hole's tool is 8 mm across: its circle, above the hole (toward +Y).
        const POINT fourth = p.At({0, 30, -3}), edge = p.At({0, 34, -3});
        ASSERT_GT(fourth.y - edge.y, 3 * r) << "the circle is larger than a ring";
        EXPECT_NE(InkNear(img, edge.x, edge.y), kWhite) << "the tool's circle";
        EXPECT_EQ(img.Rgb(fourth.x, fourth.y - r - 3), kWhite) << "no ring inside it";

        // A click inside the circle, away from every move, selects the hole's line.
        const POINT inside{fourth.x - (fourth.y - edge.y) / 2, fourth.y - (fourth.y - edge.y) / 2};
        p.ClickAt(pane, inside);
        EXPECT_EQ(p.SelectionStartLine(), 9);

        // Front view: under the second hole's bottom only its ring is drawn.
        d.OnGui([&] { SetFocus(pane); });
        p.Key('2');
        const POINT front = p.At({40, 0, -3});
        img = d.Capture(pane);
        EXPECT_NE(InkNear(img, front.x, front.y + r), kWhite) << "the ring in the front view";
        d.CloseAll();
    });
}

// The checks of a machine profile given to the pane: their findings listed by kind with counts
// and marked in the editor's margin in their severity's colour; the header's filter hides the
// kinds below it; a click on a problem selects its line, whose moves the pane then highlights.
TEST(ToolpathPane, ChecksAreListedByKindMarkedInTheMarginAndAClickGoesToTheLine) {
    TempDir dir;
    // The spindle is never started (line 3 cuts); line 6 rapids sideways at Z-1.
    const std::string prog = dir.Put(
        "checks.nc", "G90 G21\nT1 M6\nG0 X0 Y0 Z5\nG1 Z-1 F100\nX10\nY10\nG0 X20\nG0 Z5\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane(), list = p.List();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 0u);
        d.OnGui([&] {
            vardel::machine::MachineProfile profile;
            profile.checks[static_cast<int>(vardel::machine::CheckKind::SpindleStopped)] =
                vardel::machine::Severity::Error;
            profile.checks[static_cast<int>(vardel::machine::CheckKind::RapidBelowSafeZ)] =
                vardel::machine::Severity::Warning;
            profile.safeZ = 2;
            profile.safeZKnown = true;
            p.PaneObject().SetMachineProfile(profile);
        });
        ASSERT_TRUE(p.WaitForRun());
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 2u);
        auto rows = [&] {
            return d.Query<std::size_t>(
                [&] { return p.PaneObject().GetWarningList().GetRowCount(); });
        };
        EXPECT_EQ(rows(), 4u) << "two kinds, a problem each";

        // The markers, on their lines, drawn in margin 1 in the severity's fill.
        EXPECT_EQ(p.Send(SCI_MARKERGET, 3), LRESULT{1} << CToolpathPane::kMarkerError);
        EXPECT_EQ(p.Send(SCI_MARKERGET, 6), LRESULT{1} << CToolpathPane::kMarkerWarning);
        EXPECT_EQ(p.Send(SCI_MARKERGET, 4), 0);
        const int margin0 = static_cast<int>(p.Send(SCI_GETMARGINWIDTHN, 0));
        const int margin1 = static_cast<int>(p.Send(SCI_GETMARGINWIDTHN, 1));
        auto markerFill = [&](int line) {
            const int y = static_cast<int>(
                p.Send(SCI_POINTYFROMPOSITION, 0, p.Send(SCI_POSITIONFROMLINE, line)));
            const Image img = d.Capture(p.Edit());
            int hits = 0;
            std::uint32_t fill = 0;
            for (int x = margin0; x < margin0 + margin1; ++x)
                for (int dy = 0; dy < 14; ++dy) {
                    const std::uint32_t rgb = img.Rgb(x, y + dy);
                    if (rgb == 0xD21E1E || rgb == 0xF09600) {
                        fill = rgb;
                        ++hits;
                    }
                }
            return hits > 4 ? fill : 0u;
        };
        EXPECT_EQ(markerFill(3), 0xD21E1Eu) << "the error's red circle";
        EXPECT_EQ(markerFill(6), 0xF09600u) << "the warning's orange arrow";
        EXPECT_EQ(markerFill(4), 0u);

        // The header row above the list steps the filter: warnings and errors, errors, all.
        // (The strip is as tall as its rows: the header moves with them.)
        auto clickHeader = [&] {
            const RECT rcList = p.RectInMain(list), rcPane = p.RectInMain(pane);
            p.ClickAt(pane,
                      POINT{40, rcList.top - rcPane.top - CToolpathPane::kWarningRowHeight / 2});
        };
        clickHeader();
        EXPECT_EQ(rows(), 4u);
        clickHeader();
        EXPECT_EQ(rows(), 2u) << "errors only";
        clickHeader();
        EXPECT_EQ(rows(), 4u);

        // Row 3 is the rapid's (its kind's row above it): a click goes to line 6, the pane's
        // highlight follows; Enter in the list goes back there after the caret moved.
        p.ClickAt(list, POINT{60, 3 * CWarningList::kRowHeight + 4});
        EXPECT_EQ(p.SelectionStartLine(), 6);
        EXPECT_EQ(d.Query<int>([&] { return p.PaneObject().GetHighlightLine(); }), 6);
        p.Send(SCI_GOTOLINE, 1);
        p.Key(VK_RETURN);
        EXPECT_EQ(p.SelectionStartLine(), 6);

        // An edit that starts the spindle takes the error and its marker back.
        p.Send(SCI_GOTOLINE, 2);
        d.OnGui([&] { SetFocus(p.Edit()); });
        p.Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("S1000 M3\n"));
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 1u);
        EXPECT_EQ(p.Send(SCI_MARKERGET, 4), 0) << "the old error's line, moved down";
        EXPECT_EQ(p.Send(SCI_MARKERGET, 7), LRESULT{1} << CToolpathPane::kMarkerWarning);
        d.CloseAll();
    });
}

// Under cutter compensation the tool's offset path is drawn solid and the programmed
// contour thin and dotted beside it.
TEST(ToolpathPane, TheProgrammedContourIsDrawnDottedBesideTheCompensatedPath) {
    TempDir dir;
    const std::string prog = dir.Put("comp.nc", "G90 G17 G21\nG10 L12 P1 R2\nT1 M6\n"
                                                "G0 X-10 Y-10 Z5\nG1 Z-1 F100\nG41 D1 G1 X0 Y0\n"
                                                "X40\nY20\nX0\nY0\nG40 X-10 Y-10\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const Image img = d.Capture(p.Pane());
        const POINT from = p.At({5, 0, -1}), to = p.At({35, 0, -1});
        const POINT offset = p.At({20, 2, -1});
        ASSERT_GT(offset.y + 4, from.y - 100); // both in the plot
        ASSERT_LT(offset.y, from.y - 4);       // the offset lies apart from the contour
        // The programmed edge at Y0: grey dots and gaps.
        int grey = 0, gap = 0;
        for (int x = from.x; x < to.x; ++x) {
            const std::uint32_t rgb = img.Rgb(x, from.y);
            if (rgb == kWhite)
                ++gap;
            else if (((rgb >> 16) & 0xFF) == (rgb & 0xFF)) // neutral: red as blue
                ++grey;
        }
        EXPECT_GT(grey, 10);
        EXPECT_GT(gap, 5);
        // The tool's path at Y2: solid in the tool's colour.
        for (int x = from.x; x < to.x; ++x)
            ASSERT_NE(InkNear(img, x, offset.y), kWhite) << x;
        d.CloseAll();
    });
}
