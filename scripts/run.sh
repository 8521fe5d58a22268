#!/usr/bin/env bash
# Sets up the machine, builds, and starts Vardel.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default
cmake --build --preset default
exec ./build/bin/Vardel "$@"
