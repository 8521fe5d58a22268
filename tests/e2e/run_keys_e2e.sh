#!/usr/bin/env bash
# End-to-end keyboard paths, with every key sent through the X server (XTEST) to the focused
# window: typing right after the start and after File>Open without a click, Esc in the editor, Esc after the File menu (opened by key and by a click), the
# system menu reached from the menu bar (Alt+F then Left, F10 then Left), its last entry
# opening the About box, and Close and Alt+F4 on the typed document: the question about unsaved
# changes, Cancel keeping the program, Yes saving it over the opened file.
# Runs in a bare Xvfb, or under a window manager that takes Alt+Space for itself.
# Usage: run_keys_e2e.sh <folder of the built Vardel> <none|openbox> [folder for screenshots]
set -euo pipefail
bin="$1"
wm="$2"
out="${3:-$(mktemp -d)}/keys-$wm"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="keys ($wm)"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

start_session "$wm"

# Visible windows of the program, one "id width height name" a line.
windows() {
    local id geometry
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {sub("x", " ", $2); print $2}')
        echo "$id $geometry $(xdotool getwindowname "$id")"
    done
}
alive() { kill -0 "$app" 2>/dev/null && xdotool getwindowname "$main" >/dev/null 2>&1; }
# The open pop-up menu taller than the three-entry File menu: the system menu.
system_menu_open() { windows | awk -v main="$main" '$1 != main && $3 > 100 && $2 < 400' | grep -q .; }
system_menu_closed() { ! system_menu_open; }
# Right edge of the text on the editor's first line (0 when it holds none): the caret
# blinks there, so one pixel either way is the same text.
text_right() {
    import -window "$main" "$work/shot.png"
    convert "$work/shot.png" -crop 400x22+2+26 +repage -colorspace Gray -threshold 50% -negate \
        -format '%@' info: | awk -F'[x+]' '{print ($1 > 0 && $1 < 400) ? $1 + $3 : 0}'
}
text_beyond() { [ "$(text_right)" -gt $(($1 + 4)) ]; }
about_closed() { ! xdotool search --onlyvisible --name "^关于 Vardel\$" >/dev/null 2>&1; }

step "start; answer the missing-component message"
# A copy in a folder without the component: the keys meet the plain edit control, and the
# message box first.
mkdir -p "$work/plain"
cp "$bin/Vardel" "$bin"/libvardelplatform.so "$work/plain/"
"$work/plain/Vardel" >"$work/vardel.log" 2>&1 &
app=$!
box=$(wait_window Vardel) || fail "no message box"
sleep 0.3
xdotool windowfocus --sync "$box" 2>/dev/null || true
keys Return
main=""
for _ in $(seq 50); do
    main=$(windows | awk '$2 > 400 && $4 == "Vardel" {print $1}' | head -n1)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "the main window did not appear"
sleep 0.5

step "type right after the start, without a click, then Esc in the editor"
# What a new user does first: the dialog manager gave the editor the focus.
xdotool type --delay 30 "g01x"
wait_for text_beyond 16 || fail "typed text right after the start does not show"
typed=$(text_right)
keys Escape
alive || fail "Esc in the editor ended the program"
after=$(text_right)
import -window "$main" "$out/after-esc.png"
[ $((after - typed)) -ge -2 ] && [ $((after - typed)) -le 2 ] || fail "Esc changed the text ($typed -> $after)"

step "File>Open by keys, then End and typing without a click reach the editor"
# Its first line is wider than the text typed before: that tells when it shows.
printf 'N10 G01 X100 Y200\r\nM30\r\n' >"$work/short.nc"
open_through_menu "$main" "$work/short.nc"
wait_for text_beyond $((after + 20)) || fail "the opened file does not show ($after -> $(text_right))"
loaded=$(text_right)
keys End
xdotool type --delay 30 "x"
wait_for text_beyond "$loaded" || fail "typing after File>Open did not reach the editor"
alive || fail "the program ended after File>Open"
after=$(text_right)

step "Alt+F, Esc, Esc: the menu closes, the menu bar is left, the focus is back in the editor"
keys alt+f
keys Escape
keys Escape
alive || fail "Esc after the File menu ended the program"
xdotool type --delay 30 "y"
wait_for text_beyond "$after" || fail "typing after the menu did not reach the editor"

step "a click on the menu title, Esc, Esc: the same with the mouse"
grown=$(text_right)
xdotool mousemove --window "$main" 50 10 click 1
sleep 0.4
keys Escape
keys Escape
alive || fail "Esc after a click on the menu title ended the program"
xdotool type --delay 30 "w"
wait_for text_beyond "$grown" || fail "typing after the clicked menu did not reach the editor"

step "Alt+F, Left: the system menu; Right: the File menu again; Left, Up, Return: About"
keys alt+f
keys Left
wait_for system_menu_open || fail "Left from the File menu did not open the system menu: $(windows)"
import -window root "$out/system-menu.png"
keys Right
wait_for system_menu_closed || fail "Right from the system menu left it open"
keys Left
wait_for system_menu_open || fail "Left did not reopen the system menu"
keys Up Return
about=$(wait_window "关于 Vardel") || fail "the last entry of the system menu did not open the About box"
import -window "$about" "$out/about.png"
xdotool windowfocus --sync "$about" 2>/dev/null || true
keys Escape
wait_for about_closed || fail "Esc did not close the About box"
alive || fail "the main window went with the About box"

step "F10, Left: the system menu; Esc closes it and the editor has the keys again"
[ "$wm" = none ] && xdotool windowfocus --sync "$main" 2>/dev/null || true
before=$(text_right)
keys F10
keys Left
wait_for system_menu_open || fail "F10 then Left did not open the system menu"
keys Escape
wait_for system_menu_closed || fail "Esc did not close the system menu"
xdotool type --delay 30 "z"
wait_for text_beyond "$before" || fail "typing after the system menu did not reach the editor"
alive || fail "the program ended"

if [ "$wm" = none ]; then
    step "Alt+Space opens the system menu where nothing else takes it"
    keys alt+space
    wait_for system_menu_open || fail "Alt+Space did not open the system menu"
    keys Escape
fi

# The message box that asks about unsaved changes (captioned like the main window, smaller).
question() { windows | awk -v main="$main" '$1 != main && $2 < 400 && $4 == "Vardel" {print $1}' | head -n1; }
answer_question() {
    local box=""
    for _ in $(seq 50); do
        box=$(question)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "$1: no question about the unsaved changes: $(windows)"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    keys "$2"
}
ended() { ! kill -0 "$app" 2>/dev/null; }

step "Alt+F, Left, C: Close from the system menu asks about the typing; Esc (Cancel) keeps it"
keys alt+f
keys Left
wait_for system_menu_open || fail "no system menu for Close"
keys c
answer_question "Close" Escape
alive || fail "Cancel in the question ended the program"

step "Alt+F4 asks again; Cancel keeps the program"
xdotool windowfocus --sync "$main" 2>/dev/null || true
keys alt+F4
answer_question "Alt+F4" Escape
alive || fail "Cancel after Alt+F4 ended the program"

step "Alt+F4, Yes: saved over the opened file; the typed text on disk; the program ends"
xdotool windowfocus --sync "$main" 2>/dev/null || true
keys alt+F4
answer_question "Alt+F4" Return
wait_for ended || fail "the program did not end after the save: $(windows)"
wait "$app" || true
app=""
# The plain edit control types upper case; the letters went to the end of the first line.
first=$(head -n1 "$work/short.nc" 2>/dev/null | tr -d '\r')
[ "$first" = "N10 G01 X100 Y200XYWZ" ] || fail "the saved file begins with '$first'"
echo "e2e keys ($wm): passed"
