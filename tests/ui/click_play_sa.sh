#!/usr/bin/env bash
# Runs inside an X server (xvfb-run): starts the program, waits for its main
# window, chooses the medium drone volume, clicks "Play Sa", waits until the
# ALSA output file has stopped growing, then clicks "Exit". Exits with the
# program's own exit status (124 when a step timed out).
#   click_play_sa.sh PROGRAM OUTPUT_GLOB_PREFIX
set -u
program=$1
output=$2

source "$(dirname "$0")/xvfb_steps.sh"
start_program "$program"

find_main_window || finish 124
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

exit_by_menu "$window" "$menu"
