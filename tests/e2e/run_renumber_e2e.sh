#!/usr/bin/env bash
# End-to-end: Edit>Renumber by keys, in component mode. A program with a GOTO and an M97 is
# opened through File>Open; Alt+E, B opens the dialog, Alt+P previews (the counts appear in it,
# the document stays as it was), Enter renumbers, Ctrl+S saves: the file holds exactly the
# renumbered bytes, CR LF kept. Ctrl+Z undoes the whole renumbering in one step: saved again,
# the file is the original byte for byte.
# Usage: run_renumber_e2e.sh <folder of the built Vardel> [folder for screenshots]
set -euo pipefail
bin="$1"
out="${2:-$(mktemp -d)}/renumber"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="renumber"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }


start_session none

printf 'O1000\r\nN5 G0 X0\r\nN7 M97 P20\r\n(N7 STAYS)\r\nN9 GOTO 5\r\nM30\r\nN20 G1 X1\r\nM99\r\n' >"$work/prog.nc"
cp "$work/prog.nc" "$work/original.nc"
printf 'O1000\r\nN10 G0 X0\r\nN20 M97 P40\r\n(N7 STAYS)\r\nN30 GOTO 10\r\nM30\r\nN40 G1 X1\r\nM99\r\n' >"$work/expected.nc"

step "start in component mode and open the program"
start_vardel "$bin/Vardel"
open_through_menu "$main" "$work/prog.nc"
sleep 0.5
xdotool mousemove --window "$main" 300 200 click 1
sleep 0.3

step "Edit>Renumber by keys shows the dialog; Alt+P previews without changing the text"
keys alt+e
keys b
dialog=$(wait_window "重编号") || fail "Alt+E, B showed no renumbering dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
import -window "$dialog" "$out/dialog.png"
keys alt+p
import -window "$dialog" "$out/preview.png"
changed=$(compare -metric AE "$out/dialog.png" "$out/preview.png" null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || fail "Preview showed nothing in the dialog"
gone "重编号" && fail "Preview closed the dialog"

step "Enter renumbers; Ctrl+S saves the renumbered bytes"
keys Return
wait_for gone "重编号" || fail "Enter did not close the renumbering dialog"
import -window "$main" "$out/renumbered.png"
keys ctrl+s
cp "$work/expected.nc" "$work/want.nc"
wait_for cmp -s "$work/prog.nc" "$work/want.nc" ||
    fail "the saved file is not the renumbered program: $(tr -d '\r' <"$work/prog.nc" | tr '\n' '|')"

step "Ctrl+Z undoes the renumbering in one step; saved, the file is the original"
keys ctrl+z
keys ctrl+s
wait_for cmp -s "$work/prog.nc" "$work/original.nc" ||
    fail "after one undo the file is not the original: $(tr -d '\r' <"$work/prog.nc" | tr '\n' '|')"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "e2e renumber: passed"
