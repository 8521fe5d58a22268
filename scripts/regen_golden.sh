#!/usr/bin/env bash
# Writes tests/toolpath/golden_summaries.txt anew from the interpreter as built: a summary of
# each program of the NC corpus and of docs/ (GoldenSummaryTest.cpp). Review `git diff` of it
# before committing: every changed line is a changed path.
# Usage: scripts/regen_golden.sh [build folder, default build]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target vardel_toolpath_tests -j6
VARDEL_REGENERATE_GOLDEN=1 "$build/bin/vardel_toolpath_tests" --gtest_filter='GoldenSummary.*' \
    --gtest_brief=1 >/dev/null
git -C "$root" diff --stat -- tests/toolpath/golden_summaries.txt
