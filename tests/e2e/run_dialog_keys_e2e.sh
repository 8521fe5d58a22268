#!/usr/bin/env bash
# End-to-end: the platform's own dialogs and keys in the program's language, with every key sent
# through the X server, the program started with an English locale. The Open dialog is captioned
# 打开; N alone answers 否 in the question before unsaved typing is lost; in Replace, Alt+P moves
# from 查找内容 to 替换为 and Alt+A replaces all; Move from the system menu (reached by F10 and
# Left) follows the arrows until Enter, and Esc puts the window back.
# Runs in a bare Xvfb, or under a window manager.
# Usage: run_dialog_keys_e2e.sh <folder of the built Vardel> <none|openbox> [folder for screenshots]
set -euo pipefail
bin="$1"
wm="$2"
out="${3:-$(mktemp -d)}/dialog-keys-$wm"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="dialog keys ($wm)"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

gone() { ! window_named "$1" >/dev/null; }
# In a bare X server nothing gives a new window the keyboard: the user would click it.
focus_new() { [ "$wm" = none ] && xdotool windowfocus --sync "$1" 2>/dev/null || true; }
# "x y" of the window's top left corner on the screen.
position() { xdotool getwindowgeometry --shell "$main" | awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} END {print x, y}'; }
moved_to() { [ "$(position)" = "$1" ]; }

start_session "$wm"
printf 'X24 Y1\r\nX24 Y2\r\n' >"$work/prog.nc"

step "start with LANG=C; File>Open shows a dialog captioned 打开 (open_through_menu waits for it)"
# Only the program gets the English locale (xdotool needs a UTF-8 one to match Chinese names).
LANG=C LC_ALL=C LANGUAGE= start_vardel "$bin/Vardel"
open_through_menu "$main" "$work/prog.nc" "$out/open.png"
sleep 0.5
xdotool mousemove --window "$main" 300 200 click 1
sleep 0.3
xdotool key ctrl+Home
xdotool type --delay 30 "Q"
sleep 0.3

step "Ctrl+O on the typed document; N alone answers 否 and the Open dialog follows"
keys ctrl+o
box=""
for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --name '^Vardel$' 2>/dev/null | grep -vx "$main" | head -n1 || true)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "Ctrl+O on a modified document asked nothing"
focus_new "$box"
import -window "$box" "$out/question.png"
keys n
dialog=$(wait_window 打开) || fail "N in the question box did not answer 否 (no Open dialog)"
focus_new "$dialog"
keys Escape
wait_for gone 打开 || fail "Esc did not close the Open dialog"

step "Ctrl+H; X24, Alt+P, Y7, Alt+A replaces all; Esc; Ctrl+S"
xdotool windowfocus --sync "$main" 2>/dev/null || true
keys ctrl+h
replace=$(wait_window 替换) || fail "Ctrl+H showed no replace dialog"
focus_new "$replace"
xdotool type --delay 30 "X24"
keys alt+p
xdotool type --delay 30 "Y7"
sleep 0.3
import -window "$replace" "$out/replace.png"
keys alt+a
keys Escape
wait_for gone 替换 || fail "Esc did not hide the replace dialog"
keys ctrl+s
saved() { [ "$(tr -d '\r' <"$work/prog.nc")" = "$(printf 'QY7 Y1\nY7 Y2')" ]; }
wait_for saved || fail "the saved file is '$(tr -d '\r' <"$work/prog.nc" | tr '\n' '|')', not 'QY7 Y1|Y7 Y2' (Alt+P typed into 查找内容?)"

step "F10, Left, M: Move; Right three times, Down, Enter moves the window 24 right and 8 down"
xdotool windowfocus --sync "$main" 2>/dev/null || true
read -r x0 y0 <<<"$(position)"
keys F10
keys Left
keys m
for k in Right Right Right Down; do keys "$k"; done
keys Return
wait_for moved_to "$((x0 + 24)) $((y0 + 8))" || fail "the window is at $(position), not $((x0 + 24)) $((y0 + 8)), after Move by the arrows"

step "Move again; Left, Up, Esc puts it back"
keys F10
keys Left
keys m
keys Left
keys Up
keys Escape
wait_for moved_to "$((x0 + 24)) $((y0 + 8))" || fail "the window is at $(position) after Esc, not back at $((x0 + 24)) $((y0 + 8))"
xdotool type --delay 30 "W"
sleep 0.3
kill -0 "$app" 2>/dev/null || fail "the program ended"
expect_no_sanitizer_reports "$work/vardel.log"
echo "e2e dialog keys ($wm): passed"
