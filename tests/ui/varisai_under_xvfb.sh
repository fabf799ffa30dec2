#!/usr/bin/env bash
# Runs inside an X server (xvfb-run): starts the program, opens Practice >
# Varisai by its access keys, sets the tempo to 120, presses Listen and takes
# a picture while it plays, presses Stop, then Sing, and takes pictures while
# the learner sings and after the report; then clicks "Exit". Exits with the
# program's own exit status (124 when a step timed out).
#   varisai_under_xvfb.sh PROGRAM PICTURE_PREFIX TAKE_SECONDS
set -u
program=$1
pictures=$2
seconds=$3

source "$(dirname "$0")/xvfb_steps.sh"
start_program "$program"

find_main_window || finish 124
activate_main_window
open_practice_window v Varisai 660 900x1000 || finish 124
varisai=$practice
set_varisai_tempo 120

# Listen: past the count-in (4 s at 120), into the exercise.
xdotool key alt+l
sleep 5.2
xwd -silent -id "$varisai" -out "$pictures-listening.xwd"
xdotool key alt+t   # Stop
sleep 0.5

# Sing: the program's processor time while it runs the take (drone, clicks,
# microphone, detection and drawing), from 1 s after Sing.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
xdotool key alt+g
sleep 1
start_ticks=$(ticks)
start_time=$(date +%s.%N)
sleep 6
xwd -silent -id "$varisai" -out "$pictures-singing.xwd"
sleep "$(awk -v s="$seconds" 'BEGIN { print s - 7 }')"
end_ticks=$(ticks)
end_time=$(date +%s.%N)
awk -v t0="$start_ticks" -v t1="$end_ticks" -v hz="$(getconf CLK_TCK)" -v s0="$start_time" \
  -v s1="$end_time" 'BEGIN {
    printf "singing: %.2f %% of one core over %.1f s\n", (t1 - t0) * 100 / hz / (s1 - s0), s1 - s0 }'
sleep 1.5
xwd -silent -id "$varisai" -out "$pictures-report.xwd"

exit_by_menu "$window" "$menu"
