// Real NC programs written by others: each loads, and loading what a save wrote gives the same
// document again.
#include "component/StandinFixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcA(h, m, w, l);
}

const fs::path kCorpus = fs::path(VARDEL_NC_CORPUS);

} // namespace

TEST(Corpus, EveryProgramLoadsAndSurvivesASaveAndALoad) {
    if (!fs::is_directory(kCorpus))
        GTEST_SKIP() << "no NC corpus at " << kCorpus << " (it lives beside the project)";
    WNDCLASSA wc;
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "VardelCorpusHost";
    RegisterClassA(&wc);
    HWND host = CreateWindowExA(0, "VardelCorpusHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    CCodeEditCtrl ctrl;
    ASSERT_NE(ctrl.m_hSciLexer, nullptr);
    ASSERT_TRUE(ctrl.Create(0, RECT{0, 0, 300, 200}, CWnd::FromHandle(host)));
    Standin standin;
    vardel::test::TempDir dir;
    const std::string copy = dir / "copy.nc";
    int programs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
        const auto ext = entry.path().extension().string();
        if (!entry.is_regular_file() || ext == ".md" || ext == ".tsv")
            continue;
        const std::string path = entry.path().string();
        ASSERT_TRUE(ctrl.LoadFile(path.c_str())) << path;
        const std::string loaded = standin.Text();
        vardel::test::WriteBytes(copy, "");
        ASSERT_TRUE(ctrl.SaveFile(copy.c_str())) << path;
        ASSERT_TRUE(ctrl.LoadFile(copy.c_str())) << path;
        EXPECT_EQ(standin.Text(), loaded) << path;
        ++programs;
    }
    EXPECT_GT(programs, 40);
    DestroyWindow(host);
}
