#!/usr/bin/env bash
# Sing along's processor time on the usual desktop path: the real program
# under Xvfb, ALSA's "default" routed through a private PulseAudio server,
# an accessibility bus with a listener that registers for the events a
# screen reader follows. The microphone is the monitor of a null sink that
# a looping sung phrase plays into; the drone plays into another null sink.
# It opens Practice > Sing along, starts a session with the drone, and reads
# the program's per-thread CPU from /proc over SECONDS with the window shown
# and again with it minimised (without a window manager the window is
# unmapped as a window manager does when it iconifies it).
#   sing-along-cpu.sh [-s SECONDS] [-b BUILD] [PROGRAM...]
#   sing-along-cpu.sh -l [-s SECONDS] [-b BUILD] [LATENCY_BENCH...]
#   sing-along-cpu.sh -v [-s SECONDS] [-b BUILD] [PROGRAM...]
# With -v it measures the Varisai window in the same way while a take is sung
# (tempo 30, so that the take outlasts both phases; keep SECONDS at most 20).
# With -l it measures, on the same path, the delay from a voice onset to the
# trace showing it and to the readout changing (sing_along_latency;
# its microphone is a FIFO that the sound server reads, written in real time).
# With $SING_ALONG_PERF set, perf records the shown phase into that file.
# PROGRAM defaults to BUILD/bin/nadavex (BUILD defaults to build); several
# programs are measured in turn in one run, for a before/after comparison.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=30
build=$root/build
latency=
window_kind=sing
while getopts "lvs:b:" opt; do
  case $opt in
    l) latency=1 ;;
    v) window_kind=varisai ;;
    s) seconds=$OPTARG ;;
    b) build=$OPTARG ;;
    *) echo "usage: $0 [-s SECONDS] [-b BUILD] [PROGRAM...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
programs=("$@")
if [ ${#programs[@]} -eq 0 ] && [ -n "$latency" ]; then
  cmake --build "$build" --target sing_along_latency >/dev/null
  programs=("$build/tests/sing_along_latency")
elif [ ${#programs[@]} -eq 0 ]; then
  cmake --build "$build" --target nadavex >/dev/null
  programs=("$build/bin/nadavex")
fi
for tool in xvfb-run xdotool pulseaudio pactl pacat sox dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps)" >&2; exit 1; }
done
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "at-spi2-core is not installed (scripts/install-deps)" >&2; exit 1; }

work=$(mktemp -d /tmp/sing-along-cpu.XXXXXX)
pulse_pid=
voice_pid=
cleanup() {
  [ -n "$voice_pid" ] && kill "$voice_pid" 2>/dev/null
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A private sound server, like a desktop's: the drone's sink and the voice's.
mkdir -p "$work/run/pulse" "$work/home" "$work/config"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home PULSE_RUNTIME_PATH=$work/run/pulse
export XDG_CONFIG_HOME=$work/config PULSE_SERVER=unix:$work/pulse.sock
pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
  --load="module-null-sink sink_name=speakers" \
  --load="module-null-sink sink_name=voice rate=44100 channels=1" \
  --load="module-pipe-source source_name=fifo file=$work/voice.fifo format=s16le rate=44100 channels=1" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.sock" \
  >"$work/pulseaudio.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null || { cat "$work/pulseaudio.log" >&2; exit 1; }
pactl set-default-sink speakers
pactl set-default-source voice.monitor
[ -n "$latency" ] && pactl set-default-source fifo

# ALSA's default through the server, whatever the machine's own settings say.
cat >"$work/asound.conf" <<'EOF'
</usr/share/alsa/alsa.conf>
pcm.!default { type pulse }
ctl.!default { type pulse }
EOF
export ALSA_CONFIG_PATH=$work/asound.conf
unset NADAVEX_ALSA_DEVICE NADAVEX_ALSA_CAPTURE_DEVICE

# The learner: Sa, ga, pa and upper Sa over E with breaths, sung for ever.
sox -q -n -r 44100 -c 1 -b 16 "$work/phrase.wav" \
  synth 1.3 sine 164.81 gain -12 pad 0.3 0.25 : \
  synth 1.3 sine 206.01 gain -12 pad 0 0.25 : \
  synth 1.3 sine 247.22 gain -12 pad 0 0.25 : \
  synth 1.3 sine 329.63 gain -12 pad 0 0.25
sox -q "$work/phrase.wav" -t raw - repeat 2000 |
  pacat --playback -d voice --rate=44100 --channels=1 --format=s16le --raw &
voice_pid=$!

# One program's run, inside the X server, the session bus and the
# accessibility session.
cat >"$work/under-desktop.sh" <<'EOF'
#!/usr/bin/env bash
set -u
program=$1 seconds=$2 work=$3 here=$4 label=$5 kind=${6:-sing}
listener_pid=$A11Y_LISTENER_PID

if [ "$label" = latency ]; then
  exec "$program" "$work/voice.fifo" "$seconds"
fi
source "$here/../../tests/ui/xvfb_steps.sh"
start_program "$program"

find_main_window || finish 124
activate_main_window
if [ "$kind" = varisai ]; then
  open_practice_window v Varisai 660 900x1000 || finish 124
  sing=$practice
  set_varisai_tempo 30   # the slowest, for a long take
  xdotool key alt+g   # Sing
else
  open_practice_window s 'Sing along' 860 || finish 124
  sing=$practice
  xdotool key alt+t   # Start, with the drone ticked
fi

# Per thread: "tid name ticks wake-ups", the name as the kernel keeps it and
# the wake-ups as the times it slept and was woken (voluntary switches).
threads() {
  for stat in /proc/"$pid"/task/*/stat; do
    awk -v tid="$(basename "$(dirname "$stat")")" '
      FNR == NR { line = $0; lp = index(line, "("); rp = 0
        for (i = length(line); i > 0; --i) if (substr(line, i, 1) == ")") { rp = i; break }
        name = substr(line, lp + 1, rp - lp - 1); gsub(/ /, "_", name)
        split(substr(line, rp + 2), f, " "); ticks = f[12] + f[13]; next }
      /^voluntary_ctxt_switches/ { wakes = $2 }
      END { if (name != "") print tid, name, ticks, wakes + 0 }' \
      "$stat" "$(dirname "$stat")/status" 2>/dev/null
  done
}
rss() { awk '/VmRSS/ { print $2 }' "/proc/$pid/status"; }
measure() {   # measure PHASE
  kill -USR1 "$listener_pid"
  threads >"$work/t0"
  local r0 s0 s1
  r0=$(rss); s0=$(date +%s.%N)
  sleep "$seconds"
  threads >"$work/t1"; s1=$(date +%s.%N)
  kill -USR1 "$listener_pid"
  awk -v hz="$(getconf CLK_TCK)" -v s="$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')" \
    -v phase="$1" -v pid="$pid" -v r0="$r0" -v r1="$(rss)" '
    FNR == NR { start[$1] = $3; woke[$1] = $4; next }
    { used = $3 - ($1 in start ? start[$1] : 0); total += used
      wakes = $4 - ($1 in woke ? woke[$1] : 0)
      if (used > 0) { name = $2; if ($1 == pid) name = "window(main)"
        rows[++n] = sprintf("    %-7s %-18s %6.2f %%  %6.1f wake-ups/s", $1, name,
                            used * 100 / hz / s, wakes / s) } }
    END { printf "  %s: %.2f %% of one core over %.1f s; resident %d kB then %d kB\n",
                 phase, total * 100 / hz / s, s, r0, r1
          for (i = 1; i <= n; ++i) print rows[i] }' "$work/t0" "$work/t1"
}

sleep 2
# $SING_ALONG_PERF names a file for perf's samples of the shown phase.
perf_pid=
if [ -n "${SING_ALONG_PERF:-}" ]; then
  perf record -q -e cpu-clock -F 999 -g -p "$pid" -o "$SING_ALONG_PERF" -- sleep "$seconds" \
    >/dev/null 2>&1 &
  perf_pid=$!
fi
measure "shown"
[ -n "$perf_pid" ] && wait "$perf_pid"
xdotool windowminimize "$sing" 2>/dev/null
sleep 0.3
# No window manager: unmap it as one does when it iconifies a window.
xdotool windowunmap --sync "$sing"
sleep 2
measure "minimised"
xdotool windowmap --sync "$sing"
sleep 0.5
xdotool key --window "$sing" alt+t   # Stop (in both windows)
sleep 0.5
kill -USR1 "$listener_pid"
sleep 0.3
exit_by_menu "$window" "$menu"
EOF
chmod +x "$work/under-desktop.sh"

echo "ALSA default -> PulseAudio $(pulseaudio --version | awk '{ print $2 }') (null sinks), accessibility bus with a listener; $seconds s each"
if [ -n "$latency" ]; then
  for program in "${programs[@]}"; do
    echo "$program"
    xvfb-run -a -s '-screen 0 1600x1200x24' dbus-run-session -- \
      "$here/accessibility_session.sh" "$work/events-latency" \
      "$work/under-desktop.sh" "$program" "$seconds" "$work" "$here" latency 2>"$work/stderr" ||
      { echo "  (the run ended with status $?)"; grep -v dbus-daemon "$work/stderr" >&2; }
  done
  exit 0
fi
n=0
for program in "${programs[@]}"; do
  n=$((n + 1))
  echo "$program"
  xvfb-run -a -s '-screen 0 1600x1200x24' dbus-run-session -- \
    "$here/accessibility_session.sh" "$work/events-$n" \
    "$work/under-desktop.sh" "$program" "$seconds" "$work" "$here" "$n" "$window_kind" ||
    echo "  (the run ended with status $?)"
  if [ -f "$work/events-$n" ]; then
    # The second and third blocks: the shown and the minimised phase.
    awk 'BEGIN { block = 0 } /^--$/ { ++block; next }
         block == 1 { shown += $1 } block == 2 { hidden += $1 }
         END { printf "  accessibility events heard: %d shown, %d minimised\n", shown, hidden }' \
      "$work/events-$n"
    awk 'BEGIN { block = 0 } /^--$/ { ++block; next } block == 1 { print "    " $0 }' "$work/events-$n"
  fi
done
