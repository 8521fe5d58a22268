// Lines shown in their own encoding, each figure beside its baseline from the same run, in a
// maximised window (1900 x 1000) on the real module "SciLexer.dll" under Qt's offscreen
// platform:
// - a full repaint of 20 000 lines with Chinese comments in GB18030, against the same program
//   with the comments in UTF-8 and in ASCII;
// - deep inside a line of 16 MiB in GB18030 (judged window by window), a full repaint and a
//   step of Right or Left, against the same in the line in UTF-8 and in a line of ASCII.
// - the load of 500 000 lines with a Chinese comment on each (every line is judged for the
//   document's encoding), against the same program in ASCII (no line is);
// - a typed character and Backspace deep inside the 16 MiB lines, against the line of ASCII.
// Usage: EncodingBench
#include "BenchFiles.h"
#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"
#include "testing/Desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using vardel::bench::Clock;
using vardel::bench::MedianOf;
using vardel::bench::Ms;

namespace {

constexpr int kWidth = 1900;
constexpr int kHeight = 1000;

std::string Write(const std::string& name, const std::string& bytes) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vardel-bench-" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The control in a shown, maximised-sized host, set up as the program sets it up.
class Editor {
public:
    Editor() {
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "VardelEncodingBenchHost";
            return RegisterClassA(&wc) != 0;
        }();
        (void)registered;
        m_host = CreateWindowExA(0, "VardelEncodingBenchHost", "bench", WS_OVERLAPPEDWINDOW, 0, 0,
                                 kWidth + 20, kHeight + 60, nullptr, nullptr, nullptr, nullptr);
        m_ctrl = std::make_unique<CCodeEditCtrl>();
        if (!m_ctrl->m_hSciLexer) {
            std::fprintf(stderr, "SciLexer.dll not found beside the benchmark\n");
            std::exit(1);
        }
        m_ctrl->Create(WS_EX_CLIENTEDGE, RECT{0, 0, kWidth, kHeight}, CWnd::FromHandle(m_host));
        m_ctrl->Init(12, "Fixedsys");
        ShowWindow(m_host, SW_SHOW);
        vardel::testing::ProcessEvents();
    }
    ~Editor() {
        m_ctrl.reset();
        DestroyWindow(m_host);
    }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return m_ctrl->SendMessage(msg, w, l); }
    void Load(const std::string& path) {
        m_ctrl->LoadFile(path.c_str());
        Paint();
    }
    void LoadOnly(const std::string& path) { m_ctrl->LoadFile(path.c_str()); }
    void Paint() { UpdateWindow(m_ctrl->GetSafeHwnd()); }
    void FullRepaint() {
        InvalidateRect(m_ctrl->GetSafeHwnd(), nullptr, FALSE);
        Paint();
    }
    void Key(int vk) {
        Send(WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
        Paint();
    }

private:
    HWND m_host = nullptr;
    std::unique_ptr<CCodeEditCtrl> m_ctrl;
};

std::string Program(const std::string& comment, int lines = 20000) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "N" + std::to_string(i * 10) + " G01 X1.5 Y-2.25 F1200. " + comment + "\n";
    return text;
}

double Repaint(const std::string& path) {
    Editor ed;
    ed.Load(path);
    ed.Send(SCI_GOTOLINE, 10000);
    ed.Paint();
    return MedianOf(15, [&] { ed.FullRepaint(); });
}

// A key's step alone (Right or Left, without a paint: the caret moves within the line), and a
// full repaint, deep inside the line.
struct LineFigures {
    double key;
    double repaint;
    double typed; // a character, then Backspace
};
LineFigures InLine(const std::string& path) {
    Editor ed;
    ed.Load(path);
    ed.Send(SCI_GOTOPOS, static_cast<WPARAM>(ed.Send(SCI_GETLENGTH) / 2));
    ed.Paint();
    const double key = MedianOf(
        400, [&, i = 0]() mutable { ed.Send(WM_KEYDOWN, i++ % 2 ? VK_LEFT : VK_RIGHT, 0); });
    const double repaint = MedianOf(31, [&] { ed.FullRepaint(); });
    const double typed = MedianOf(400, [&, i = 0]() mutable {
        if (i++ % 2)
            ed.Send(WM_KEYDOWN, VK_BACK, 0);
        else
            ed.Send(WM_CHAR, 'x', 0);
    });
    return {key, repaint, typed};
}

double Load(const std::string& path) {
    Editor ed;
    return MedianOf(5, [&] { ed.LoadOnly(path); });
}

} // namespace

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string gbComment =
        "(\xB5\xB6\xBE\xDF T1 \xB4\xD6\xBC\xD3\xB9\xA4 \xD6\xB1\xBE\xB6 6mm)";
    const std::string utf8Comment =
        "(\xE5\x88\x80\xE5\x85\xB7 T1 \xE7\xB2\x97\xE5\x8A\xA0\xE5\xB7\xA5 "
        "\xE7\x9B\xB4\xE5\xBE\x84 6mm)";
    const double ascii = Repaint(Write("ascii.nc", Program("(TOOL T1 ROUGH DIA 6MM)")));
    const double utf8 = Repaint(Write("utf8.nc", Program(utf8Comment)));
    const double gb = Repaint(Write("gb18030.nc", Program(gbComment)));
    std::printf("full repaint, 20 000 lines: GB18030 comments %6.2f ms, UTF-8 %6.2f ms, ASCII "
                "%6.2f ms   (GB18030/UTF-8 %.2f)\n",
                gb, utf8, ascii, gb / utf8);

    const double loadGb = Load(Write("gb18030-big.nc", Program(gbComment, 500000)));
    const double loadAscii =
        Load(Write("ascii-big.nc", Program("(TOOL T1 ROUGH DIA 6MM)", 500000)));
    std::printf("load of 500 000 lines: a GB18030 comment on each %7.2f ms, ASCII %7.2f ms   "
                "(ratio %.2f)\n",
                loadGb, loadAscii, loadGb / loadAscii);

    std::string gbLine, utf8Line, asciiLine;
    while (gbLine.size() < (16u << 20))
        gbLine += "G01 X-12.345 " + gbComment + " ";
    while (utf8Line.size() < gbLine.size())
        utf8Line += "G01 X-12.345 " + utf8Comment + " ";
    while (asciiLine.size() < gbLine.size())
        asciiLine += "G01 X-12.345 (TOOL T1 ROUGH DIA 6MM) ";
    const LineFigures gbFig = InLine(Write("gb18030-line.nc", gbLine));
    const LineFigures utf8Fig = InLine(Write("utf8-line.nc", utf8Line));
    const LineFigures asciiFig = InLine(Write("ascii-line.nc", asciiLine));
    std::printf("in the middle of a 16 MiB line, a full repaint: GB18030 %6.3f ms, UTF-8 %6.3f ms, "
                "ASCII %6.3f ms (GB18030/UTF-8 %.2f); Right or Left: GB18030 %6.4f ms, UTF-8 "
                "%6.4f ms, ASCII %6.4f ms\n",
                gbFig.repaint, utf8Fig.repaint, asciiFig.repaint, gbFig.repaint / utf8Fig.repaint,
                gbFig.key, utf8Fig.key, asciiFig.key);
    std::printf("in the middle of a 16 MiB line, a typed character or Backspace: GB18030 %6.4f ms, "
                "UTF-8 %6.4f ms, ASCII %6.4f ms\n",
                gbFig.typed, utf8Fig.typed, asciiFig.typed);
    return 0;
}
