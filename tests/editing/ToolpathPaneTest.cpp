// The toolpath pane in the program with the real component: opened and closed by its command,
// the path drawn where fitting puts it (feed moves solid, rapid moves dashed), a click on a move
// selecting its line, the caret's block highlighted, and edits re-running the path.
#include "app/ToolpathPane.h"
#include "component/include/EditComponent.h"
#include "support/TempDir.h"
#include "testing/Desktop.h"
#include "testing/ProgramDriver.h"

#include "resource.h"

#include <gtest/gtest.h>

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
        p.Open(prog);
        p.Key('T', Modifiers::Control);
        ASSERT_TRUE(p.WaitForRun());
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
        p.Open(prog);
        p.Key('T', Modifiers::Control);
        ASSERT_TRUE(p.WaitForRun());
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

TEST(ToolpathPane, KeysChooseTheViewAndAClickOnAWarningSelectsItsLine) {
    TempDir dir;
    // Line 1 cuts from an unknown position: a warning, and a break instead of a move.
    const std::string prog = dir.Put("warn.nc", "G90 G21\nG1 X10 Z-1 F100\nG1 X20\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.Open(prog);
        p.Key('T', Modifiers::Control);
        ASSERT_TRUE(p.WaitForRun());
        const HWND pane = p.Pane();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 1u);

        // The warning's row, under the plot and the status strip.
        const RECT rc = p.ClientRect(pane);
        d.Click(pane, 40, rc.bottom - CToolpathPane::kWarningRowHeight / 2);
        d.Settle();
        EXPECT_EQ(p.SelectionStartLine(), 1);

        // The click gave the pane the focus: 1-4 choose the view, from the pane's keys.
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
        const int plotHeight =
            rc.bottom - CToolpathPane::kStatusHeight - 2 * CToolpathPane::kWarningRowHeight;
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
