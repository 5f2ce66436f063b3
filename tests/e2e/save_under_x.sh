#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Quimbly under the X server this script runs in (with a window manager), calculates
# the first question as a person would, and from the report window saves the report as a
# PDF with Ctrl+Shift+S and exports the schedule with File > Export CSV, typing the file names
# into the file dialog. Checks the files: the PDF's text and title, the table's header, rows
# and line ends.
set -uo pipefail
quimbly="$1"

work="$(mktemp -d)"
cd "$work" || exit 1
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A home of its own: the file dialog starts in its documents folder.
export HOME="$work/home"
mkdir -p "$HOME/Documents"
unset QT_QPA_PLATFORM

cleanup() {
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits until $1 succeeds, for at most ten seconds.
await() {
    for _ in $(seq 1 200); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

window_id() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1
}

has_window() { [ -n "$(window_id "$1")" ]; }
no_window() { [ -z "$(window_id "$1")" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Waits for a window whose title is exactly $1 and gives it the keyboard focus.
await_window() {
    await has_window "$1" || fail "window \"$1\" did not appear"
    local id
    id=$(window_id "$1")
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    await is_active "$id" || fail "window \"$1\" has no focus"
}

await_gone() {
    await no_window "$1" || fail "window \"$1\" did not close"
}

openbox >/dev/null 2>&1 &
wm=$!
await xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || fail "no window manager came up"

"$quimbly" &
pid=$!

await_window "Quimbly"
xdotool key alt+1
await_window "Input Parameters"
for value in 1000000 50000 6 3; do
    xdotool type --delay 20 "$value"
    xdotool key Return
done
xdotool key Return
await_window "Quimbly Report"

# Save as PDF: the shortcut, the dialog in the documents folder, a name typed over the
# proposed one.
xdotool key ctrl+shift+s
await_window "Save as PDF"
xdotool key ctrl+a
xdotool type --delay 10 "$work/report.pdf"
xdotool key Return
await_gone "Save as PDF"
await test -s "$work/report.pdf" || fail "no PDF was written"
pdfinfo "$work/report.pdf" | grep -q '^Title: *Quimbly Report$' || fail "PDF title"
text=$(pdftotext -layout "$work/report.pdf" -) || fail "pdftotext could not read the PDF"
for expected in '\$1,000,000.00' '\$50,000.00' '6.00%' 'Number of years until balance is zero' \
    '\$950,000.00'; do
    echo "$text" | grep -q -- "$expected" || fail "the PDF lacks $expected"
done

# Export CSV through the File menu: the third item.
await_window "Quimbly Report"
xdotool key alt+f
sleep 0.3
xdotool key Down Down Return
await_window "Export CSV"
xdotool key ctrl+a
xdotool type --delay 10 "$work/schedule.csv"
xdotool key Return
await_gone "Export CSV"
await test -s "$work/schedule.csv" || fail "no CSV was written"
head -n 1 "$work/schedule.csv" | cmp -s - <(printf 'Year,Withdrawal,Balance after withdrawal,Balance at end of year\r\n') ||
    fail "CSV header"
grep -q $'^1,50000.00,950000.00,1007000.00\r$' "$work/schedule.csv" || fail "CSV row of year 1"
rows=$(grep -c $'\r$' "$work/schedule.csv")
[ "$rows" = 31 ] || fail "expected a header and 30 rows, found $rows lines"

# The preview is still up and closes as usual.
await_window "Quimbly Report"
xdotool key Escape
await_gone "Quimbly Report"
await_window "Input Parameters"
xdotool key Escape
await_gone "Input Parameters"
await_window "Quimbly"
xdotool key alt+f
sleep 0.3
xdotool key x
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "save and export under X: passed"
