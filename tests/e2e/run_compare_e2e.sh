#!/usr/bin/env bash
# End-to-end: comparing two programs with keys sent through the X server. A program is opened
# through File>Open and typed into; File>Compare chooses a second one, whose block numbers all
# differ and one of whose moves differs by 0.5 mm; F8 goes to that difference, Alt+Left copies
# its block into the open program, Ctrl+S saves, and the file holds the other program's line.
# Ctrl+Z takes the copy back as one step, and the saved file is the typed one again. The moves
# that differ only in their block numbers or within 0.001 mm are never a difference, so F8 from
# the top lands on the one that is.
# Usage: run_compare_e2e.sh <folder of the built Vardel> [folder for screenshots]
set -euo pipefail
bin="$1"
out="${2:-$(mktemp -d)}/compare"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="compare"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

# Both programs: 40 moves; the other's block numbers run from 500, one X is 0.0004 off (equal
# within the tolerance), and move 25's X is 0.5 mm further.
for i in $(seq 1 40); do printf 'N%d G1 X%d.000 Y%d\n' "$((i * 10))" "$i" "$i"; done >"$work/left.nc"
for i in $(seq 1 40); do
    x="$i.000"
    [ "$i" = 12 ] && x="$i.0004"
    [ "$i" = 25 ] && x="$i.5"
    printf 'N%d G01 X%s Y%d\n' "$((500 + i))" "$x" "$i"
done >"$work/right.nc"
# Typed in as the first line: a line the other program lacks.
expected_typed=$( { echo "G90"; cat "$work/left.nc"; } )

saved() { tr -d '\r' <"$work/left.nc"; }
wait_saved() {
    for _ in $(seq 50); do
        [ "$(saved)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

step "start, open a program, type a line"
start_session none
start_vardel "$bin/Vardel"
open_through_menu "$main" "$work/left.nc"
sleep 0.5
xdotool type --delay 30 "G90"
keys Return
keys ctrl+s
wait_saved "$expected_typed" || fail "the typed line was not saved: $(saved | head -n 3)"

step "File>Compare with the second program"
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key c
dialog=$(wait_window 打开) || fail "File>Compare showed no Open dialog"
sleep 0.3
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 10 "$work/right.nc"
xdotool key Return
for _ in $(seq 50); do
    window_named 打开 >/dev/null || break
    sleep 0.1
done
sleep 1
# Wide enough for both sides and the bar.
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 1100 640
sleep 0.5
sleep 1
import -window "$main" "$out/compare-view.png"

step "F8 goes to the difference, Alt+Left copies its block across, Ctrl+S saves"
keys ctrl+Home
keys F8
import -window "$main" "$out/at-difference.png"
keys alt+Left
import -window "$main" "$out/after-copy.png"
keys ctrl+s
expected_copied=$(printf '%s\n' "$expected_typed" | sed 's/^N250 G1 X25.000 Y25$/N525 G01 X25.5 Y25/')
# The typed G90 is the other difference: at the top, F8 from the top passed it.
wait_saved "$expected_copied" || fail "after F8 and Alt+Left the file is: $(saved | sed -n '24,28p')"

step "Ctrl+Z takes the copy back in one step"
keys ctrl+z
keys ctrl+s
wait_saved "$expected_typed" || fail "after Ctrl+Z the file is: $(saved | sed -n '24,28p')"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "e2e compare: passed"
