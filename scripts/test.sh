#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test (unit, in-process program tests under Qt's
# offscreen platform, and the end-to-end run in Xvfb); then builds everything again with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/), runs the whole suite
# there, and runs each fuzz target a fixed, short number of times.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --workflow --preset default
cmake --workflow --preset sanitize
