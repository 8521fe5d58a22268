// Inputs and small statistics shared by the benchmark programs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vardel::bench {

// $TMPDIR, or /tmp.
std::string TempFolder();
// A generated NC program of `mib` MiB with CR LF line ends (scripts/gen_nc.py, seed 1), made on
// first use as vardel-bench-<mib>MiB.nc in the temporary folder and kept for later runs.
std::string GeneratedProgram(int mib);
// The file side of the editor's load: open, measure, read in text mode (CR LF to LF, Ctrl-Z
// ends) into a fresh buffer, close. Returns the bytes delivered.
std::size_t FileSideOfLoad(const std::string& path);
// The middle value (0 for none).
double Median(std::vector<double> values);

} // namespace vardel::bench
