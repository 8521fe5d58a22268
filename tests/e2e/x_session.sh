# Shared by the scripts that run the built program in a real X server; sourced, not run.
# Needs $work (a private temporary folder). start_display sets $xvfb to the server's process id,
# start_session also $manager (the window manager's), start_vardel $app and $main; the caller's
# EXIT trap hands them to end_session.

# Reports name the script by $e2e_name ("e2e focus (openbox): ..."); a caller that defines its
# own fail before sourcing this keeps it.
declare -F fail >/dev/null || fail() {
    echo "e2e${e2e_name:+ $e2e_name}: FAIL: $*" >&2
    # What the program said is the first thing to read, and $work goes with the script's end.
    if [ -s "${work:-}/vardel.log" ]; then
        echo "--- the program's output (last 40 lines):" >&2
        tail -n 40 "$work/vardel.log" >&2
    fi
    exit 1
}
step() { echo "e2e${e2e_name:+ $e2e_name}: $*"; }

# Polls a check (a command and its arguments) every 0.1 s for up to five seconds: the machine
# may be busy.
wait_for() {
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Sends keys through the X server to the focused window, then gives the program time to act.
keys() {
    xdotool key --clearmodifiers "$@"
    sleep 0.4
}

# Starts Xvfb on a free display of its own and points DISPLAY, and the desktop's run-time
# folder, at it.
start_display() {
    exec 3<>"$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    local display=""
    for _ in $(seq 50); do
        display=$(head -n1 "$work/displayfd" 2>/dev/null || true)
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || fail "Xvfb did not start"
    export DISPLAY=":$display"
    unset QT_QPA_PLATFORM
    export XDG_RUNTIME_DIR="$work"
}

# start_session <none|openbox>: a display of our own, bare or under openbox (which sets
# $manager). Under openbox a new window gets the focus, and Alt+Space and Alt+F4 are the
# manager's.
start_session() {
    start_display
    [ "$1" = openbox ] || return 0
    openbox >"$work/openbox.log" 2>&1 &
    manager=$!
    wait_for openbox_running || fail "openbox did not start"
}
openbox_running() { xdotool search --class openbox >/dev/null 2>&1; }

# start_vardel <executable> [arguments]: starts it with its output in $work/vardel.log ($app)
# and waits for its main window ($main) to appear and settle.
start_vardel() {
    "$@" >"$work/vardel.log" 2>&1 &
    app=$!
    main=$(wait_window Vardel) || fail "the main window did not appear"
    sleep 0.5
}

# In the sanitized build the program checks itself: any report in its log fails the run.
expect_no_sanitizer_reports() {
    if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$1"; then
        cat "$1" >&2
        fail "the sanitizers reported a fault in Vardel"
    fi
}

# Prints the id of the newest visible window captioned exactly <name> (fails when there is
# none). The caption is compared as the desktop shows it (_NET_WM_NAME, UTF-8): a program run in
# a locale without Chinese writes its legacy name property in that locale, where a search by
# name would miss it.
window_named() {
    local id found=""
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && found="$id"
    done
    [ -n "$found" ] && echo "$found"
}

# Waits up to ten seconds for a visible window captioned exactly <name>; prints its id.
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(window_named "$1" || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# File>Open by keys in the window <main> (Alt+F, O; No when asked about unsaved changes), <path> typed into the Open dialog, Enter;
# returns when the dialog has gone. A screenshot of the dialog goes to [shot] when given.
open_through_menu() {
    local main="$1" path="$2" shot="${3:-}" dialog
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    xdotool key o
    # Unsaved typing is asked about first (a box captioned like the main window): No goes on.
    local box="" _
    for _ in $(seq 50); do
        window_named 打开 >/dev/null && break
        box=$(xdotool search --onlyvisible --name '^Vardel$' 2>/dev/null | grep -vx "$main" | head -n1 || true)
        if [ -n "$box" ]; then
            xdotool windowfocus --sync "$box" 2>/dev/null || true
            xdotool key alt+n
            break
        fi
        sleep 0.1
    done
    dialog=$(wait_window 打开) || fail "File>Open showed no Open dialog"
    sleep 0.5
    [ -n "$shot" ] && import -window "$dialog" "$shot"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool type --delay 10 "$path"
    xdotool key Return
    for _ in $(seq 50); do
        window_named 打开 >/dev/null || break
        sleep 0.1
    done
}

# close_through_system_menu <main> <pid>: Close from the system menu of window <main> (Alt+Space,
# C, where no window manager takes Alt+Space); fails unless process <pid> ends within five
# seconds.
close_through_system_menu() {
    local main="$1" pid="$2"
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    xdotool key --clearmodifiers alt+space
    sleep 0.5
    xdotool key c
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then fail "Vardel did not end after Close"; fi
}

# Ends the given processes (empty ids are skipped: "kill 0" would be our whole process group,
# the test runner included) and waits up to five seconds for them to go, so that nothing writes
# into $work any more; then removes $work. Never fails: it runs from the EXIT trap, where a
# failing last command would replace the script's own exit status.
end_session() {
    local pid
    for pid in "$@"; do
        if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    done
    for _ in $(seq 50); do
        local alive=0
        for pid in "$@"; do
            if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then alive=1; fi
        done
        [ "$alive" = 0 ] && break
        sleep 0.1
    done
    rm -rf "$work" 2>/dev/null || true
}
