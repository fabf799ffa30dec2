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

"$program" &
pid=$!
source "$(dirname "$0")/xvfb_steps.sh"

window=$(find_window '^Nadavex$')
[ -n "$window" ] || { echo "no main window" >&2; finish 124; }
# A click on a blank spot (below "Play the (correct) Chosen Note") makes
# the window active, which its access keys need.
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 446))
xdotool mousemove --window "$window" 300 $((menu + 282)) click 1
sleep 0.3
# The first keys after start-up may be lost: press Alt+A until the Practice
# menu (a second visible window) is up.
visible() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
before=$(visible)
for _ in $(seq 10); do
  xdotool key alt+a
  sleep 0.4
  [ "$(visible)" -gt "$before" ] && break
  xdotool key Escape
  sleep 0.2
done
xdotool key s

sing=$(find_window '^Sing along$')
[ -n "$sing" ] || { echo "no sing-along window" >&2; finish 124; }
# With no window manager it may cover the main window's menu bar: move it
# beside it (the screen is 1600 pixels wide).
xdotool windowmove --sync "$sing" 860 0
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$sing")"
xdotool mousemove --window "$sing" $((WIDTH / 2)) $((HEIGHT / 2)) click 1   # on the trace
sleep 0.3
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
