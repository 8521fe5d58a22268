// The program with its component present: no message at start, the component fills the window,
// and its notifications keep the line-number margin fitted.
#include "control_standin/StandinFixture.h"
#include "testing/ProgramDriver.h"

using vardel::testing::ProgramDriver;

TEST(ProgramWithComponent, NotificationsFromAnySenderRefreshTheMarginAndAreAnsweredZero) {
    Standin standin;
    ProgramDriver::Run([&](ProgramDriver& d) {
        HWND main = d.WaitForWindow("Vardel");
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
        HWND editor = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        char cls[32] = {};
        d.OnGui([&] { GetClassNameA(editor, cls, sizeof cls); });
        EXPECT_STREQ(cls, "Scintilla");

        struct Case {
            HWND from;
            UINT code;
            bool refreshes;
        };
        const Case cases[] = {
            {editor, SCN_MODIFIED, true},
            {editor, SCN_ZOOM, true},
            {main, SCN_MODIFIED, true}, // any sender counts
            {editor, 2001, false},
        };
        for (const auto& c : cases) {
            LRESULT answer = -1;
            d.OnGui([&] {
                standin.Reset();
                NMHDR hdr;
                hdr.hwndFrom = c.from;
                hdr.idFrom = 7;
                hdr.code = c.code;
                answer = SendMessageA(main, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&hdr));
            });
            EXPECT_EQ(answer, 0) << c.code;
            const auto numbers = d.Query<std::vector<UINT>>([&] { return standin.Numbers(); });
            const std::vector<UINT> refresh = {SCI_GETLINECOUNT, SCI_GETMARGINWIDTHN,
                                               SCI_TEXTWIDTH};
            EXPECT_EQ(numbers, c.refreshes ? refresh : std::vector<UINT>{}) << c.code;
        }

        // Typing: every change the component reports widens the margin as the count grows.
        d.OnGui([&] { SetFocus(editor); });
        const auto before =
            d.Query<LRESULT>([&] { return SendMessageA(editor, SCI_GETMARGINWIDTHN, 0, 0); });
        d.TypeText(editor, std::string(9, '\n'));
        const auto after =
            d.Query<LRESULT>([&] { return SendMessageA(editor, SCI_GETMARGINWIDTHN, 0, 0); });
        EXPECT_EQ(before, 24); // " 1 "
        EXPECT_EQ(after, 32);  // " 10 "
        d.CloseWindow(main);
    });
}

TEST(ProgramWithComponent, EscAndEnterInTheEditorGoToTheComponentAndTheWindowStays) {
    Standin standin;
    ProgramDriver::Run([&](ProgramDriver& d) {
        HWND main = d.WaitForWindow("Vardel");
        ASSERT_NE(main, nullptr);
        HWND editor = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        d.OnGui([&] { SetFocus(editor); });
        d.TypeText(editor, "g1");
        d.PressKey(editor, VK_ESCAPE);
        d.PressKey(editor, VK_RETURN);
        d.TypeText(editor, "x");
        d.PressKey(editor, VK_ESCAPE);
        ASSERT_TRUE(d.Query<bool>([main] { return IsWindow(main) && IsWindowVisible(main); }))
            << "Esc in the editor closed the window";
        EXPECT_EQ(d.Query<std::string>([&] { return standin.Text(); }), "g1\nx");
        d.CloseWindow(main);
    });
}
