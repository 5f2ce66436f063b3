# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scripts, sourced after `set -uo pipefail`: an empty working folder
# with its own runtime folder, a window manager as on any desktop (without one X leaves the
# focus nowhere when a dialog closes), and waits for windows, menus and the program's end.
# Every wait polls; none sleeps for a fixed time. The scripts set `pid` to the program's
# process id once they start it.

work="$(mktemp -d)"
cd "$work" || exit 1
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
pid=""
wm=""

cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Polls `$@` every 50 ms until it succeeds; fails with `what` after two minutes by the clock
# (not by a count of tries, which a loaded machine stretches), long enough for a machine busy
# with a sanitizer build beside the tests. A wait ends as soon as its condition holds.
patience=120
wait_until() {
    local what="$1"
    shift
    local deadline=$((SECONDS + patience))
    while :; do
        "$@" && return 0
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.05
    done
    fail "$what (waited $patience seconds)"
}

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until "the window manager did not start" wm_running

window_id() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Waits for a window whose title is exactly $1 to be mapped and active, and prints its id.
await_window() {
    local id=""
    find_window() { id=$(window_id "$1"); [ -n "$id" ]; }
    wait_until "window \"$1\" did not appear" find_window "$1"
    is_active "$id" || xdotool windowactivate "$id" 2>/dev/null
    wait_until "window \"$1\" did not become active" is_active "$id"
    echo "$id"
}

window_gone() { [ -z "$(window_id "$1")" ]; }
await_gone() { wait_until "window \"$1\" did not close" window_gone "$1"; }

# Opens a menu of the active window with its access key (alt+$1) and waits until the menu,
# a window of its own, is shown.
open_menu() {
    local before
    before=$(program_windows)
    more_windows() { [ "$(program_windows)" -gt "$before" ]; }
    xdotool key "alt+$1"
    wait_until "the menu alt+$1 did not open" more_windows
}
program_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

# Waits for the program to end and fails unless it ended with status 0.
await_clean_exit() {
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    wait_until "the program did not end" ended
    local status
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
