#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader running: in the session
# bus it is started in, brings up the accessibility bus and a listener for
# the events a screen reader follows, runs the command with the listener's
# pid in A11Y_LISTENER_PID (SIGUSR1 to it starts a new block of counts in
# EVENTS, see atspi_listener.py), then ends both. Exits with the command's
# status.
#   dbus-run-session -- bench/practice/accessibility_session.sh EVENTS COMMAND [ARG...]
set -u
events=$1
shift
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$events.at-spi.log" 2>&1 &
launcher_pid=$!
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.05
done
rm -f "$events"
/usr/bin/python3 "$(dirname "$0")/atspi_listener.py" "$events" &
export A11Y_LISTENER_PID=$!
sleep 0.5
"$@"
status=$?
kill "$A11Y_LISTENER_PID" "$launcher_pid" 2>/dev/null
exit $status
