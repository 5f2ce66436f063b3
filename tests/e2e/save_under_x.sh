#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Quimbly under the X server this script runs in (with a window manager), calculates
# the first question as a person would, and from the report window saves the report as a
# PDF with Ctrl+Shift+S and exports the schedule with File > Export CSV, typing the file names
# into the file dialog. Checks the files: the PDF's text and title, the table's header, rows
# and line ends.
set -uo pipefail
quimbly="$1"

source "$(dirname "${BASH_SOURCE[0]}")/under_x.sh"
# A home of its own: the file dialog starts in its documents folder.
export HOME="$work/home"
mkdir -p "$HOME/Documents"

"$quimbly" &
pid=$!

await_window "Quimbly" >/dev/null
xdotool key alt+1
await_window "Input Parameters" >/dev/null
for value in 1000000 50000 6 3; do
    xdotool type --delay 20 "$value"
    xdotool key Return
done
xdotool key Return
await_window "Quimbly Report" >/dev/null

# Save as PDF: the shortcut, the dialog in the documents folder, a name typed over the
# proposed one.
xdotool key ctrl+shift+s
await_window "Save as PDF" >/dev/null
xdotool key ctrl+a
xdotool type --delay 10 "$work/report.pdf"
xdotool key Return
await_gone "Save as PDF"
pdf_written() { test -s "$work/report.pdf"; }
wait_until "no PDF was written" pdf_written
pdfinfo "$work/report.pdf" | grep -q '^Title: *Quimbly Report$' || fail "PDF title"
text=$(pdftotext -layout "$work/report.pdf" -) || fail "pdftotext could not read the PDF"
for expected in '\$1,000,000.00' '\$50,000.00' '6.00%' 'Number of years until balance is zero' \
    '\$950,000.00'; do
    echo "$text" | grep -q -- "$expected" || fail "the PDF lacks $expected"
done

# Export CSV through the File menu: the third item.
await_window "Quimbly Report" >/dev/null
open_menu f
xdotool key Down Down Return
await_window "Export CSV" >/dev/null
xdotool key ctrl+a
xdotool type --delay 10 "$work/schedule.csv"
xdotool key Return
await_gone "Export CSV"
csv_written() { test -s "$work/schedule.csv"; }
wait_until "no CSV was written" csv_written
head -n 1 "$work/schedule.csv" | cmp -s - <(printf 'Year,Withdrawal,Balance after withdrawal,Balance at end of year\r\n') ||
    fail "CSV header"
grep -q $'^1,50000.00,950000.00,1007000.00\r$' "$work/schedule.csv" || fail "CSV row of year 1"
rows=$(grep -c $'\r$' "$work/schedule.csv")
[ "$rows" = 31 ] || fail "expected a header and 30 rows, found $rows lines"

# The preview is still up and closes as usual.
await_window "Quimbly Report" >/dev/null
xdotool key Escape
await_gone "Quimbly Report"
await_window "Input Parameters" >/dev/null
xdotool key Escape
await_gone "Input Parameters"
await_window "Quimbly" >/dev/null
open_menu f
xdotool key x
await_clean_exit
echo "save and export under X: passed"
