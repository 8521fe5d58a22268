#!/usr/bin/env bash
# Makes the README's picture of the program checks: the built program in Xvfb at 1200x800 with a
# LinuxCNC test program of the corpus open in place (nc_files/tort.ngc), the pane shown by
# Ctrl+T, and a shop's profile (a LinuxCNC mill with a safe Z of 1 mm, every check a warning)
# chosen from the pane's menu, 机床, as the user's profiles folder offers it; then the first
# problem clicked. The profiles folder is a temporary XDG_CONFIG_HOME's.
# Usage: checks_screenshot.sh <folder of the built Vardel> [output png]
# (the corpus from VARDEL_NC_CORPUS_DIR, else /work/shared/nc-corpus)
set -euo pipefail
bin="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
png="${2:-$root/docs/checks.png}"
work=$(mktemp -d)
source "$root/tests/e2e/x_session.sh"
app="" xvfb=""
trap 'end_session "$app" "$xvfb"' EXIT
fail() { echo "checks screenshot: FAIL: $*" >&2; exit 1; }
program="${VARDEL_NC_CORPUS_DIR:-/work/shared/nc-corpus}/linuxcnc/LinuxCNC__linuxcnc/nc_files/tort.ngc"
[ -f "$program" ] || fail "no $program"

export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/vardel/profiles"
{
    printf 'vardel-machine-profile = 1\nname = 车间铣床 (安全高度 1 mm)\ncontrol = linuxcnc\n'
    printf 'kind = mill\nsafe-z = 1\n'
    for check in unknown-code no-feed spindle-stopped no-tool tool-change-without-t \
        compensation-without-d length-offset-mismatch rapid-below-safe-z beyond-travel \
        flow-not-closed no-program-end modal-left-on duplicate-target; do
        printf 'check-%s = warning\n' "$check"
    done
} >"$XDG_CONFIG_HOME/vardel/profiles/shop.profile"

start_display
"$bin/Vardel" >"$work/vardel.log" 2>&1 &
app=$!
main=$(wait_window Vardel) || fail "the main window did not appear"
sleep 0.5
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 1200 800
sleep 0.5
open_through_menu "$main" "$program"
sleep 0.5
xdotool mousemove --window "$main" 200 300 click 1
sleep 0.2
xdotool key --clearmodifiers ctrl+t
sleep 2
# The pane's menu (right button over the plot), 机床 (M), the shop's profile (9: after the eight
# built-ins).
xdotool mousemove --window "$main" 1000 200 click 3
sleep 0.7
keys m
keys 9
sleep 2
# The first problem: the list's header row, its first kind's row, then the problem.
top=$(import -window "$main" png:- | convert - -crop 400x800+800+0 +repage txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $3 == 255 && $4 == 250 && $5 == 230 { n[$2]++ }
        END {for (y in n) if (n[y] > 200) print y}' | sort -n | head -n1)
[ -n "$top" ] || fail "no problems list in the pane"
xdotool mousemove --window "$main" 900 $((top + 16 + 16 + 8)) click 1
sleep 1
xdotool mousemove 1199 799
sleep 0.3
import -window "$main" "$png"
echo "checks screenshot: $(identify -format '%wx%h' "$png") in $png"
