#!/usr/bin/env bash
# End-to-end, under openbox (which activates windows): the program started with Qt's own options
# on its command line ignores them (caption "Vardel", a menu bar not mirrored); another program
# appends to the open file while the user is in another window; back in Vardel the question
# appears, and each answer (reload; overwrite, reload or cancel with edits) does what it says,
# checked by the bytes on disk; a file with a Ctrl-Z: the message after the load, the question
# before a save drops the rest, the bytes on disk after each answer. Keys go through the X server.
# Usage: run_files_e2e.sh <folder of the built Vardel> [folder for screenshots]
set -euo pipefail
bin="$1"
out="${2:-$(mktemp -d)}/files"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb="" other=""
e2e_name="files"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$other" "$manager" "$xvfb"' EXIT

start_session openbox

# Dark pixels in a strip of the menu bar: its entries' text and the system-menu icon.
menu_ink() {
    convert "$work/menu.png" -crop "$1" -colorspace Gray -threshold 60% -negate \
        -format '%[fx:mean*w*h]' info: | cut -d. -f1
}

step "Qt's options on the command line change nothing"
start_vardel "$bin/Vardel" -qwindowtitle X -reverse -title Y
if xdotool search --onlyvisible --name '^(X|Y)$' >/dev/null 2>&1; then
    fail "an argument changed the caption"
fi
import -window "$main" "$work/menu.png"
cp "$work/menu.png" "$out/arguments.png"
width=$(identify -format '%w' "$work/menu.png")
left=$(menu_ink "200x18+0+2")
right=$(menu_ink "200x18+$((width - 200))+2")
[ "$left" -gt 40 ] && [ "$right" -lt 10 ] ||
    fail "the menu bar is not at the left (ink left $left, right $right): -reverse took effect"

prog="$work/prog.nc"
printf 'O1\r\n' >"$prog"
open_through_menu "$main" "$prog"
sleep 0.5

xlogo -geometry 200x200+600+300 >/dev/null 2>&1 &
other=$!
logo=$(wait_window xlogo) || fail "the other program's window did not appear"

# The user goes to the other program, the file changes meanwhile, the user comes back.
away_and_back() {
    xdotool windowactivate --sync "$logo" 2>/dev/null || true
    sleep 0.3
    [ -z "${1:-}" ] || printf '%s' "$1" >>"$prog"
    sleep 0.2
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    sleep 0.5
}
# The question: a box captioned like the main window; prints its id.
question() {
    local box _
    for _ in $(seq 50); do
        box=$(xdotool search --onlyvisible --name '^Vardel$' 2>/dev/null | grep -vx "$main" | head -n1 || true)
        [ -n "$box" ] && { echo "$box"; return 0; }
        sleep 0.1
    done
    return 1
}
answer() {
    local box
    box=$(question) || fail "no question after $2"
    import -window "$box" "$out/$2.png"
    xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
    keys "$1"
    sleep 0.3
}
expect_no_question() {
    sleep 0.5
    if question >/dev/null 2>&1; then fail "asked again: $1"; fi
}
expect_file() {
    local got
    got=$(od -An -c "$prog" | tr -s ' ')
    [ "$(cat "$prog")" = "$(printf "$1")" ] || fail "$2: the file holds$got"
}
save() {
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    keys ctrl+s
}

step "unedited: appended, Yes reloads"
away_and_back $'M30\r\n'
answer alt+y "reload"
expect_no_question "after reload"
# Saving an unedited document writes what it holds: the reloaded text.
keys ctrl+Home
xdotool type --delay 30 "%"
sleep 0.3
save
expect_file '%%O1\r\nM30\r\n' "after a reload and a save"

step "edited: appended, No reloads and drops the edit"
xdotool type --delay 30 "A"
away_and_back $'N1\r\n'
answer alt+n "edited-reload"
save
expect_file '%%O1\r\nM30\r\nN1\r\n' "after the reload"

step "edited: appended, Yes overwrites the other version"
keys ctrl+Home
xdotool type --delay 30 "B"
away_and_back $'N2\r\n'
answer alt+y "edited-overwrite"
expect_file 'B%%O1\r\nM30\r\nN1\r\n' "after overwrite"

step "edited: appended, Cancel keeps both; the same version is not asked about again"
xdotool type --delay 30 "C"
away_and_back $'N3\r\n'
answer Escape "edited-cancel"
expect_file 'B%%O1\r\nM30\r\nN1\r\nN3\r\n' "after cancel"
away_and_back
expect_no_question "the same version"

step "a Ctrl-Z: told once after the load; a save over the file asks before dropping the rest"
cut="$work/cut.nc"
printf 'O2\r\n(A\032B)\r\nM30\r\n' >"$cut"
open_through_menu "$main" "$cut"
answer Return "ctrl-z-told"
expect_no_question "after the message"
xdotool type --delay 30 "X"
save
answer alt+n "ctrl-z-save-no"
[ "$(od -An -tx1 "$cut" | tr -d ' \n')" = "4f320d0a28411a42290d0a4d33300d0a" ] ||
    fail "No changed the file"
save
answer alt+y "ctrl-z-save-yes"
got=$(od -An -tx1 "$cut" | tr -d ' \n')
# The caret is at the start after a load: the X went before the text.
[ "$got" = "584f320d0a2841" ] || fail "Yes wrote $got, not the text without the bytes after the Ctrl-Z"

kill -0 "$app" 2>/dev/null || fail "the program ended"
expect_no_sanitizer_reports "$work/vardel.log"
echo "e2e files: 1 passed, 0 failed"
