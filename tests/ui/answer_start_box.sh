#!/usr/bin/env bash
# Runs inside an X server (xvfb-run): starts the program, waits for the
# first box it shows at start-up (captioned with the program's name, like
# the main window that a failed start never shows), answers it with Return
# and exits with the program's own exit status (124 when a step timed out).
#   answer_start_box.sh PROGRAM
set -u
program=$1

source "$(dirname "$0")/xvfb_steps.sh"
start_program "$program"

box=$(find_window '^Nadavex$')
[ -n "$box" ] || { echo "no box" >&2; finish 124; }
# Without a window manager the keyboard follows the pointer.
xdotool mousemove --window "$box" 10 10
sleep 0.2
xdotool key Return
await_end
