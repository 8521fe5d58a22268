// Every real program of the corpus interprets to the end without a crash, with a path whose
// store checks out; the warnings are printed for a reader to judge.
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace vardel::toolpath::test {
namespace {

std::string CorpusDir() {
    if (const char* env = std::getenv("VARDEL_NC_CORPUS_DIR"))
        return env;
    return VARDEL_NC_CORPUS;
}

TEST(NcCorpus, EveryProgramInterprets) {
    const std::filesystem::path dir = CorpusDir();
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no NC corpus at " << dir;
    int programs = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || ext == ".md" || ext == ".tsv")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        InterpreterOptions options;
        const std::string name = entry.path().string();
        if (name.find("lathe") != std::string::npos)
            options.machine = InterpreterOptions::Machine::Lathe;
        NcBufferSource source(bytes.str());
        Interpreter interpreter(source, options);
        ASSERT_EQ(interpreter.RunToEnd(), RunStatus::Finished) << name;
        EXPECT_EQ(interpreter.Path().Violation(), "") << name;
        std::map<WarningCode, int> counts;
        for (const Warning& w : interpreter.Warnings())
            ++counts[w.code];
        std::cout << entry.path().lexically_relative(dir).string() << ": "
                  << interpreter.Path().Size() << " moves";
        for (auto [code, count] : counts)
            std::cout << ", " << count << " x " << WarningText(code);
        std::cout << '\n';
        ++programs;
    }
    EXPECT_GT(programs, 10);
}

} // namespace
} // namespace vardel::toolpath::test
