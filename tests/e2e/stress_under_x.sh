#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Quimbly under the X server this script runs in (with a window manager) and opens the
# planner window with Ctrl+T, as a person would: the window lives in a module that the
# program loads then, so this is where a module that does not fit the program would show.
# Waits for the window's figures, closes it with Esc and ends the program through its menu.
set -uo pipefail
quimbly="$1"

source "$(dirname "${BASH_SOURCE[0]}")/under_x.sh"

# The program starts without Qt Charts; the module brings it.
charts_loaded() { grep -q 'libQt6Charts' "/proc/$pid/maps"; }

"$quimbly" &
pid=$!

await_window "Quimbly" >/dev/null
charts_loaded && fail "Qt Charts was loaded before the planner window was opened"
xdotool key ctrl+t
await_window "Quimbly Planner" >/dev/null
charts_loaded || fail "the planner window is open without Qt Charts"
xdotool key Escape
await_gone "Quimbly Planner"
await_window "Quimbly" >/dev/null
open_menu f
xdotool key x
await_clean_exit
echo "PASS"
