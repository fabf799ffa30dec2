# Steps the scripts that drive the real program under Xvfb share. The
# steps after start_program need the program's pid in $pid.

# Starts the program $1 in the background; sets $pid.
start_program() {
  "$1" &
  pid=$!
}

# Ends the program and the script with status $1.
finish() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; exit "$1"; }

# The first visible window whose name matches $1, waiting up to 10 s;
# empty when none appeared.
find_window() {
  local found=
  for _ in $(seq 200); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ] && break
    sleep 0.05
  done
  echo "$found"
}

# Waits up to 5 s for the program to end and ends the script with the
# program's own exit status, or 124 when it did not end.
await_end() {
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
}

# Clicks the main window $1's Exit menu (its menu bar $2 pixels high) and
# ends the script as await_end does.
exit_by_menu() {
  xdotool mousemove --window "$1" 14 $(($2 / 2)) click 1
  await_end
}

# Sets $window to the main window and $menu to the height of its menu bar
# (the client area is 623 x 446 pixels below it); fails when the window did
# not appear.
find_main_window() {
  window=$(find_window '^Nadavex$')
  [ -n "$window" ] || { echo "no main window" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  menu=$((HEIGHT - 446))
}

# Makes the main window active, which its access keys need, once it has
# settled: a click on a blank spot below "Play the (correct) Chosen Note".
activate_main_window() {
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  menu=$((HEIGHT - 446))
  xdotool mousemove --window "$window" 300 $((menu + 282)) click 1
  sleep 0.3
}

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }

# Opens the active main window's Practice menu. The first keys after
# start-up may be lost: Alt+A is pressed until the menu (one more visible
# window) is up. Fails when it never came.
open_practice_menu() {
  local before
  before=$(visible_windows)
  for _ in $(seq 10); do
    xdotool key alt+a
    sleep 0.4
    [ "$(visible_windows)" -gt "$before" ] && return 0
    xdotool key Escape
    sleep 0.2
  done
  return 1
}

# Opens the practice window titled $2 by its access key $1 in the Practice
# menu, moves it to x = $3 at the top of the screen (with no window manager
# it may cover the main window's menu bar: the screen is 1600 pixels wide),
# gives it the size $4 (WIDTHxHEIGHT) if one is given, and makes it active
# with a click in its middle. Sets $practice to it; fails when it did not
# appear.
open_practice_window() {
  open_practice_menu
  xdotool key "$1"
  practice=$(find_window "^$2\$")
  [ -n "$practice" ] || { echo "no $2 window" >&2; return 1; }
  xdotool windowmove --sync "$practice" "$3" 0
  [ -n "${4:-}" ] && xdotool windowsize --sync "$practice" "${4%x*}" "${4#*x}"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$practice")"
  xdotool mousemove --window "$practice" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  sleep 0.3
}

# Types $1 into the active Varisai window's tempo box.
set_varisai_tempo() {
  xdotool key alt+m ctrl+a
  xdotool type "$1"
  xdotool key Tab
  sleep 0.3
}
