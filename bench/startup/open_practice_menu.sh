#!/usr/bin/env bash
# Opens the Practice menu of the running program (pid $1) under Xvfb, for
# startup_probe -p: makes the main window active with a click on a blank
# spot, then presses Alt+A until the menu is up (the first keys after a
# start may be lost).
set -u
window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --pid "$1" --name '^Nadavex$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || exit 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 300 $((HEIGHT - 446 + 282)) click 1
sleep 0.3
visible() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
before=$(visible)
for _ in $(seq 10); do
  xdotool key alt+a
  sleep 0.4
  [ "$(visible)" -gt "$before" ] && exit 0
  xdotool key Escape
  sleep 0.2
done
exit 1
