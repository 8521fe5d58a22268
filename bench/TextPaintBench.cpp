// A full repaint of a maximised editor-sized window of text: 60 lines of 150 columns, three
// styled runs a line, drawn with ExtTextOutA(ETO_OPAQUE) in "Fixedsys" (the editor's view), under
// Qt's offscreen platform. Baseline in the same run: the same repaint filling the same run
// rectangles without text.
#include "testing/Desktop.h"
#include "winapi/WinGdi.h"
#include "winapi/WinUser.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kLines = 60;
constexpr int kColumns = 150;
constexpr int kWidth = 1400;
constexpr int kHeight = 900;

bool g_drawText = true;
HFONT g_font = nullptr;
std::string g_line;

LRESULT CALLBACK ViewProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hWnd, &ps);
    SelectObject(dc, g_font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    const int runs[] = {0, 12, 40, kColumns};
    const COLORREF colours[] = {RGB(0, 0, 160), RGB(160, 0, 0), RGB(0, 120, 0)};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    for (int line = 0; line < kLines; ++line) {
        const int y = line * tm.tmHeight;
        for (int r = 0; r < 3; ++r) {
            const RECT rc{runs[r] * tm.tmAveCharWidth, y, runs[r + 1] * tm.tmAveCharWidth,
                          y + tm.tmHeight};
            if (g_drawText) {
                SetTextColor(dc, colours[r]);
                SetBkColor(dc, RGB(255, 255, 255));
                ExtTextOutA(dc, rc.left, y, ETO_OPAQUE | ETO_CLIPPED, &rc, g_line.data() + runs[r],
                            static_cast<UINT>(runs[r + 1] - runs[r]), nullptr);
            } else {
                FillRect(dc, &rc, white);
            }
        }
    }
    DeleteObject(white);
    EndPaint(hWnd, &ps);
    return 0;
}

HWND MakeView() {
    static HWND view = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        WNDCLASSA wc;
        wc.lpfnWndProc = ViewProc;
        wc.lpszClassName = "BenchView";
        RegisterClassA(&wc);
        WNDCLASSA host;
        host.lpfnWndProc = DefWindowProcA;
        host.lpszClassName = "BenchHost";
        RegisterClassA(&host);
        HWND top = CreateWindowExA(0, "BenchHost", "bench", WS_OVERLAPPEDWINDOW, 0, 0, kWidth,
                                   kHeight, nullptr, nullptr, nullptr, nullptr);
        HWND v = CreateWindowExA(0, "BenchView", "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                 top, nullptr, nullptr, nullptr);
        ShowWindow(top, SW_SHOW);
        g_font =
            CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Fixedsys");
        const std::string block = "N1230 G01 X-12.345 Y67.89 Z-.5 F1200. (ROUGH PASS) ";
        while (g_line.size() < kColumns)
            g_line += block;
        vardel::testing::ProcessEvents();
        return v;
    }();
    return view;
}

void Repaint(benchmark::State& state, bool text) {
    HWND view = MakeView();
    g_drawText = text;
    for (auto _ : state) {
        InvalidateRect(view, nullptr, FALSE);
        UpdateWindow(view);
    }
}

void BM_FillRunsBaseline(benchmark::State& state) {
    Repaint(state, false);
}
void BM_FullRepaintOfText(benchmark::State& state) {
    Repaint(state, true);
}

} // namespace

BENCHMARK(BM_FillRunsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintOfText)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
