// Modules named without a folder are looked for beside the executable and in the installed
// library folder only: a module planted in the current folder is never loaded.
#include "winapi/WinBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ModuleSearch, BareNameIgnoresTheCurrentFolderButAFullPathLoads) {
    const fs::path dir =
        fs::temp_directory_path() / ("vardel-planted-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path planted = dir / "SciLexer.dll";
    fs::copy_file(VARDEL_PLANTED_MODULE, planted, fs::copy_options::overwrite_existing);
    const fs::path marker = dir / "attached";
    ::setenv("VARDEL_PLANTED_MARKER", marker.c_str(), 1);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);

    EXPECT_EQ(LoadLibraryA("SciLexer.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(fs::exists(marker)) << "code from the current folder ran";

    // The same file named with its folder is a real module: it loads and is attached.
    HMODULE h = LoadLibraryA(planted.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_TRUE(FreeLibrary(h));

    fs::current_path(previous);
    fs::remove_all(dir);
}
