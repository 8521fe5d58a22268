#!/usr/bin/env bash
# Builds the Debian package, checks its name, version, dependencies and contents, and runs the
# program from the contents unpacked into a temporary folder (dpkg-deb -x) in Xvfb.
# Usage: package_test.sh <build folder> <has component 0|1> <screenshot folder>
set -euo pipefail
build="$1" has_component="$2" shots="$3"
work=$(mktemp -d)
trap 'end_session "${app:-}" "${xvfb:-}"' EXIT
source "$(dirname "$0")/installed.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack failed"
}
debs=("$work"/packages/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb="${debs[0]}"
[ "$(basename "$deb")" = "vardel_1.0.0.1_$(dpkg --print-architecture).deb" ] ||
    fail "the package is named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = vardel ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0.0.1 ] || fail "package version $(dpkg-deb -f "$deb" Version)"

# Dependencies: the Qt libraries found in the binaries, Qt's translations, and the packages that
# hold the fonts the platform draws with.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-translations-l10n; do
    grep -qx "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
for family in "DejaVu Sans Mono" "WenQuanYi Micro Hei"; do
    font=$(fc-match -f '%{file}' "$family")
    [ "$(fc-match -f '%{family}' "$family" | cut -d, -f1)" = "$family" ] || fail "font $family is not installed"
    owner=$(dpkg -S "$(readlink -f "$font")" | head -n1 | cut -d: -f1)
    grep -qx "$owner" <<<"$names" || fail "Depends lacks $owner, which holds $family: $depends"
done

# Every file belongs to root, as dpkg installs it.
dpkg-deb -c "$deb" | awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' ||
    fail "files not owned by root/root"

dpkg-deb -x "$deb" "$work/root"
[ "$(ls -A "$work/root")" = usr ] || fail "the package installs outside /usr: $(ls -A "$work/root")"
check_tree "$work/root/usr" "$has_component"
check_icons "$work/root/usr"
appstreamcli validate-tree --no-net "$work/root" >"$work/validate-tree.log" 2>&1 || {
    cat "$work/validate-tree.log" >&2
    fail "the installed metainfo, desktop entry and icons do not validate together"
}
run_installed "$work/root/usr" "$has_component" "$shots"
echo "install test: package passed"
