#!/usr/bin/env bash
# Makes the README's picture of the toolpath pane: the built program in Xvfb at 1200x800 with
# docs/toolpath_demo.nc open (a plate: pocket, contour with arcs, drilling cycles, three tools),
# the pane shown by Ctrl+T and the caret on a contour arc. The window is moved to the screen's
# corner before it is resized: xdotool resizes from the top-left corner, and the window's first
# place (centred for its first size) would leave most of 1200x800 off the 1280x800 screen, where
# a capture gets nothing.
# Another program: PROGRAM=docs/lathe_demo.nc VIEW_KEY= CARET_LINE=23 (an empty VIEW_KEY keeps the
# view the program opens in: a lathe's for a lathe program).
# Usage: toolpath_screenshot.sh <folder of the built Vardel> [output png]
set -euo pipefail
bin="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
png="${2:-$root/docs/toolpath.png}"
work=$(mktemp -d)
source "$root/tests/e2e/x_session.sh"
app="" xvfb=""
trap 'end_session "$app" "$xvfb"' EXIT
fail() { echo "toolpath screenshot: FAIL: $*" >&2; exit 1; }

start_display
program="${PROGRAM:-$root/docs/toolpath_demo.nc}"
cp "$program" "$work/plate.nc"
"$bin/Vardel" >"$work/vardel.log" 2>&1 &
app=$!
main=$(wait_window Vardel) || fail "the main window did not appear"
sleep 0.5
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 1200 800
sleep 0.5
open_through_menu "$main" "$work/plate.nc"
sleep 0.5
xdotool mousemove --window "$main" 200 300 click 1
sleep 0.2
xdotool key --clearmodifiers ctrl+t
sleep 2
# The splitter dragged to the left, so that the plot gets the larger half.
read -r split < <(xdotool getwindowgeometry "$main" | awk '/Geometry/ {split($2, a, "x"); print int(a[1] * 3 / 5) - 1}')
xdotool mousemove --window "$main" "$split" 400 mousedown 1
for x in 660 600 540 "${SPLIT_AT:-520}"; do
    xdotool mousemove --window "$main" "$x" 400
    sleep 0.1
done
xdotool mouseup 1
sleep 0.5
# The pane's view (key 1-4, from the pane: a click where no move is gives it the focus).
xdotool mousemove --window "$main" 1150 120 click 1
sleep 0.3
view="${VIEW_KEY-4}"
[ -z "$view" ] || xdotool key "$view"
sleep 0.5
# The caret on the contour's first corner arc (its line highlighted in the pane).
xdotool key --clearmodifiers ctrl+g
sleep 0.5
xdotool type --delay 20 "${CARET_LINE:-31}"
xdotool key Return
sleep 1
xdotool mousemove 1199 799
sleep 0.3
import -window "$main" "$png"
echo "toolpath screenshot: $(identify -format '%wx%h' "$png") in $png"
