# Steps the scripts that drive the real program under Xvfb share. Sourced
# after the program was started in the background with its pid in $pid.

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

# Clicks the main window $1's Exit menu (its menu bar $2 pixels high) and
# ends the script with the program's own exit status, or 124 when it does
# not end within 5 s.
exit_by_menu() {
  xdotool mousemove --window "$1" 14 $(($2 / 2)) click 1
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
