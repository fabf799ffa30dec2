#!/usr/bin/env bash
# Runs inside an X server (xvfb-run): starts the program, waits for its main
# window, chooses the medium drone volume, clicks "Play Sa", waits until the
# ALSA output file has stopped growing, then clicks "Exit". Exits with the
# program's own exit status (124 when a step timed out).
#   click_play_sa.sh PROGRAM OUTPUT_GLOB_PREFIX
set -u
program=$1
output=$2

"$program" &
pid=$!
finish() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; exit "$1"; }

window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Nadavex$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no main window" >&2; finish 124; }

# The client area is 623 x 446 pixels below the menu bar.
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 446))
click() { xdotool mousemove --window "$window" "$1" "$(($2 + menu))" click 1; }

click 170 134   # "Medium Vol" (fraSruthi 132,84 + option 12,44)
sleep 0.2
click 321 16    # "Play Sa" (292,4, 59 x 25)

# The test device plays instantly; wait until some bytes have landed and
# nothing has been added for half a second.
size() { cat "$output"* 2>/dev/null | wc -c; }
last=-1
for _ in $(seq 100); do
  now=$(size)
  [ "$now" -gt 0 ] && [ "$now" -eq "$last" ] && break
  last=$now
  sleep 0.5
done

xdotool mousemove --window "$window" 14 $((menu / 2)) click 1   # "Exit"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end" >&2
  finish 124
fi
wait "$pid"
exit $?
