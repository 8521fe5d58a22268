#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere, checks what it holds
# and runs the installed program from there in Xvfb.
# Usage: relocated_prefix_test.sh <build folder> <has component 0|1> <screenshot folder>
set -euo pipefail
build="$1" has_component="$2" shots="$3"
work=$(mktemp -d)
trap 'end_session "${app:-}" "${xvfb:-}"' EXIT
source "$(dirname "$0")/installed.sh"

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || {
    cat "$work/install.log" >&2
    fail "cmake --install failed"
}
mkdir -p "$work/moved"
mv "$work/first" "$work/moved/prefix"
prefix="$work/moved/prefix"

check_tree "$prefix" "$has_component"
check_icons "$prefix"
run_installed "$prefix" "$has_component" "$shots"
echo "install test: relocated prefix passed"
