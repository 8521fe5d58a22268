// What a handler throws is reported by the message dispatch, deleted, and the program goes on.
#include "afx/AfxWin.h"
#include "testing/ProgramDriver.h"

#include <gtest/gtest.h>

#include <new>

using vardel::testing::ProgramDriver;

namespace {

constexpr UINT WM_THROW_FILE = WM_USER + 1;
constexpr UINT WM_THROW_MEMORY = WM_USER + 2;
constexpr UINT WM_THROW_STD = WM_USER + 3;
constexpr UINT ID_THROW = 40001;

// A window whose handlers fail the way file operations do.
class CThrowingWnd : public CWnd {
public:
    afx_msg LRESULT OnThrowFile(WPARAM, LPARAM) {
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, "/tmp/full.nc");
    }
    afx_msg LRESULT OnThrowMemory(WPARAM, LPARAM) { AfxThrowMemoryException(); }
    afx_msg LRESULT OnThrowStd(WPARAM, LPARAM) { throw std::bad_alloc(); }
    afx_msg void OnThrowCommand() {
        AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, "/x");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
ON_MESSAGE(WM_THROW_FILE, OnThrowFile)
ON_MESSAGE(WM_THROW_MEMORY, OnThrowMemory)
ON_MESSAGE(WM_THROW_STD, OnThrowStd)
ON_COMMAND(ID_THROW, OnThrowCommand)
END_MESSAGE_MAP()

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcA(h, m, w, l);
}

} // namespace

TEST(ExceptionReport, FileAndMemoryExceptionsLeavingHandlersAreReportedAndTheProgramGoesOn) {
    ProgramDriver::Run([](ProgramDriver& d) {
        d.WaitForMessageBox();
        d.AnswerMessageBox(IDOK);
        HWND main = d.WaitForWindow("Vardel");
        ASSERT_NE(main, nullptr);
        CThrowingWnd wnd;
        d.OnGui([&] {
            WNDCLASSA wc;
            wc.lpfnWndProc = PlainProc;
            wc.lpszClassName = "VardelThrowing";
            RegisterClassA(&wc);
            wnd.CreateEx(0, "VardelThrowing", "", WS_CHILD, RECT{0, 0, 10, 10},
                         CWnd::FromHandle(main), 5);
        });
        ASSERT_NE(wnd.m_hWnd, nullptr);

        struct Case {
            UINT msg;
            WPARAM wParam;
            std::string text;
            UINT type;
            LRESULT result;
        };
        const Case cases[] = {
            {WM_THROW_FILE, 0, "Disk full while accessing /tmp/full.nc.", MB_ICONSTOP, 0},
            {WM_THROW_MEMORY, 0, "Out of memory.", MB_ICONEXCLAMATION | MB_SYSTEMMODAL, 0},
            {WM_COMMAND, ID_THROW, "Access to /x was denied.", MB_ICONSTOP,
             TRUE}, // a command counts as handled
        };
        for (const auto& c : cases) {
            LRESULT result = -1;
            d.Post([&] { result = wnd.SendMessage(c.msg, c.wParam, 0); });
            auto box = d.WaitForMessageBox();
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.type & (MB_ICONMASK | MB_MODEMASK), c.type) << c.text;
            d.AnswerMessageBox(IDOK);
            EXPECT_EQ(result, c.result) << c.text;
        }
        EXPECT_TRUE(d.Query<bool>([&] { return IsWindow(main) != 0; }));

        // Anything else passes through the dispatch to whoever sent the message, and the
        // message is off the stack of those being handled all the same.
        const bool thrownThrough = d.Query<bool>([&] {
            try {
                wnd.SendMessage(WM_THROW_STD, 0, 0);
            } catch (const std::bad_alloc&) {
                return AfxGetCurrentMessage() == nullptr;
            }
            return false;
        });
        EXPECT_TRUE(thrownThrough);
        d.OnGui([&] { wnd.DestroyWindow(); });
        d.CloseWindow(main);
    });
}
