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

"$program" &
pid=$!
source "$(dirname "$0")/xvfb_steps.sh"

window=$(find_window '^Nadavex$')
[ -n "$window" ] || { echo "no main window" >&2; finish 124; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 446))
xdotool mousemove --window "$window" 300 $((menu + 282)) click 1
sleep 0.3
visible() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
before=$(visible)
for _ in $(seq 10); do
  xdotool key alt+a
  sleep 0.4
  [ "$(visible)" -gt "$before" ] && break
  xdotool key Escape
  sleep 0.2
done
xdotool key v

varisai=$(find_window '^Varisai$')
[ -n "$varisai" ] || { echo "no varisai window" >&2; finish 124; }
xdotool windowmove --sync "$varisai" 660 0
xdotool windowsize --sync "$varisai" 900 1000
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$varisai")"
xdotool mousemove --window "$varisai" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
sleep 0.3
xdotool key alt+m ctrl+a
xdotool type 120
xdotool key Tab
sleep 0.3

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
