#!/usr/bin/env bash
# End-to-end: the machine profile, chosen from the toolpath pane's menu in a real X server. The
# user's profiles folder ($XDG_CONFIG_HOME/vardel/profiles) holds a shop's profile whose G55
# lies 100 mm right of G54. A new user starts the program and types a program of two parts,
# one under G54 and one under G55; Ctrl+T shows the pane, where the guessed profile knows no
# offsets and draws both parts over each other (one run of tool 1's colour). The pane's menu
# (right button), its 机床 submenu (M) and the shop's item (9) draw them apart (a gap between
# two runs). Then the submenu's 编辑机床配置 (E) opens the profile's dialog, whose 保存...
# (Alt+S) writes it to a file chosen in the Save As dialog: the file reads as the profile, and
# the profiles folder is as it was; Esc closes the dialog.
# Usage: run_profile_e2e.sh <folder of the built Vardel> [folder for screenshots]
set -euo pipefail
bin="$1"
out="${2:-$(mktemp -d)}/profile"
mkdir -p "$out"
work=$(mktemp -d)
app="" manager="" xvfb=""
e2e_name="profile"
source "$(dirname "$0")/x_session.sh"
trap 'end_session "$app" "$manager" "$xvfb"' EXIT

export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/vardel/profiles"
printf 'vardel-machine-profile = 1\nname = 车间 3 号机\ng54 = -400 -200 -300\ng55 = -300 -200 -300\n' \
    >"$XDG_CONFIG_HOME/vardel/profiles/shop.profile"
folder_before=$(ls -la --time-style=+%s "$XDG_CONFIG_HOME/vardel/profiles" | tail -n +2)

start_session none
start_vardel "$bin/Vardel"
read -r width height < <(xdotool getwindowgeometry "$main" | awk '/Geometry/ {sub("x", " ", $2); print $2}')

step "start and type a program of two parts"
xdotool mousemove --window "$main" 100 200 click 1
sleep 0.3
for line in "G90 G21 G17" "T1 M6" "G54 G0 X0 Y0 Z5" "G1 Z-1 F100" "G1 X10" "G0 Z5" \
    "G55 G0 X0 Y0" "G1 Z-1" "G1 X10" "G0 Z5" "M30"; do
    xdotool type --delay 15 "$line"
    xdotool key Return
done
sleep 0.3
xdotool key --clearmodifiers ctrl+t
sleep 1.5

# The columns holding tool 1's feed colour (RGB 0,150,60: green with some blue) in the right
# 35 % of the window, below the menu bar and the legend, above the status strip; then the
# widest gap between two of them and their extent: "gap extent".
gap() {
    import -window "$main" "$1"
    local x0=$((width * 65 / 100))
    convert "$1" -crop "$((width - x0))x$((height - 70 - 40))+$x0+70" +repage txt:- |
        awk -F'[,:() ]+' 'NR > 1 { r = $3; g = $4; b = $5
            if (b >= r + 15 && g >= b + 20) print $1 }' | sort -n -u |
        awk 'NR == 1 {first = $1; last = $1; widest = 0}
             {if ($1 - last > widest) widest = $1 - last; last = $1}
             END {print widest + 0, last - first}'
}
read -r apart extent < <(gap "$out/guessed.png")
[ "$extent" -gt 30 ] || fail "the pane shows no path ($extent columns)"
[ "$apart" -le 3 ] || fail "under the guess the parts are not drawn over each other (gap $apart of $extent)"

step "the pane's menu, 机床, the shop's profile"
xdotool mousemove --window "$main" $((width * 85 / 100)) $((height / 3)) click 3
sleep 0.7
import -window root "$out/menu.png"
keys m
import -window root "$out/submenu.png"
keys 9
sleep 1
read -r apart extent < <(gap "$out/shop.png")
[ "$apart" -gt $((extent / 2)) ] ||
    fail "the shop's profile does not draw G55 apart from G54 (gap $apart of $extent)"

step "the profile's dialog saves it to a chosen file"
xdotool mousemove --window "$main" $((width * 85 / 100)) $((height / 3)) click 3
sleep 0.7
keys m
keys e
dialog=$(wait_window 机床配置) || fail "编辑机床配置 showed no dialog"
sleep 0.3
import -window "$dialog" "$out/dialog.png"
# Alt+S from the text, which has the focus (and takes every other key).
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
keys --clearmodifiers alt+s
saveas=$(wait_window 另存为) || fail "保存... showed no Save As dialog"
sleep 0.3
xdotool windowfocus --sync "$saveas" 2>/dev/null || true
xdotool type --delay 10 "$work/saved.profile"
xdotool key Return
wait_for test -s "$work/saved.profile" || fail "保存... wrote no file"
grep -qx 'vardel-machine-profile = 1' "$work/saved.profile" || fail "the saved file has no version line"
grep -qx 'name = 车间 3 号机' "$work/saved.profile" || fail "the saved file lost the name"
grep -qx 'g55 = -300 -200 -300' "$work/saved.profile" || fail "the saved file lost G55"
sleep 0.5
import -window "$dialog" "$out/saved.png"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
keys Escape
window_named 机床配置 >/dev/null && fail "Esc did not close the profile's dialog"
kill -0 "$app" 2>/dev/null || fail "Vardel ended"
[ "$(ls -la --time-style=+%s "$XDG_CONFIG_HOME/vardel/profiles" | tail -n +2)" = "$folder_before" ] ||
    fail "the profiles folder changed"
step "passed"
