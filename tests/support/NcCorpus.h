// The NC corpus: real programs written by others, in a folder beside the project (the tests'
// VARDEL_NC_CORPUS). Its notes (.md, .tsv) are not programs. Header-only, so that suites that
// link nothing of the platform use it too.
#pragma once

#include <filesystem>
#include <vector>

namespace vardel::test {

// Every program under folder, in the order the file system lists them.
inline std::vector<std::filesystem::path> NcCorpusPrograms(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> programs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && ext != ".md" && ext != ".tsv")
            programs.push_back(entry.path());
    }
    return programs;
}

// A copy of a corpus program in `folder`, for a suite that opens it through the control: the
// control opens a file without sharing it, so two suites running side by side (or another
// process reading the corpus) would refuse each other's loads of the same program.
inline std::filesystem::path PrivateCopy(const std::filesystem::path& program,
                                         const std::filesystem::path& folder) {
    const std::filesystem::path copy = folder / ("program" + program.extension().string());
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

} // namespace vardel::test
