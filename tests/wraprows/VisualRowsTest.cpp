// The rows of wrapped lines, checked from inside the component's window: random programs and
// random edits against a plain model of greedy wrap (the seed is printed), with the rows' own
// invariants checked after each step. The window is the component's window procedure under a
// class of the test's own, so that its view can be reached.
#include "component/include/EditComponent.h"
#include "module/ComponentWindow.h"
#include "support/RandomSeed.h"
#include "support/WrapModel.h"
#include "testing/Desktop.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using vardel::component::ComponentWindow;

namespace {

class WrapRows : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            WNDCLASSA host{};
            host.lpfnWndProc = DefWindowProcA;
            host.lpszClassName = "VardelWrapRowsHost";
            WNDCLASSA rows{};
            rows.style = CS_DBLCLKS;
            rows.lpfnWndProc = ComponentWindow::WindowProc;
            rows.lpszClassName = "VardelWrapRows";
            return RegisterClassA(&host) != 0 && RegisterClassA(&rows) != 0;
        }();
        ASSERT_TRUE(registered);
        m_host = CreateWindowExA(0, "VardelWrapRowsHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 700,
                                 400, nullptr, nullptr, nullptr, nullptr);
        m_hwnd = CreateWindowExA(0, "VardelWrapRows", "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 300,
                                 m_host, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        ShowWindow(m_host, SW_SHOW);
        // A fixed-pitch font for every style, as the model counts cells.
        Send(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<LPARAM>("Fixedsys"));
        Send(SCI_STYLESETSIZE, STYLE_DEFAULT, 12);
        Send(SCI_STYLECLEARALL);
        Send(SCI_SETLEXER, SCLEX_NC);
        Send(SCI_SETMARGINWIDTHN, 0, 30);
        vardel::testing::ProcessEvents();
    }
    void TearDown() override { DestroyWindow(m_host); }

    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) const {
        return SendMessageA(m_hwnd, msg, w, l);
    }
    ComponentWindow& Window() const {
        return *reinterpret_cast<ComponentWindow*>(GetWindowLongPtrA(m_hwnd, GWLP_USERDATA));
    }
    int Capacity() const {
        RECT rc{};
        GetClientRect(m_hwnd, &rc);
        int margins = 0;
        for (int m = 0; m <= SC_MAX_MARGIN; ++m)
            margins += static_cast<int>(Send(SCI_GETMARGINWIDTHN, static_cast<WPARAM>(m)));
        const auto cell =
            static_cast<int>(Send(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<LPARAM>("0")));
        return (rc.right - margins - 4) / cell;
    }
    int Y(std::size_t pos) const {
        return static_cast<int>(Send(SCI_POINTYFROMPOSITION, 0, static_cast<LPARAM>(pos)));
    }
    // Checks every line in view against the model: its rows, and that it begins right below
    // the rows of the line above.
    void CheckView(const std::string& text) {
        const int capacity = Capacity();
        const int lh = static_cast<int>(Send(SCI_TEXTHEIGHT));
        const auto top = static_cast<std::size_t>(Send(SCI_GETFIRSTVISIBLELINE));
        const auto onScreen = static_cast<std::size_t>(Send(SCI_LINESONSCREEN));
        std::size_t lineStart = 0;
        for (std::size_t line = 0; line < top; ++line)
            lineStart = text.find('\n', lineStart) + 1;
        int y = Y(lineStart);
        // Positions further away than a few screens are only estimated: the rows in view suffice.
        for (std::size_t line = top;
             y < static_cast<int>(onScreen) * lh && lineStart <= text.size(); ++line) {
            SCOPED_TRACE("line " + std::to_string(line));
            std::size_t end = text.find('\n', lineStart);
            if (end == std::string::npos)
                end = text.size();
            const std::string_view body(text.data() + lineStart, end - lineStart);
            const std::vector<int> expected = vardel::test::WrapModelRows(body, capacity);
            ASSERT_EQ(Send(SCI_WRAPCOUNT, line), static_cast<LRESULT>(expected.size()));
            ASSERT_EQ(Y(lineStart), y);
            for (std::size_t r = 1; r < expected.size(); ++r) {
                const std::size_t at = lineStart + static_cast<std::size_t>(expected[r]);
                ASSERT_EQ(Y(at), y + static_cast<int>(r) * lh) << "row " << r;
                ASSERT_EQ(Y(at - 1), y + static_cast<int>(r - 1) * lh) << "row " << r;
            }
            y += static_cast<int>(expected.size()) * lh;
            lineStart = end + 1;
        }
        Window().View().Rows().CheckInvariants();
        Window().Editor().CheckInvariants();
    }

    HWND m_host = nullptr;
    HWND m_hwnd = nullptr;
};

std::string RandomWord(std::mt19937& rng) {
    static const char* const kWords[] = {"G01", "X-12.5", "Y7", "F1200.", "M30", "(CUT)", "#100"};
    if (rng() % 12 == 0)
        return std::string(20 + rng() % 120, static_cast<char>('A' + rng() % 26)); // overlong
    return kWords[rng() % std::size(kWords)];
}

std::string RandomLine(std::mt19937& rng) {
    std::string line;
    const int words = static_cast<int>(rng() % 30);
    for (int i = 0; i < words; ++i) {
        line += RandomWord(rng);
        line += std::string(1 + rng() % (rng() % 6 == 0 ? 8 : 2), ' ');
    }
    return line;
}

} // namespace

TEST_F(WrapRows, RandomProgramsAndEditsMatchTheModel) {
    const unsigned seed = vardel::test::RandomSeed("WrapRows.RandomProgramsAndEditsMatchTheModel");
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 12; ++round) {
        MoveWindow(m_hwnd, 0, 0, 160 + static_cast<int>(rng() % 500), 300, TRUE);
        vardel::testing::ProcessEvents();
        std::string text;
        const int lines = 10 + static_cast<int>(rng() % 50);
        for (int i = 0; i < lines; ++i)
            text += RandomLine(rng) + (i + 1 < lines ? "\n" : "");
        Send(SCI_CLEARALL);
        Send(SCI_ADDTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
        Send(SCI_SETWRAPMODE, SC_WRAP_WORD);
        CheckView(text);
        if (HasFatalFailure())
            return;
        for (int step = 0; step < 12; ++step) {
            // An insertion of a word, spaces or a line end, or a deletion, anywhere.
            const std::size_t at = rng() % (text.size() + 1);
            if (rng() % 3 == 0 && at < text.size()) {
                const std::size_t n = std::min<std::size_t>(1 + rng() % 20, text.size() - at);
                Send(SCI_SETSEL, at, static_cast<LPARAM>(at + n));
                Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
                text.erase(at, n);
            } else {
                const unsigned kind = rng() % 3;
                const std::string insert = kind == 0 ? "\n" : kind == 1 ? "   " : RandomWord(rng);
                Send(SCI_SETSEL, at, static_cast<LPARAM>(at));
                Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>(insert.c_str()));
                text.insert(at, insert);
            }
            const auto lineCount = static_cast<WPARAM>(Send(SCI_GETLINECOUNT));
            Send(SCI_SETFIRSTVISIBLELINE, rng() % lineCount);
            CheckView(text);
            if (HasFatalFailure())
                return;
        }
    }
}
