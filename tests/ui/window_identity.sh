#!/usr/bin/env bash
# Runs inside an X server (xvfb-run): starts the program, waits for its main
# window, prints the window's class and the sizes of its icon as xprop shows
# them, then ends the program. Exits 124 when the window did not appear.
#   window_identity.sh PROGRAM
set -u
program=$1

"$program" &
pid=$!

window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Nadavex$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.05
done
status=0
if [ -n "$window" ]; then
  xprop -id "$window" WM_CLASS _NET_WM_ICON | grep -E '^WM_CLASS|Icon \('
else
  echo "no main window" >&2
  status=124
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
