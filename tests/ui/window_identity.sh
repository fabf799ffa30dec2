#!/usr/bin/env bash
# Runs inside an X server (xvfb-run): starts the program, waits for its main
# window, prints the window's class and the sizes of its icon as xprop shows
# them, then ends the program. Exits 124 when the window did not appear.
#   window_identity.sh PROGRAM
set -u
program=$1

source "$(dirname "$0")/xvfb_steps.sh"
start_program "$program"

window=$(find_window '^Nadavex$')
status=0
if [ -n "$window" ]; then
  xprop -id "$window" WM_CLASS _NET_WM_ICON | grep -E '^WM_CLASS|Icon \('
else
  echo "no main window" >&2
  status=124
fi
finish "$status"
