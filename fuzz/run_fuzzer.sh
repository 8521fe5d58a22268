#!/usr/bin/env bash
# Runs a fuzz target from its seeds without touching them: new inputs go to a fresh work
# folder, and a failing input is kept there as crash-*, leak-*, timeout-* or oom-*.
# Usage: run_fuzzer.sh <fuzzer> <seed folder> <work folder> [libFuzzer flags...]
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work/corpus"
exec "$fuzzer" -artifact_prefix="$work/" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
    "$@" "$work/corpus" "$seeds"
