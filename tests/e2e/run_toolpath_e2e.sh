#!/usr/bin/env bash
# End-to-end: the toolpath pane of the built program in a real X server. Opens a 10 mm square
# through File>Open, shows the pane with Ctrl+T (keys through XTEST) and finds the square's
# coloured lines in the right part of the window, where nothing coloured was before; then a
# click on the square's right side selects its line ("G1 Y10."), which Edit>Cut and Ctrl+S take
# out of the file on disk. Between the two, the window is resized through the X server (moved to
# the screen's corner first, so that all of it stays on the screen): the pane keeps its width at
# the right edge, the editor takes the rest, and the square is drawn as large, further right.
# Then a lathe program opened the same way shows in the lathe view, and keys 1 and 5 given to
# the pane switch to the top view and back. Esc and Enter in the pane leave the program running
# (the main window is a dialog). Last,
# a program whose own loop runs for seconds: typed text reaches the file while the pane's
# progress bar still shows the run going on.
# Usage: run_toolpath_e2e.sh <folder of the built Vardel> [folder for screenshots]
set -euo pipefail
bin="$1"
out="${2:-$(mktemp -d)}/toolpath"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="toolpath"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

start_session none
# A program the guessed machine (a Fanuc-style mill) finds no problem in: its lengths have their
# decimal points, the spindle runs; no problems list takes the plot's room.
printf 'G90 G17 G21\nT1 M6\nS1000 M3\nG0 X0. Y0. Z5.\nG1 Z-1. F100.\nG1 X10.\nG1 Y10.\nG1 X0.\nG1 Y0.\nG0 Z5.\nM30\n' \
    >"$work/square.nc"

start_vardel "$bin/Vardel"
step "open the square"
open_through_menu "$main" "$work/square.nc"
sleep 0.5

read -r width height < <(xdotool getwindowgeometry "$main" | awk '/Geometry/ {sub("x", " ", $2); print $2}')
# Pixels in the colour of tool 1's feed moves (green with some blue: RGB 0,150,60, or faded
# towards white after the caret; the Y axis is green without blue) in the right 35 % of the
# window, below the menu bar and the pane's legend, above the status strip: "x y" a line.
coloured() {
    import -window "$main" "$1"
    local x0=$((width * 65 / 100))
    convert "$1" -crop "$((width - x0))x$((height - 70 - 40))+$x0+70" +repage txt:- |
        awk -v x0="$x0" -F'[,:() ]+' 'NR > 1 {
            r = $3; g = $4; b = $5
            if (b >= r + 15 && g >= b + 20) print $1 + x0, $2 + 70 }'
}
before=$(coloured "$out/before.png" | wc -l)
[ "$before" -lt 20 ] || fail "coloured pixels at the right before the pane was shown ($before)"

step "Ctrl+T shows the pane with the path"
xdotool mousemove --window "$main" 100 200 click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+t
sleep 1.5
coloured "$out/pane.png" >"$work/square.txt"
inked=$(wc -l <"$work/square.txt")
[ "$inked" -gt 200 ] || fail "the pane does not show the square ($inked coloured pixels)"
read -r minx maxx miny maxy < <(awk 'NR == 1 {a = $1; b = $1; c = $2; d = $2}
    {if ($1 < a) a = $1; if ($1 > b) b = $1; if ($2 < c) c = $2; if ($2 > d) d = $2}
    END {print a, b, c, d}' "$work/square.txt")
side=$((maxx - minx))
tall=$((maxy - miny))
[ "$side" -gt 50 ] && [ $((side - tall)) -le 3 ] && [ $((tall - side)) -le 3 ] ||
    fail "the path is not a square: ${side}x${tall} at $minx,$miny"

step "the window resized through the X server lays the pane out over it"
oldwidth=$width oldminx=$minx
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 1000 700
sleep 1
read -r width height < <(xdotool getwindowgeometry "$main" | awk '/Geometry/ {sub("x", " ", $2); print $2}')
[ "$width" = 1000 ] && [ "$height" = 700 ] || fail "the window is ${width}x${height}, not 1000x700"
coloured "$out/resized.png" >"$work/square.txt"
read -r minx maxx miny maxy < <(awk 'NR == 1 {a = $1; b = $1; c = $2; d = $2}
    {if ($1 < a) a = $1; if ($1 > b) b = $1; if ($2 < c) c = $2; if ($2 > d) d = $2}
    END {print a, b, c, d}' "$work/square.txt")
shift=$((minx - oldminx - (width - oldwidth)))
[ $((maxx - minx)) = "$side" ] && [ $((maxy - miny)) = "$tall" ] && [ "$shift" -ge -2 ] &&
    [ "$shift" -le 2 ] ||
    fail "after the resize the square is $((maxx - minx))x$((maxy - miny)) at x $minx (was ${side}x${tall} at $oldminx)"
# The pane's status strip (RGB 236,236,236) runs along the bottom of the resized window.
strip=$(convert "$out/resized.png" -format '%[pixel:p{'"$((width - 4)),$((height - 3))"'}]' info:)
case "$strip" in
*236,236,236*) ;;
*) fail "no status strip at the bottom of the resized window: $strip" ;;
esac

step "a click on the right side selects its line"
xdotool mousemove --window "$main" "$maxx" $(((miny + maxy) / 2)) click 1
sleep 0.5
import -window "$main" "$out/clicked.png"
xdotool key --clearmodifiers alt+e
sleep 0.5
xdotool key t
sleep 0.5
xdotool key --clearmodifiers ctrl+s
sleep 1
expected=$(printf 'G90 G17 G21\r\nT1 M6\r\nS1000 M3\r\nG0 X0. Y0. Z5.\r\nG1 Z-1. F100.\r\nG1 X10.\r\nG1 X0.\r\nG1 Y0.\r\nG0 Z5.\r\nM30\r\n')
[ "$(cat "$work/square.nc")" = "$expected" ] ||
    fail "the clicked move's line was not the one selected: $(od -c "$work/square.nc" | head -5)"

# The extent of tool 1's lines: "width height".
extent() {
    coloured "$1" | awk 'NR == 1 {a = $1; b = $1; c = $2; d = $2}
        {if ($1 < a) a = $1; if ($1 > b) b = $1; if ($2 < c) c = $2; if ($2 > d) d = $2}
        END {print b - a, d - c}'
}
step "a lathe program opens in the lathe view: Z to the right, X up"
cp "$(dirname "$0")/../../docs/lathe_demo.nc" "$work/shaft.nc"
open_through_menu "$main" "$work/shaft.nc"
sleep 1.5
read -r wide tall < <(extent "$out/lathe.png")
[ "$tall" -gt 20 ] && [ "$wide" -gt $((2 * tall)) ] ||
    fail "the shaft is not drawn in the lathe view: its passes span ${wide}x${tall}"
step "key 1 in the pane shows it from the top (one line), key 5 the lathe view again"
xdotool mousemove --window "$main" $((width - 20)) $((height / 2)) click 1
sleep 0.3
xdotool key 1
sleep 0.7
read -r wide top < <(extent "$out/lathe-top.png")
[ "$top" -le 3 ] && [ "$wide" -gt 50 ] || fail "from the top the shaft spans ${wide}x${top}"
xdotool key 5
sleep 0.7
read -r wide again < <(extent "$out/lathe-again.png")
[ "$again" = "$tall" ] || fail "key 5 did not bring the lathe view back (${wide}x${again})"
step "Esc and Enter in the pane leave the program running"
xdotool mousemove --window "$main" "$maxx" $((maxy + 30)) click 1
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key Return
sleep 0.5
xdotool getwindowname "$main" >/dev/null 2>&1 || fail "Esc or Enter in the pane ended the program"

step "a long loop runs in the pane while typing goes on"
printf '#1=0\r\nWHILE [#1 LT 20000000] DO1\r\n#1=#1+1\r\nEND1\r\nG0 X0 Y0 Z5\r\nM30\r\n' >"$work/loop.nc"
open_through_menu "$main" "$work/loop.nc"
sleep 0.5
xdotool mousemove --window "$main" 60 80 click 1
sleep 0.2
xdotool key --clearmodifiers ctrl+Home
xdotool type --delay 20 "(TYPED)"
xdotool key --clearmodifiers ctrl+s
sleep 0.8
head -c 7 "$work/loop.nc" | grep -q '^(TYPED)' ||
    fail "the typing did not reach the file: $(head -c 40 "$work/loop.nc" | od -c | head -3)"
# The progress bar's green (RGB 60,160,60) at the top of the pane: the run still goes on.
import -window "$main" "$out/loop.png"
x0=$((width * 65 / 100))
green=$(convert "$out/loop.png" -crop "$((width - x0))x60+$x0+0" +repage txt:- |
    grep -c '(60,160,60' || true)
[ "$green" -gt 20 ] || fail "no progress bar while the loop runs ($green green pixels)"
step "pass"
