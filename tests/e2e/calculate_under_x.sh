#!/usr/bin/env bash
# Starts Quimbly in an empty folder under the X server this script runs in and, as a person
# would: presses the first question's access key, types the four givens with Enter between
# them, presses Enter on Calculate, waits for the report window, checks the report file,
# closes the preview and the dialog with Esc and ends the program through its menu.
set -uo pipefail
quimbly="$1"
reportdump="$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

fail() {
    echo "FAIL: $*" >&2
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    exit 1
}

# Waits for a window whose title is exactly $1 to be mapped and gives it the keyboard focus.
await_window() {
    local id=""
    for _ in $(seq 1 200); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)
        [ -n "$id" ] && break
        sleep 0.05
    done
    [ -n "$id" ] || fail "window \"$1\" did not appear"
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.2
    echo "$id"
}

await_gone() {
    for _ in $(seq 1 200); do
        [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
        sleep 0.05
    done
    fail "window \"$1\" did not close"
}

"$quimbly" &
pid=$!

await_window "Quimbly" >/dev/null
xdotool key alt+1
await_window "Input Parameters" >/dev/null

for value in 1000000 50000 6 3; do
    xdotool type --delay 20 "$value"
    xdotool key Return
done
# The focus is on Calculate now; Enter presses it.
xdotool key Return
await_window "Quimbly Report" >/dev/null

[ -f Quimbly.TMP ] || fail "no report file was written"
dump=$("$reportdump" Quimbly.TMP) || fail "reportdump could not read the report"
echo "$dump" | grep -q $'^title\tReportPrinter Report$' || fail "report title"
echo "$dump" | grep -q $'\tA =$' || fail "no A line"
for expected in '\$1,000,000.00' '\$50,000.00' '6.00%' '3.00%' 'Number of years until balance is zero'; do
    echo "$dump" | grep -q -- "$expected" || fail "parameter block lacks $expected"
done
# N = 30 in the solved line, and the rows of years 1 and 30.
echo "$dump" | awk -F'\t' '$7 == "N =" {found = 1} END {exit !found}' || fail "no N line"
echo "$dump" | awk -F'\t' '$7 == "30" && $6 == "bold" {found = 1} END {exit !found}' \
    || fail "solved N is not 30"
echo "$dump" | grep -q $'\t\\$950,000.00$' || fail "year 1 balance after withdrawal"
rows=$(echo "$dump" | awk -F'\t' '$6 == "regular" && $4 == "Courier New" && $7 ~ /^[0-9]+$/ {n++} END {print n+0}')
[ "$rows" = 30 ] || fail "expected 30 rows, found $rows"

xdotool key Escape
await_gone "Quimbly Report"
await_window "Input Parameters" >/dev/null
xdotool key Escape
await_gone "Input Parameters"
sleep 0.2
[ -f Quimbly.TMP ] && fail "Quimbly.TMP is still there after the dialog closed"

await_window "Quimbly" >/dev/null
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
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "end to end: passed"
