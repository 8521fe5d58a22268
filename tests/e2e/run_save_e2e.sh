#!/usr/bin/env bash
# End-to-end: Ctrl+S of a large program shows the wait cursor while the save runs, as the user
# sees the pointer on the X server (XFIXES). The program is opened by keys, a key is typed and
# Ctrl+S pressed; the pointer must show another image and then its own again, and the bytes on
# disk must be the edited text.
# The pointer never moves over the window: the wait cursor must show all the same.
# Usage: run_save_e2e.sh <folder of the built Vardel> <cursor probe> [folder for screenshots]
set -euo pipefail
bin="$1"
probe="$2"
out="${3:-$(mktemp -d)}/save"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="save"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

start_session none
python3 "$(dirname "$0")/../../scripts/gen_nc.py" --size-mib 64 --seed 7 -o "$work/big.nc"
size_before=$(stat -c %s "$work/big.nc")

step "open a 64 MiB program by keys with the pointer resting where the editor appears, type a key"
# A user of the keyboard: the pointer is where it was before the window came, and never moves.
xdotool mousemove --sync 640 420
start_vardel "$bin/Vardel"
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$X" -lt 600 ] && [ "$Y" -lt 380 ] && [ $((X + WIDTH)) -gt 680 ] && [ $((Y + HEIGHT)) -gt 460 ] ||
    fail "the window ($X,$Y ${WIDTH}x$HEIGHT) is not under the pointer"
open_through_menu "$main" "$work/big.nc"
# The caption does not change: the load is over when the program stops using the processor.
cpu() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
settled() {
    local a
    a=$(cpu)
    sleep 0.5
    [ "$a" = "$(cpu)" ]
}
wait_for settled || fail "the program did not settle after the load"
xdotool type --delay 30 "x"
wait_for settled || fail "the program did not settle after the key"

step "Ctrl+S: the wait cursor shows while the save runs"
"$probe" 20 >"$work/cursor.log" &
probe_pid=$!
sleep 0.5
xdotool key --clearmodifiers ctrl+s
saved() { [ "$(stat -c %s "$work/big.nc")" != "$size_before" ]; }
for _ in $(seq 150); do saved && break; sleep 0.1; done
saved || fail "the file was not saved"
sleep 1
kill "$probe_pid" 2>/dev/null || true
wait "$probe_pid" 2>/dev/null || true
cp "$work/cursor.log" "$out/cursor.log"
# The first line is the pointer before Ctrl+S; another image after it is the wait cursor, which
# a save that freezes the window without a sign never shows; the last is the pointer back.
before=$(head -n1 "$work/cursor.log" | cut -d' ' -f2)
awk -v b="$before" '$2 != b { found = 1 } END { exit !found }' "$work/cursor.log" ||
    fail "the pointer never changed during the save (log: $out/cursor.log)"
[ "$(tail -n1 "$work/cursor.log" | cut -d' ' -f2)" = "$before" ] ||
    fail "the pointer did not come back after the save (log: $out/cursor.log)"
[ "$(head -c 1 "$work/big.nc")" = "x" ] || fail "the typed key is not the file's first byte"
kill -0 "$app" 2>/dev/null || fail "the program ended"
expect_no_sanitizer_reports "$work/vardel.log"
echo "e2e save: 1 passed, 0 failed"
