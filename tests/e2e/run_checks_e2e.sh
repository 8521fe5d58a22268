#!/usr/bin/env bash
# End-to-end: the program checks in a real X server. A new user starts the program, types a
# program whose first cut (line 4, "G1 X40.") has no feed and no spindle, and whose line 5
# writes Y40 without a decimal point, and saves it (Ctrl+S, the Save As dialog). Ctrl+T shows
# the pane: under the guessed Fanuc-style mill, which needs the point, the editor's margin marks
# lines 4 and 5 and the problems list shows under the plot. The pane's menu (right button), its
# 机床 submenu (M) and the Haas mill (3), whose numbers need no point, leave line 4's marker
# alone. A click on the list's first problem puts the selection on line 4 (Edit>Cut and Ctrl+S
# take that line out of the file on disk) and the pane highlights its move: a horizontal line.
# Usage: run_checks_e2e.sh <folder of the built Vardel> [folder for screenshots]
set -euo pipefail
bin="$1"
out="${2:-$(mktemp -d)}/checks"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="checks"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT
# The built-in profiles only: none of the user's.
export XDG_CONFIG_HOME="$work/config"

start_session none
start_vardel "$bin/Vardel"
read -r width height < <(xdotool getwindowgeometry "$main" | awk '/Geometry/ {sub("x", " ", $2); print $2}')
x0=$((width * 65 / 100)) # the pane's side of the window

step "start, type a program with problems and save it"
xdotool mousemove --window "$main" 100 200 click 1
sleep 0.3
lines=("G90 G21 G17" "T1 M6" "G0 X0. Y0. Z-1." "G1 X40." "G1 Y40 F100." "G0 Z5." "M30")
for line in "${lines[@]}"; do
    xdotool type --delay 15 "$line"
    xdotool key Return
done
xdotool key --clearmodifiers ctrl+s
dialog=$(wait_window "另存为") || fail "Ctrl+S on the typed program showed no Save As dialog"
sleep 0.5
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/part.nc"
xdotool key Return
wait_for test -s "$work/part.nc" || fail "the Save As dialog wrote no file"
sleep 0.5
xdotool mousemove --window "$main" 100 200 click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+t
sleep 1.5

# The editor's margin markers of warnings (the arrow's fill, RGB 240,150,0) at the window's
# left: the first and last row of each band of marked rows, "top bottom" a line.
markers() {
    import -window "$main" "$1"
    convert "$1" -crop "120x$((height - 40))+0+0" +repage txt:- |
        awk -F'[,:() ]+' 'NR > 1 && $3 == 240 && $4 == 150 && $5 == 0 { print $2 }' | sort -n -u |
        awk 'NR == 1 {top = $1} NR > 1 && $1 > last + 2 {print top, last; top = $1}
             {last = $1} END {if (NR) print top, last}'
}
markers "$out/guessed.png" >"$work/guessed.txt"
[ "$(wc -l <"$work/guessed.txt")" = 2 ] ||
    fail "under the guessed mill the margin does not mark two lines: $(tr '\n' ';' <"$work/guessed.txt")"

step "the pane's menu, 机床, the Haas mill"
xdotool mousemove --window "$main" $((width * 85 / 100)) $((height / 3)) click 3
sleep 0.7
keys m
import -window root "$out/submenu.png"
keys 3
sleep 1
markers "$out/haas.png" >"$work/haas.txt"
[ "$(wc -l <"$work/haas.txt")" = 1 ] && [ "$(head -n1 "$work/haas.txt")" = "$(head -n1 "$work/guessed.txt")" ] ||
    fail "under the Haas mill the margin does not mark line 4 alone: $(tr '\n' ';' <"$work/haas.txt") (was $(tr '\n' ';' <"$work/guessed.txt"))"

# The problems strip: the rows of the pane's side whose most pixels are the strip's background
# (RGB 255,250,230) or its current row's (255,225,150); its first row is the header.
top=$(convert "$out/haas.png" -crop "$((width - x0))x$((height))+$x0+0" +repage txt:- |
    awk -F'[,:() ]+' -v w=$((width - x0)) 'NR > 1 && $3 == 255 && ($4 == 250 && $5 == 230 || $4 == 225 && $5 == 150) {
        n[$2]++ } END {for (y in n) if (n[y] > w / 2) print y}' | sort -n | head -n1)
[ -n "$top" ] || fail "no problems list in the pane"
# The severity's colour of a warning (RGB 240,150,0) at the left of a problem's row (the pane
# begins left of x0: the right half of the window).
flagged=$(convert "$out/haas.png" -crop "$((width / 2))x$((height - top))+$((width / 2))+$top" +repage txt:- |
    grep -c '(240,150,0' || true)
[ "$flagged" -gt 10 ] || fail "the problems list shows no warning ($flagged pixels of its colour)"

# The pane's highlight of the caret line's moves (RGB 255,140,0) in the plot: "width height".
highlight() {
    import -window "$main" "$1"
    convert "$1" -crop "$((width - x0))x$((top - 20 - 70))+$x0+70" +repage txt:- |
        awk -F'[,:() ]+' 'NR > 1 && $3 == 255 && $4 == 140 && $5 == 0 { print $1, $2 }' |
        awk 'NR == 1 {a = $1; b = $1; c = $2; d = $2}
             {if ($1 < a) a = $1; if ($1 > b) b = $1; if ($2 < c) c = $2; if ($2 > d) d = $2}
             END {if (NR) print b - a, d - c; else print 0, 0}'
}
read -r wide tall < <(highlight "$out/before-click.png")
[ "$wide" -le 3 ] || fail "a move is highlighted before a problem was clicked (${wide}x${tall})"

step "a click on the first problem goes to line 4 and its move"
# The header row, the first kind's row, then its first problem.
xdotool mousemove --window "$main" $((x0 + 60)) $((top + 16 + 16 + 8)) click 1
sleep 0.7
read -r wide tall < <(highlight "$out/clicked.png")
[ "$wide" -gt 30 ] && [ "$tall" -le 3 ] ||
    fail "the clicked problem's move (G1 X40.) is not highlighted as a horizontal line (${wide}x${tall})"
xdotool key --clearmodifiers alt+e
sleep 0.5
xdotool key t
sleep 0.5
xdotool key --clearmodifiers ctrl+s
sleep 1
expected=$(printf 'G90 G21 G17\r\nT1 M6\r\nG0 X0. Y0. Z-1.\r\nG1 Y40 F100.\r\nG0 Z5.\r\nM30\r\n')
[ "$(cat "$work/part.nc")" = "$expected" ] ||
    fail "the clicked problem's line was not the one selected: $(od -c "$work/part.nc" | head -5)"
kill -0 "$app" 2>/dev/null || fail "Vardel ended"
step "passed"
