// Real NC programs written by others: each loads, and loading what a save wrote gives the same
// document again.
#include "control_standin/StandinFixture.h"
#include "support/NcCorpus.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(VARDEL_NC_CORPUS);

} // namespace

TEST(Corpus, EveryProgramLoadsAndSurvivesASaveAndALoad) {
    if (!fs::is_directory(kCorpus))
        GTEST_SKIP() << "no NC corpus at " << kCorpus << " (it lives beside the project)";
    HWND host = vardel::test::CreateHostWindow(300, 200);
    CCodeEditCtrl ctrl;
    ASSERT_NE(ctrl.m_hSciLexer, nullptr);
    ASSERT_TRUE(ctrl.Create(0, RECT{0, 0, 300, 200}, CWnd::FromHandle(host)));
    Standin standin;
    vardel::test::TempDir dir;
    const std::string copy = dir / "copy.nc";
    int programs = 0;
    for (const fs::path& program : vardel::test::NcCorpusPrograms(kCorpus)) {
        const std::string path = program.string();
        ASSERT_TRUE(ctrl.LoadFile(vardel::test::PrivateCopy(program, dir.path()).c_str())) << path;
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
