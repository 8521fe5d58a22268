#!/usr/bin/env bash
# End-to-end: what a new user does first, in component mode, with keys sent through the X server
# (XTEST) and never a click: start Vardel and type; open a program through File>Open (by keys),
# press End and type. Each time the editor's first line must show what was typed.
# Runs in a bare Xvfb, or under a window manager.
# Usage: run_focus_e2e.sh <folder of the built Vardel> <none|openbox> [folder for screenshots]
set -euo pipefail
bin="$1"
wm="$2"
out="${3:-$(mktemp -d)}/focus-$wm"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="focus ($wm)"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

start_session "$wm"

# Pixels of the first text row right of the line numbers that are neither white nor the caret
# line's tint: the typed text, in its NC colours.
first_line_ink() {
    import -window "$main" "$work/shot.png"
    convert "$work/shot.png" -crop 400x16+40+28 -fuzz 5% -fill white -opaque 'rgb(255,255,155)' \
        -colorspace Gray -threshold 90% -negate -format '%[fx:mean*w*h]' info: | cut -d. -f1
}
ink_beyond() { [ "$(first_line_ink)" -gt $(($1 + 20)) ]; }

step "start and type, without a click"
start_vardel "$bin/Vardel"
empty=$(first_line_ink)
xdotool type --delay 30 "g1 x5"
wait_for ink_beyond "$empty" || fail "typing right after the start did not reach the editor"
import -window "$main" "$out/typed-at-start.png"
typed=$(first_line_ink)

step "File>Open by keys, End, and type, without a click"
printf '%%\r\nM30\r\n' >"$work/short.nc"
open_through_menu "$main" "$work/short.nc"
# Its first line, "%", holds less ink than the text typed before: that tells when it shows.
narrow() { [ "$(first_line_ink)" -lt $((typed - 20)) ]; }
wait_for narrow || fail "the opened file does not show ($typed -> $(first_line_ink))"
loaded=$(first_line_ink)
xdotool key --clearmodifiers End
xdotool type --delay 30 "x12"
wait_for ink_beyond "$loaded" || fail "typing after File>Open did not reach the editor"
import -window "$main" "$out/typed-after-open.png"
kill -0 "$app" 2>/dev/null || fail "the program ended"
expect_no_sanitizer_reports "$work/vardel.log"
echo "e2e focus ($wm): 1 passed, 0 failed"
