#!/usr/bin/env bash
# End-to-end: Chinese typed through the X server into a program whose comments are GB18030,
# with the component and in plain-edit mode (a copy of the program without it), then Ctrl+S.
# xdotool types each character as a key whose text is that character. The file must hold the
# new comment in GB18030 and every other byte as it was, a lone E9 included.
# Usage: run_encoding_e2e.sh <folder of the built Vardel> [folder for screenshots]
set -euo pipefail
bin="$1"
out="${2:-$(mktemp -d)}/encoding"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="encoding"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

program() { printf 'O1\r\n(\xb3\xcc\xd0\xf2 X\xe9)\r\nM30\r\n'; } # 程序 and a lone byte
comment() { printf '(\xd0\xc2\xd7\xa2\xca\xcd)'; }             # (新注释) in GB18030

# save_and_check <file> <what>: Ctrl+S, then the file must be the program and the comment.
save_and_check() {
    keys ctrl+s
    { program; comment; } >"$work/expected"
    wait_for cmp -s "$1" "$work/expected" ||
        fail "$2: the file is $(od -An -tx1 "$1" | tr -s ' \n' ' ')"
}

start_session none

step "component mode: open the program, type a comment on its new last line, Ctrl+S"
program >"$work/gb.nc"
start_vardel "$bin/Vardel"
open_through_menu "$main" "$work/gb.nc"
sleep 0.5
xdotool mousemove --window "$main" 300 200 click 1 # a bare X server gives no focus itself
sleep 0.3
keys ctrl+End
xdotool type --delay 50 "(新注释)"
sleep 0.3
import -window "$main" "$out/component.png"
save_and_check "$work/gb.nc" "component mode"
close_through_system_menu "$main" "$app"
wait "$app" || true
app=""
expect_no_sanitizer_reports "$work/vardel.log"

step "plain-edit mode: the same in the edit control"
mkdir "$work/plain"
cp "$bin/Vardel" "$bin"/libvardelplatform.so "$work/plain/"
program >"$work/plain.nc"
"$work/plain/Vardel" >"$work/vardel.log" 2>&1 &
app=$!
box=$(wait_window Vardel) || fail "no missing-component message"
xdotool windowfocus --sync "$box" 2>/dev/null || true
keys Return
sleep 0.5
main=$(wait_window Vardel) || fail "no main window after the message"
open_through_menu "$main" "$work/plain.nc"
xdotool mousemove --window "$main" 300 200 click 1 # a bare X server gives no focus itself
sleep 0.3
keys ctrl+End
xdotool type --delay 50 "(新注释)"
sleep 0.3
import -window "$main" "$out/plain.png"
save_and_check "$work/plain.nc" "plain-edit mode"
expect_no_sanitizer_reports "$work/vardel.log"
echo "e2e encoding: passed"
