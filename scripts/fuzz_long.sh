#!/usr/bin/env bash
# Runs the fuzz targets long, one after the other at the lowest priority, each until it has made
# FUZZ_RUNS executions (10 million) or run FUZZ_SECONDS (30 minutes), whichever comes first.
# Needs the sanitize build (cmake --preset sanitize && cmake --build --preset sanitize).
#
# Usage: scripts/fuzz_long.sh [Name...]     (default: every target built)
# FUZZ_TIMEOUT (seconds, default 25) is the wall-clock limit of one input; a run at the lowest
# priority on a busy machine may need more.
# FUZZ_MAX_LEN caps the input length of the targets other than the text readers (libFuzzer's
# default: the longest seed, at least 4 KiB); shorter inputs run faster.
# Each target keeps its corpus in build-sanitize/fuzz-long/<Name>/corpus, so a second run goes
# on from the first; a failing input lands beside it as crash-*, leak-*, timeout-* or oom-*, and
# the last lines of each run are collected in build-sanitize/fuzz-long/summary.txt.
# The text readers also take the NC programs of ../shared/nc-corpus as seeds when that folder
# is there (read in place); VARDEL_NC_CORPUS names another folder.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${FUZZ_BIN:-$root/build-sanitize/bin}
out=${FUZZ_OUT:-$root/build-sanitize/fuzz-long}
runs=${FUZZ_RUNS:-10000000}
seconds=${FUZZ_SECONDS:-1800}
nc_corpus=${VARDEL_NC_CORPUS:-$root/../shared/nc-corpus}

if (($# == 0)); then
    set -- $(cd "$bin" && ls *Fuzzer 2>/dev/null | sed 's/Fuzzer$//')
fi
if (($# == 0)); then
    echo "no fuzz targets in $bin: build the sanitize preset first" >&2
    exit 2
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/sanitizer-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$out"
status=0
for name in "$@"; do
    work=$out/$name
    mkdir -p "$work/corpus"
    seeds=("$root/fuzz/corpus/$name")
    limits=()
    [[ -n ${FUZZ_MAX_LEN:-} ]] && limits=(-max_len="$FUZZ_MAX_LEN")
    if [[ $name == TextReader || $name == TextWriter ]]; then
        limits=(-max_len=4096) # many stream blocks; longer inputs only slow the run
        [[ -d $nc_corpus ]] && seeds+=("$nc_corpus")
    fi
    log=$work/log-$(date +%Y%m%d-%H%M%S).txt
    echo "== $name: up to $runs runs or $seconds s, $log" | tee -a "$out/summary.txt"
    nice -n 19 "$bin/${name}Fuzzer" -runs="$runs" -max_total_time="$seconds" \
        -artifact_prefix="$work/" -timeout="${FUZZ_TIMEOUT:-25}" -rss_limit_mb=2560 -print_final_stats=1 \
        "${limits[@]}" "$work/corpus" "${seeds[@]}" >"$log" 2>&1
    rc=$?
    grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added)|ERROR|SUMMARY|check failed' \
        "$log" | tee -a "$out/summary.txt"
    echo "   exit $rc" | tee -a "$out/summary.txt"
    ((rc == 0)) || status=1
done
exit $status
