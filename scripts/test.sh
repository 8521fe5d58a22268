#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test (unit, in-process program tests under Qt's
# offscreen platform, and the end-to-end run in Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --workflow --preset default
