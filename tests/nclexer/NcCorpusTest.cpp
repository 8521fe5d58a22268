// Every real program of the shared corpus styles with nothing in the Unknown or Unclosed
// styles: they are valid programs of the dialects the lexer reads.
#include "StyleNotation.h"
#include "support/NcCorpus.h"

#include "lexer/NcLexer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vardel::lex::testing {
namespace {

const fs::path kCorpus = VARDEL_NC_CORPUS;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "file:line: text" with a marker line under the bytes in an error style.
std::string Report(const fs::path& file, std::string_view text,
                   const std::vector<unsigned char>& styles) {
    std::ostringstream out;
    std::size_t lineStart = 0, lineNumber = 1;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n')
            continue;
        bool bad = false;
        std::string marks;
        for (std::size_t j = lineStart; j < i; ++j) {
            const auto style = static_cast<NcStyle>(styles[j]);
            const bool error = style == NcStyle::Unknown || style == NcStyle::Unclosed;
            bad = bad || error;
            marks += error ? '^' : ' ';
        }
        if (bad) {
            out << file.lexically_relative(kCorpus).string() << ":" << lineNumber << ": "
                << text.substr(lineStart, i - lineStart) << "\n"
                << std::string(file.lexically_relative(kCorpus).string().size() +
                                   std::to_string(lineNumber).size() + 3,
                               ' ')
                << marks << "\n";
        }
        lineStart = i + 1;
        ++lineNumber;
    }
    return out.str();
}

TEST(NcCorpus, RealProgramsStyleWithoutErrors) {
    if (!fs::is_directory(kCorpus))
        GTEST_SKIP() << "no NC corpus at " << kCorpus << " (it lives beside the project's root)";
    std::size_t files = 0;
    for (const fs::path& path : vardel::test::NcCorpusPrograms(kCorpus)) {
        ++files;
        const std::string text = ReadFile(path);
        std::vector<unsigned char> styles(text.size(), 0xFF);
        NcLexer::StyleText(text, styles);
        for (unsigned char style : styles)
            ASSERT_LT(style, kNcStyleCount) << path;
        EXPECT_EQ(Report(path, text, styles), "") << "bytes in an error style";
    }
    EXPECT_GT(files, 0u) << "the corpus folder holds no programs";
}

} // namespace
} // namespace vardel::lex::testing
