#!/usr/bin/env bash
# Runs inside an X server (xvfb-run): starts the program, opens Practice >
# Sing along by its access keys, presses Start, takes a picture of the
# window while the learner sings and another after Stop, then clicks "Exit".
# Exits with the program's own exit status (124 when a step timed out).
#   sing_along_under_xvfb.sh PROGRAM PICTURE_PREFIX SING_SECONDS
set -u
program=$1
pictures=$2
seconds=$3

source "$(dirname "$0")/xvfb_steps.sh"
start_program "$program"

find_main_window || finish 124
activate_main_window
open_practice_window s 'Sing along' 860 || finish 124
sing=$practice
xdotool key alt+t   # Start
# The program's processor time and resident memory while it sings along
# (drone, microphone, detection and drawing), from 1 s after Start.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
rss() { awk '/VmRSS/ { print $2 }' "/proc/$pid/status"; }
sleep 1
start_ticks=$(ticks)
start_rss=$(rss)
start_time=$(date +%s.%N)
sleep "$(awk -v s="$seconds" 'BEGIN { print s - 1 }')"
end_ticks=$(ticks)
end_time=$(date +%s.%N)
awk -v t0="$start_ticks" -v t1="$end_ticks" -v hz="$(getconf CLK_TCK)" -v s0="$start_time" \
  -v s1="$end_time" -v r0="$start_rss" -v r1="$(rss)" 'BEGIN {
    printf "singing: %.2f %% of one core over %.1f s; resident %d kB then %d kB\n",
           (t1 - t0) * 100 / hz / (s1 - s0), s1 - s0, r0, r1 }'
xwd -silent -id "$sing" -out "$pictures-singing.xwd"
xdotool key alt+t   # Stop
sleep 0.5
xwd -silent -id "$sing" -out "$pictures-stopped.xwd"

exit_by_menu "$window" "$menu"
