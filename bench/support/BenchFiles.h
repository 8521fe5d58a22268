// Inputs and small statistics shared by the benchmark programs.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vardel::bench {

// $TMPDIR, or /tmp.
std::string TempFolder();
// A generated NC program of `mib` MiB with CR LF line ends (scripts/gen_nc.py, seed 1), made on
// first use as vardel-bench-<mib>MiB.nc in the temporary folder and kept for later runs.
std::string GeneratedProgram(int mib);
// The text with every 100th line different: in turn a changed X or Y value, a line inserted,
// a line deleted (1 % of the lines, scattered).
std::string OnePercentDifferent(const std::string& text);
// GeneratedProgram(mib) made OnePercentDifferent, kept as vardel-bench-<mib>MiB-1pc.nc.
std::string OnePercentDifferentProgram(int mib);
// GeneratedProgram(mib) as a load hands it to the document (CR LF became LF), read once per size
// and kept for the rest of the process.
const std::string& LoadedProgramText(int mib);
// The file side of the editor's load: open, measure, read in text mode (CR LF to LF, Ctrl-Z
// ends) into a fresh buffer, close. Returns the bytes delivered.
std::size_t FileSideOfLoad(const std::string& path);
// The middle value (0 for none).
double Median(std::vector<double> values);

using Clock = std::chrono::steady_clock;
// Milliseconds from `since` to now.
inline double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}
// The median of `runs` timed calls of f, in milliseconds.
template <typename F> double MedianOf(int runs, F&& f) {
    std::vector<double> each;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        each.push_back(Ms(start));
    }
    return Median(std::move(each));
}

} // namespace vardel::bench
