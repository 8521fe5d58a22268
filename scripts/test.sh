#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test (unit, in-process program tests under Qt's
# offscreen platform, and the end-to-end run in Xvfb); then builds everything again with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/, without the
# benchmarks, which only the default build compiles), and runs the whole suite there together
# with each fuzz target a fixed, short number of times.
#
# Tests run side by side, one per core: each is a process of its own with its own temporary
# folders. The runs in X servers (the end-to-end and install checks) run alone; the fuzz runs,
# the longest, start first beside the sanitized suite. Each phase's time goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

phase() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "test.sh: $name took $((SECONDS - start)) s" >&2
}

phase setup ./scripts/setup.sh
phase "default build and suite" cmake --workflow --preset default
phase "sanitized build, suite and short fuzz runs" cmake --workflow --preset sanitize
echo "test.sh: all took $SECONDS s" >&2
