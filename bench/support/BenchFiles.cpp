#include "BenchFiles.h"

#include "afx/CStdioFile.h"
#include "crt/FileBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

namespace vardel::bench {

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string GeneratedProgram(int mib) {
    const std::string path = TempFolder() + "/vardel-bench-" + std::to_string(mib) + "MiB.nc";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size > 0)
        return path;
    const std::string command = "python3 '" VARDEL_SOURCE_DIR "/scripts/gen_nc.py' --size-mib " +
                                std::to_string(mib) + " --seed 1 -o '" + path + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not generate %s\n", path.c_str());
    return path;
}

// Every 100th line differs: in turn a changed X or Y value, a line inserted, a line deleted.
std::string OnePercentDifferent(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 50);
    std::size_t pos = 0;
    for (std::size_t line = 0; pos < text.size(); ++line) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view l(text.data() + pos, end - pos);
        if (line % 100 == 50) {
            switch ((line / 100) % 3) {
            case 0: {
                std::string changed(l);
                const std::size_t axis = changed.find_first_of("XYZ");
                if (axis != std::string::npos)
                    changed.insert(axis + 1, "1");
                else
                    changed.insert(0, "G4 ");
                out += changed;
                break;
            }
            case 1:
                out += "G1 X0.5 Y0.5 (inserted)\r\n";
                out += l;
                break;
            default:
                break; // deleted
            }
        } else {
            out += l;
        }
        pos = end;
    }
    return out;
}

std::string OnePercentDifferentProgram(int mib) {
    const std::string path = TempFolder() + "/vardel-bench-" + std::to_string(mib) + "MiB-1pc.nc";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size > 0)
        return path;
    std::string text;
    {
        std::ifstream in(GeneratedProgram(mib), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        text = OnePercentDifferent(all.str());
    }
    const std::string part = path + ".part";
    std::ofstream(part, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    std::rename(part.c_str(), path.c_str());
    return path;
}

const std::string& LoadedProgramText(int mib) {
    static std::map<int, std::string> texts;
    auto it = texts.find(mib);
    if (it != texts.end())
        return it->second;
    std::ifstream in(GeneratedProgram(mib), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[out++] = text[i];
    text.resize(out);
    return texts.emplace(mib, std::move(text)).first->second;
}

std::size_t FileSideOfLoad(const std::string& path) {
    CStdioFile file(path.c_str(), 0);
    const auto size = static_cast<UINT>(file.GetLength());
    crt::FileBuffer buffer = crt::AllocateFileBuffer(size + 1ull);
    const UINT delivered = file.Read(buffer.data(), size);
    file.Close();
    benchmark::DoNotOptimize(buffer.data());
    return delivered;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace vardel::bench
