# Sourced by the tests of an installed Vardel (a relocated install prefix, the Debian package's
# contents): what an installed tree must hold, and a run of the installed program in an X server
# of its own, started the way the desktop entry starts it.
# The caller sets `work` (a temporary folder it removes) and defines nothing else.

here_install=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_root=$(cd "$here_install/../.." && pwd)

fail() {
    echo "install test: FAIL: $*" >&2
    exit 1
}

# app_id <prefix>: the desktop's name for the program, from the one desktop entry installed.
app_id() {
    local entries=("$1"/share/applications/*.desktop)
    [ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] ||
        fail "expected one desktop entry in $1/share/applications, found: ${entries[*]}"
    basename "${entries[0]}" .desktop
}

# check_tree <prefix> <has component 0|1>: the tree holds exactly the program's files.
check_tree() {
    local prefix="$1" has_component="$2" id
    id=$(app_id "$prefix")
    {
        echo bin/Vardel
        echo lib/vardel/libvardelplatform.so
        [ "$has_component" = 1 ] && echo lib/vardel/SciLexer.dll
        echo "share/applications/$id.desktop"
        echo "share/metainfo/$id.metainfo.xml"
        for size in 16 32 48 256; do echo "share/icons/hicolor/${size}x$size/apps/$id.png"; done
    } | sort >"$work/expected-files"
    (cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$work/installed-files"
    diff -u "$work/expected-files" "$work/installed-files" >&2 ||
        fail "the installed files under $prefix are not the program's (- missing, + extra)"
    # Nothing may point back into the build: every run path is relative to the file itself.
    local file runpath
    for file in "$prefix"/bin/Vardel "$prefix"/lib/vardel/*; do
        runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
        case "$runpath" in "" | '$ORIGIN'*) ;; *) fail "$file has the run path $runpath" ;; esac
    done
    # The tests' driver of the desktop and the program is linked into tests alone.
    local driver
    driver=$(nm -DC --defined-only "$prefix/lib/vardel/libvardelplatform.so" | grep -E 'vardel::testing::' | head -3 || true)
    [ -z "$driver" ] || fail "the platform library holds the test driver: $driver"
}

# check_icons <prefix>: the icon at each size is the program's own picture.
check_icons() {
    local prefix="$1" id png size distance
    id=$(app_id "$prefix")
    grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the entry names another icon"
    for size in 16 32 48 256; do
        png="$prefix/share/icons/hicolor/${size}x$size/apps/$id.png"
        [ "$(identify -format '%m %w %h' "$png")" = "PNG $size $size" ] || fail "$png is not a $size-pixel PNG"
    done
    # 16 and 48 are the icon file's 24-bit images (its 9th and 7th), pixel for pixel.
    for size in 16:8 48:6; do
        png="$prefix/share/icons/hicolor/${size%:*}x${size%:*}/apps/$id.png"
        distance=$(compare -metric AE "$png" "$source_root/res/Vardel.ico[${size#*:}]" null: 2>&1 || true)
        [ "$distance" = 0 ] || fail "$png differs from the program's icon in $distance pixels"
    done
    # 256 is drawn, not copied: scaled down it is close to the 48-pixel image.
    png="$prefix/share/icons/hicolor/256x256/apps/$id.png"
    distance=$(convert "$png" -resize 48x48 png:- |
        compare -metric RMSE - "$source_root/res/Vardel.ico[6]" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
    awk -v d="$distance" 'BEGIN { exit !(d < 0.06) }' || fail "the 256-pixel icon is another picture (RMSE $distance)"
}

# ---- the program in an X server -----------------------------------------------------------------

source "$here_install/../e2e/x_session.sh"


# Visible windows captioned exactly "Vardel", as "id width" lines.
vardel_windows() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Vardel$' 2>/dev/null); do
        echo "$id $(xdotool getwindowgeometry "$id" | awk '/Geometry/ {split($2, a, "x"); print a[1]}')"
    done
}

# first_vardel_window: waits for the first window captioned "Vardel" and prints "id width".
first_vardel_window() {
    local found
    for _ in $(seq 150); do
        kill -0 "$app" 2>/dev/null || { cat "$work/vardel.log" >&2; fail "Vardel ended at start"; }
        found=$(vardel_windows | head -n1)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    cat "$work/vardel.log" >&2
    fail "no window captioned Vardel appeared"
}

# run_installed <prefix> <has component 0|1> <screenshot folder>: starts the program from its
# desktop entry in an unrelated working folder, checks the mode it comes up in and the window's
# class, opens a file through File>Open and closes the window through its system menu.
run_installed() {
    local prefix="$1" has_component="$2" shots="$3" id desktop command wm_class
    mkdir -p "$shots"
    id=$(app_id "$prefix")
    desktop="$prefix/share/applications/$id.desktop"
    command=$(sed -n 's/^Exec=//p' "$desktop")
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")

    # An unrelated working folder, with a file under the component's name that is no module:
    # the program never loads modules from where it is started.
    mkdir -p "$work/elsewhere" "$work/programs"
    echo "not a module" >"$work/elsewhere/SciLexer.dll"
    local nc="$work/programs/part.nc" n
    {
        printf '%%\r\nO4711 (INSTALLED)\r\n'
        for n in $(seq 10 10 200); do printf 'N%d G01 X%d.0 Y%d.5 F300\r\n' "$n" "$n" "$n"; done
        printf 'M30\r\n'
    } >"$nc"

    start_display
    unset LD_LIBRARY_PATH
    # shellcheck disable=SC2086  # the entry's command line, split as the desktop splits it
    (cd "$work/elsewhere" && exec env PATH="$prefix/bin:/usr/bin:/bin" $command) >"$work/vardel.log" 2>&1 &
    app=$!

    local first main width
    first=$(first_vardel_window)
    read -r main width <<<"$first"
    if [ "$has_component" = 1 ]; then
        [ "$width" -gt 400 ] || {
            import -window "$main" "$shots/unexpected-box.png" || true
            fail "the component did not load: a message box came first (see $shots)"
        }
    else
        [ "$width" -le 400 ] || fail "no missing-module message in a build without the component"
        sleep 0.5
        import -window "$main" "$shots/message-box.png"
        xdotool windowfocus --sync "$main" 2>/dev/null || true
        xdotool key --clearmodifiers Return
        main=""
        for _ in $(seq 50); do
            read -r main width <<<"$(vardel_windows | awk '$2 > 400' | head -n1)"
            [ -n "$main" ] && break
            sleep 0.1
        done
        [ -n "$main" ] || fail "the main window did not follow the message"
    fi
    sleep 1
    [ "$(vardel_windows | wc -l)" -eq 1 ] || fail "another window captioned Vardel is open"
    # WM_CLASS(STRING) = "instance", "class": desktops match the class, case and all.
    local class
    class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
    [ "$class" = "$wm_class" ] ||
        fail "the main window's class \"$class\" is not the entry's StartupWMClass \"$wm_class\""
    import -window "$main" "$shots/started.png"

    # File>Open (Alt+F, O), the path typed into the Open dialog.
    open_through_menu "$main" "$nc"
    sleep 1
    [ "$(vardel_windows | wc -l)" -eq 1 ] || fail "opening the file brought up a message"
    import -window "$main" "$shots/opened.png"
    # The program's twenty-odd lines now fill the editor: many pixels have changed.
    local changed
    changed=$(compare -metric AE "$shots/started.png" "$shots/opened.png" null: 2>&1 || true)
    [ "${changed%%.*}" -gt 2000 ] 2>/dev/null ||
        fail "the opened file does not show in the editor ($changed pixels changed; see $shots)"

    # Close through the system menu; the program ends by itself.
    close_through_system_menu "$main" "$app"
    local status=0
    wait "$app" || status=$?
    app=""
    [ "$status" -eq 0 ] || { cat "$work/vardel.log" >&2; fail "Vardel ended with status $status"; }
}
