#!/usr/bin/env bash
# End-to-end: go to line and find with keys sent through the X server, in component mode.
# A program is opened through File>Open; Ctrl+G, a line number typed over the one offered,
# Enter, and typed text lands at that line's start; Ctrl+F, a word, Enter, Esc, and typed text
# replaces the match. Ctrl+S saves, and the file says where the typing went.
# Runs in a bare Xvfb, or under a window manager.
# Usage: run_find_e2e.sh <folder of the built Vardel> <none|openbox> [folder for screenshots]
set -euo pipefail
bin="$1"
wm="$2"
out="${3:-$(mktemp -d)}/find-$wm"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="find ($wm)"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# In a bare X server nothing gives a new window the keyboard: the user would click it.
focus_new() { [ "$wm" = none ] && xdotool windowfocus --sync "$1" 2>/dev/null || true; }

start_session "$wm"

# 120 lines, one M30 on line 90.
for i in $(seq 1 120); do
    if [ "$i" = 90 ]; then printf 'N%d M30\r\n' "$i"; else printf 'N%d G01 X%d\r\n' "$i" "$i"; fi
done >"$work/find.nc"

step "start in component mode and open the program"
start_vardel "$bin/Vardel"
open_through_menu "$main" "$work/find.nc"
sleep 0.5
xdotool mousemove --window "$main" 300 200 click 1
sleep 0.3

step "Ctrl+G, 60, Enter, then typing lands at the start of line 60"
keys ctrl+g
goto=$(wait_window "转到行") || fail "Ctrl+G showed no go-to-line dialog"
focus_new "$goto"
import -window "$goto" "$out/goto.png"
xdotool type --delay 30 "60"
keys Return
wait_for gone "转到行" || fail "Enter did not close the go-to-line dialog"
xdotool type --delay 30 "Q"
sleep 0.3

step "Ctrl+F, M30, Enter, Esc, then typing replaces the match"
keys ctrl+f
find=$(wait_window "查找") || fail "Ctrl+F showed no find dialog"
focus_new "$find"
xdotool type --delay 30 "M30"
keys Return
import -window "$find" "$out/find.png"
keys Escape
wait_for gone "查找" || fail "Esc did not hide the find dialog"
xdotool type --delay 30 "M02"
sleep 0.3
import -window "$main" "$out/after-find.png"

step "Ctrl+S, and the file tells where the typing went"
keys ctrl+s
for _ in $(seq 50); do
    grep -q "M02" "$work/find.nc" && break
    sleep 0.1
done
line60=$(sed -n 60p "$work/find.nc" | tr -d '\r')
line90=$(sed -n 90p "$work/find.nc" | tr -d '\r')
[ "$line60" = "QN60 G01 X60" ] || fail "line 60 is '$line60' (typing after Ctrl+G went elsewhere)"
[ "$line90" = "N90 M02" ] || fail "line 90 is '$line90' (typing after Ctrl+F went elsewhere)"
[ "$(grep -c Q "$work/find.nc")" = 1 ] || fail "Q typed more than once or nowhere"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "e2e find ($wm): passed"
