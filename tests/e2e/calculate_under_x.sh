#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Quimbly in an empty folder under the X server this script runs in, with a window
# manager as on any desktop, and, as a person would: presses the first question's access key,
# types the four givens with Enter between them, presses Enter on Calculate, waits for the
# report window, checks the report file, closes the preview and the dialog with Esc and ends
# the program through its menu. On the way it checks that each window opens centred on the
# screen, frame included, and in the same place every time it opens. Waits for windows, never
# for a fixed time.
set -uo pipefail
quimbly="$1"
reportdump="$2"

source "$(dirname "${BASH_SOURCE[0]}")/under_x.sh"

# The frame of window $1 as "x y width height", from the client's place and the frame
# extents the window manager gives it.
frame_of() {
    local id="$1" x y w h extents
    x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $NF}')
    y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $NF}')
    w=$(xwininfo -id "$id" | awk '/Width:/ {print $NF}')
    h=$(xwininfo -id "$id" | awk '/Height:/ {print $NF}')
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r left right top bottom <<<"$extents"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Fails unless window $1 (title $2) stands in the middle of the screen, frame included.
check_centred() {
    local screen_w screen_h fx fy fw fh
    read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
    read -r fx fy fw fh < <(frame_of "$1")
    local dx=$((2 * fx + fw - screen_w)) dy=$((2 * fy + fh - screen_h))
    ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2)) ||
        fail "\"$2\" is not centred: frame $fw x $fh at $fx,$fy on $screen_w x $screen_h"
}

"$quimbly" &
pid=$!

main=$(await_window "Quimbly") || exit 1
check_centred "$main" "Quimbly"

# The input dialog opens in the same place, centred, every time.
xdotool key alt+1
dialog=$(await_window "Input Parameters") || exit 1
check_centred "$dialog" "Input Parameters"
first_place=$(frame_of "$dialog")
xdotool key Escape
await_gone "Input Parameters"
await_window "Quimbly" >/dev/null
xdotool key alt+1
dialog=$(await_window "Input Parameters") || exit 1
[ "$(frame_of "$dialog")" = "$first_place" ] ||
    fail "the input dialog opened at $(frame_of "$dialog") after $first_place"

for value in 1000000 50000 6 3; do
    xdotool type --delay 20 "$value"
    xdotool key Return
done
# The focus is on Calculate now; Enter presses it.
xdotool key Return
preview=$(await_window "Quimbly Report") || exit 1
check_centred "$preview" "Quimbly Report"
read -r _ _ preview_w preview_h < <(frame_of "$preview")
[ "$preview_w x $preview_h" = "640 x 480" ] ||
    fail "the preview's outer size is $preview_w x $preview_h, not 640 x 480"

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
no_report_file() { [ ! -f Quimbly.TMP ]; }
wait_until "Quimbly.TMP is still there after the dialog closed" no_report_file

await_window "Quimbly" >/dev/null
# The File menu opens as a window of its own; Exit is its "x".
open_menu f
xdotool key x
await_clean_exit
echo "end to end: passed"
