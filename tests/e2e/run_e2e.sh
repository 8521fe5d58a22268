#!/usr/bin/env bash
# End-to-end: the built program in a real X server. Starts Vardel in component mode (the
# editing component beside it), types, selects, undoes and redoes, saves the typing with Ctrl+S
# through the Save As dialog, opens a file through the menu, closes the window through the system menu, and checks that a renamed copy in a folder
# without the component shows the missing-component message captioned with its own name.
# The file opened is a real NC program when one is given (it is shown in NC colours, the
# caret's line tinted); else a small program of its own.
# Usage: run_e2e.sh <folder of the built Vardel> [folder for screenshots] [NC program]
set -euo pipefail
bin="$1"
out="${2:-$(mktemp -d)}"
program="${3:-}"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

start_session none

pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# 1. The program starts in component mode: the main window, without the missing-component message.
"$bin/Vardel" >"$work/vardel.log" 2>&1 &
app=$!
main=""
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '^Vardel$' 2>/dev/null); do
        w=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {split($2, a, "x"); print a[1]}')
        if [ "${w:-0}" -gt 400 ]; then main=$id; else fail "a message box appeared: the component did not load"; fi
    done
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "the main window did not appear"
sleep 0.5
import -window "$main" "$out/main-window.png"
size=$(identify -format '%w %h' "$out/main-window.png")
read -r width height <<<"$size"
[ "$width" -gt 400 ] && [ "$height" -gt 250 ] || fail "main window too small: $size"
# The client area is the editor: white; the menu bar above it is not.
client=$(pixel "$out/main-window.png" $((width / 2)) $((height / 2)))
menubar=$(pixel "$out/main-window.png" $((width - 20)) 8)
[[ "$client" == "srgb(255,255,255)" || "$client" == "white" ]] || fail "client area is $client, not the editor"
[[ "$menubar" != "srgb(255,255,255)" && "$menubar" != "white" ]] || fail "no menu bar"

# Dark pixels (text) in the editor's area right of the line numbers, and pixels of the
# selection's dark blue.
text_area="$((width - 60))x$((height - 40))+40+26"
dark_pixels() {
    convert "$1" -crop "$text_area" -colorspace Gray -threshold 50% -negate -format '%[fx:mean*w*h]' info: | cut -d. -f1
}
selection_pixels() {
    convert "$1" -crop "$text_area" -fill white +opaque 'srgb(10,36,106)' -fill black -opaque 'srgb(10,36,106)' \
        -negate -format '%[fx:mean*w*h]' info: | cut -d. -f1
}

# 2. Type into the editor right after the start, without a click (the editor has the focus),
#    select, undo and redo: the text shows as typed, the typing is one undo step, and the
#    window stays.
xdotool type --delay 30 "g01 x10"
sleep 0.5
import -window "$main" "$out/main-window-typed.png"
typed=$(dark_pixels "$out/main-window-typed.png")
[ "${typed:-0}" -gt 20 ] || fail "typed text does not show ($typed dark pixels)"
xdotool key --clearmodifiers shift+Home
sleep 0.5
import -window "$main" "$out/main-window-selected.png"
selected=$(selection_pixels "$out/main-window-selected.png")
[ "${selected:-0}" -gt 50 ] || fail "Shift+Home selected nothing ($selected selection pixels)"
xdotool key --clearmodifiers ctrl+z
sleep 0.5
import -window "$main" "$out/main-window-undone.png"
undone=$(dark_pixels "$out/main-window-undone.png")
[ "${undone:-1}" -lt $((typed / 4)) ] || fail "Ctrl+Z left the typing ($undone of $typed dark pixels)"
xdotool key --clearmodifiers ctrl+y
sleep 0.5
import -window "$main" "$out/main-window-redone.png"
redone=$(dark_pixels "$out/main-window-redone.png")
[ "${redone:-0}" -gt $((typed / 2)) ] || fail "Ctrl+Y did not bring the typing back ($redone dark pixels)"
kill -0 "$app" 2>/dev/null || fail "the program ended while editing"
xdotool search --onlyvisible --name '^Vardel$' >/dev/null || fail "the main window went away"

# 3. Ctrl+S saves the untitled document through the Save As dialog: the typed line on disk.
xdotool key --clearmodifiers ctrl+s
dialog=$(wait_window "另存为") || fail "Ctrl+S on an untitled document showed no Save As dialog"
sleep 0.5
import -window "$dialog" "$out/save-as-dialog.png"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/typed.nc"
xdotool key Return
for _ in $(seq 50); do
    [ -f "$work/typed.nc" ] && ! xdotool search --onlyvisible --name '^另存为$' >/dev/null 2>&1 && break
    sleep 0.1
done
[ "$(od -An -c "$work/typed.nc" 2>/dev/null | tr -s ' ')" = " g 0 1 x 1 0" ] ||
    fail "the saved file does not hold the typed line: $(od -An -c "$work/typed.nc" 2>&1)"

# 4. File>Open through the real menu (Alt+F, O) and the Open dialog: the file loads. The
#    document was saved, so nothing is asked first.
printf '%%\r\nO1234 (E2E)\r\nN10 G00 X0 Y0\r\nN20 G01 X50 F300\r\nM30\r\n' >"$work/e2e.nc"
[ -n "$program" ] && [ -f "$program" ] && cp "$program" "$work/e2e.nc"
open_through_menu "$main" "$work/e2e.nc" "$out/open-dialog.png"
sleep 0.5
import -window "$main" "$out/main-window-loaded.png"
# The file's lines replaced the typed text: the text area holds more dark pixels than one
# typed line.
dark_rows=$(convert "$out/main-window-loaded.png" -crop "$((width / 2))x$((height - 40))+4+30" -colorspace Gray \
    -threshold 50% -negate -format '%[fx:mean*w*h]' info: | cut -d. -f1)
[ "${dark_rows:-0}" -gt 150 ] || fail "the opened file does not show in the editor ($dark_rows dark pixels)"
# In NC colours: G codes blue (0,0,255) and the caret's line, at the start, tinted yellow over
# white (255,255,155).
count_colour() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray \
        -format '%[fx:mean*w*h]' info: | cut -d. -f1
}
blue=$(count_colour "$out/main-window-loaded.png" 'rgb(0,0,255)')
[ "${blue:-0}" -gt 20 ] || fail "no G codes drawn in blue ($blue pixels)"
tint=$(count_colour "$out/main-window-loaded.png" 'rgb(255,255,155)')
[ "${tint:-0}" -gt 1000 ] || fail "the caret's line is not tinted yellow ($tint pixels)"

# Without a click, End and typing after File>Open reach the editor: the first line grows.
# Its text is in colours: every pixel that is neither white nor the caret line's tint counts.
first_line_dark() {
    convert "$1" -crop "$((width - 60))x18+40+26" -fuzz 5% -fill white -opaque 'rgb(255,255,155)' \
        -colorspace Gray -threshold 90% -negate -format '%[fx:mean*w*h]' info: | cut -d. -f1
}
before_typing=$(first_line_dark "$out/main-window-loaded.png")
xdotool key --clearmodifiers End
xdotool type --delay 30 "X1Y2"
sleep 0.5
import -window "$main" "$out/main-window-typed-after-open.png"
after_typing=$(first_line_dark "$out/main-window-typed-after-open.png")
[ "${after_typing:-0}" -gt $((before_typing + 20)) ] ||
    fail "typing after File>Open did not reach the editor ($before_typing -> $after_typing dark pixels)"

# Ctrl+Z takes the typing back to the saved text, so closing asks nothing.
xdotool key --clearmodifiers ctrl+z
sleep 0.3

# 5. Close through the system menu (Alt+Space, then Close); the process ends.
close_through_system_menu "$main" "$app"
wait "$app" || true
app=""
expect_no_sanitizer_reports "$work/vardel.log"

# 6. Plain-edit mode: a renamed copy in a folder without the component shows the message,
#    captioned with its own name.
cp "$bin/Vardel" "$work/Other"
cp "$bin"/libvardelplatform.so "$work/"
"$work/Other" >"$work/other.log" 2>&1 &
app=$!
wait_window Other >/dev/null || { cat "$work/other.log" >&2; fail "the renamed copy's message box is not captioned Other"; }
kill "$app"
echo "e2e: 1 passed, 0 failed"
