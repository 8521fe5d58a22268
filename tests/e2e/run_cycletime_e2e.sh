#!/usr/bin/env bash
# End-to-end: the cycle time and the tool table of the built program in a real X server. Opens
# a real program of several tools (from the corpus, copied; skipped without it) through File>Open, shows the pane with Ctrl+T, drags the
# splitter left (the mouse through XTEST) until the pane is wide enough for its time column,
# and finds each tool's colour in that column, right of the plot; then hovering a move changes
# the status strip (its time and line), and moving away gives back the view's text.
# Usage: run_cycletime_e2e.sh <folder of the built Vardel> [folder for screenshots] [README image]
set -euo pipefail
bin="$1"
out="${2:-$(mktemp -d)}/cycletime"
readme="${3:-}"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="cycletime"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

start_session none
corpus="${VARDEL_NC_CORPUS:-/work/shared/nc-corpus}"
program="$corpus/linuxcnc/LinuxCNC__linuxcnc/nc_files/mmount.ngc"
[ -f "$program" ] || { echo "e2e cycletime: no corpus at $corpus, skipped"; exit 77; }
cp "$program" "$work/part.ngc"
start_vardel "$bin/Vardel"
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 1200 760
sleep 0.5
step "open a program of several tools"
open_through_menu "$main" "$work/part.ngc"
sleep 0.5
step "Ctrl+T shows the pane"
xdotool mousemove --window "$main" 100 200 click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+t
sleep 1.5
read -r width height < <(xdotool getwindowgeometry "$main" | awk '/Geometry/ {sub("x", " ", $2); print $2}')
import -window "$main" "$out/pane.png"
# The pane's status strip (RGB 236,236,236) near the bottom (the problems list's header may lie
# below it): its left end is the pane's.
left=""
for dy in 3 6 9 12 15 18 21 24 27 30 33 36; do
    left=$(convert "$out/pane.png" -crop "${width}x1+0+$((height - dy))" +repage txt:- |
        awk -F'[,:() ]+' 'NR > 1 && $3 == 236 && $4 == 236 && $5 == 236 && !x {x = $1 + 1} END {if (x) print x - 1}')
    [ -n "$left" ] && break
done
strip_y=$((height - dy)) # a row of the status strip
[ -n "$left" ] || fail "no status strip at the bottom of the window"
step "the splitter dragged left widens the pane (it was at $left)"
y=$((height / 2))
xdotool mousemove --window "$main" $((left - 3)) "$y"
sleep 0.2
xdotool mousedown 1
for dx in 60 120 180 240 300 360 420; do
    xdotool mousemove --window "$main" $((left - 3 - dx)) "$y"
    sleep 0.05
done
xdotool mouseup 1
sleep 1
import -window "$main" "$out/wide.png"
[ -n "$readme" ] && cp "$out/wide.png" "$readme"
# Pixels of a tool's colour (RGB) in the table's column, at its swatches (230 pixels from the
# right edge, 8 to 26 in).
in_column() {
    convert "$out/wide.png" -crop "20x$((height - 80))+$((width - 230 + 7))+40" +repage txt:- |
        grep -c "($1,$2,$3" || true
}
for colour in "0 150 60" "200 30 30" "140 60 200"; do
    read -r r g b <<<"$colour"
    n=$(in_column "$r" "$g" "$b")
    [ "$n" -gt 3 ] || fail "no swatch of colour $colour in the tool table ($n pixels)"
done

step "hovering a move shows its time in the status strip"
strip() {
    import -window "$main" "$1"
    convert "$1" -crop "$((width - left + 420))x12+$((left - 420))+$((strip_y - 13))" +repage \
        -format '%#' info:
}
away=$(strip "$out/away.png")
# A pixel of tool 5's outline (RGB 180,110,0, or faded towards white): a move to hover.
read -r hx hy < <(convert "$out/wide.png" -crop "$((width - 230 - left + 420))x$((height - 120))+$((left - 420))+40" +repage txt:- |
    awk -F'[,:() ]+' -v x0=$((left - 420)) 'NR > 1 && $3 >= $4 + 40 && $4 >= $5 + 40 && !f {f = 1; print $1 + x0, $2 + 40}
        END {if (!f) print "none none"}')
[ "$hx" != none ] || fail "no move of tool 5 drawn in the plot"
xdotool mousemove --window "$main" "$hx" "$hy"
sleep 0.7
over=$(strip "$out/hover.png")
[ "$over" != "$away" ] || fail "hovering the move at $hx,$hy changed nothing in the status strip"
xdotool mousemove --window "$main" $((left - 420 + 12)) 60 # an empty corner of the plot
sleep 0.5
back=$(strip "$out/back.png")
[ "$back" = "$away" ] || fail "the status strip did not come back after the hover"
step "done"
