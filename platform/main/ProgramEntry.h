// The platform's entry point: sets up the desktop connection, records the instance, the
// command line and the show command, registers the executable's resources, then runs the
// class library's AfxWinMain. Returns the process exit code.
#pragma once

#include <cstddef>
#include <span>

namespace vardel {
int RunProgram(int argc, char** argv, std::span<const std::byte> executableResources);
// The executable's embedded resources (empty when it has none).
std::span<const std::byte> ExecutableResources();
} // namespace vardel
