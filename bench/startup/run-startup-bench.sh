#!/usr/bin/env bash
# Start-up benchmark: the program against a minimal Qt Widgets window built
# with the same flags, started in turn under one Xvfb server N times each.
# Prints, per program, the medians of the time from exec to its window
# mapped, of the resident memory 2 s after exec and of the shared libraries
# mapped then, their ratios to the minimal window, and in how many starts
# libaubio, libQt6Charts and libavcodec were mapped.
#   bench/startup/run-startup-bench.sh              7 starts each, build/
#   bench/startup/run-startup-bench.sh -n 15 -b build-other
#   bench/startup/run-startup-bench.sh OLD/bin/nadavex build/bin/nadavex
#                   several programs side by side in one run (before/after);
#                   each must sit in a complete program folder
#   bench/startup/run-startup-bench.sh -o 5
#                   also opens Practice > History and Practice > Sing along 5
#                   times each (a fresh start each time) and prints the
#                   medians from the key press to the window mapped
#   bench/startup/run-startup-bench.sh -d
#                   as on a desktop: the starts run inside a session bus
#                   with the accessibility bus up and a listener like a
#                   screen reader's registered (without -d there is no
#                   session bus, and Qt's bus connection gives up at once)
#   bench/startup/run-startup-bench.sh -a null
#                   the sound device the program checks at start:
#                   pulse  (default when PulseAudio is installed) ALSA's
#                          default through a private PulseAudio server with
#                          a null sink, as on a desktop
#                   null   ALSA's null device
#                   none   whatever the machine has (without a working
#                          device the window timed is the start-up message)
set -euo pipefail
cd "$(dirname "$0")/../.."

runs=7
opens=0
build=build
audio=
desktop=0
while getopts "n:o:b:a:d" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    o) opens=$OPTARG ;;
    b) build=$OPTARG ;;
    a) audio=$OPTARG ;;
    d) desktop=1 ;;
    *) echo "usage: $0 [-n STARTS] [-o OPENINGS] [-b BUILD_DIR] [-a pulse|null|none] [-d] [PROGRAM...]" >&2
       exit 2 ;;
  esac
done
if [ -z "$audio" ]; then
  if command -v pulseaudio >/dev/null; then audio=pulse; else audio=null; fi
fi
shift $((OPTIND - 1))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$build/bin/nadavex")

for tool in xvfb-run python3; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed (scripts/install-deps)" >&2; exit 1; }
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if ! log=$(cmake --build "$build" --target nadavex startup_minimal_window startup_probe 2>&1); then
  echo "$log" >&2
  exit 1
fi

probe=$build/tests/startup_probe
minimal=$build/tests/startup_minimal_window
results=$(mktemp)
runtime=$(mktemp -d)
pulse_pid=
finish() {
  if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null; wait "$pulse_pid" 2>/dev/null; fi
  rm -rf "$results" "$runtime"
}
trap finish EXIT

# The program checks the sound device's formats before its window shows, and
# without a device it shows only its message; no sound is played. History
# reads an empty data folder, not the user's.
export XDG_RUNTIME_DIR=$runtime XDG_DATA_HOME=$runtime/data
case $audio in
  pulse)
    mkdir -p "$runtime/pulse"
    HOME=$runtime pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no \
      --log-target=file:"$runtime/pulse.log" --load=module-null-sink \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse/native" &
    pulse_pid=$!
    for _ in $(seq 100); do [ -S "$runtime/pulse/native" ] && break; sleep 0.05; done
    [ -S "$runtime/pulse/native" ] || { echo "$0: PulseAudio did not start" >&2; exit 1; }
    export PULSE_SERVER=unix:$runtime/pulse/native
    ;;
  null) export NADAVEX_ALSA_DEVICE=null ;;
  none) ;;
  *) echo "$0: -a takes pulse, null or none" >&2; exit 2 ;;
esac

# With -d, each X server's commands run in a session bus with the
# accessibility bus and a listener, as a screen reader has them.
session=()
if [ "$desktop" -eq 1 ]; then
  launcher=/usr/libexec/at-spi-bus-launcher
  for need in dbus-run-session dbus-send "$launcher"; do
    command -v "$need" >/dev/null || { echo "$0: $need is missing (scripts/install-deps)" >&2; exit 1; }
  done
  session=(dbus-run-session -- "$PWD/bench/practice/accessibility_session.sh" "$runtime/a11y-events")
fi

# One warm-up start of each (not counted), then the counted starts in turn.
xvfb-run -a -s '-screen 0 1280x1024x24' "${session[@]}" bash -c '
  probe=$1 runs=$2 results=$3; shift 3
  for round in $(seq 0 "$runs"); do
    for program in "$@"; do
      line=$("$probe" "$program" 2>/dev/null) || { echo "no window from $program" >&2; exit 1; }
      [ "$round" -eq 0 ] || printf "%s %s\n" "$program" "$line" >>"$results"
    done
  done' bash "$probe" "$runs" "$results" "$minimal" "${programs[@]}"

# The first opening of each practice window, from a fresh start each time.
menu="$PWD/bench/startup/open_practice_menu.sh \$1"
if [ "$opens" -gt 0 ]; then
  xvfb-run -a -s '-screen 0 1600x1200x24' "${session[@]}" bash -c '
    probe=$1 opens=$2 results=$3 menu=$4; shift 4
    for round in $(seq "$opens"); do
      for program in "$@"; do
        for key in h s; do
          line=$("$probe" -s 300 -p "$menu" -k "$key" "$program" 2>/dev/null) ||
            { echo "no window opened by $key in $program" >&2; exit 1; }
          printf "open %s %s %s\n" "$key" "$program" "${line##* }" >>"$results"
        done
      done
    done' bash "$probe" "$opens" "$results" "$menu" "${programs[@]}"
fi

where=$audio
[ "$desktop" -eq 0 ] || where="$audio, session and accessibility buses with a listener"
python3 - "$results" "$minimal" "$runs" "$where" <<'EOF'
import statistics
import sys

path, minimal, runs, audio = sys.argv[1:5]
starts = {}
opened = {}
for line in open(path):
    program, *fields = line.split()
    if program == "open":
        key, program, field = fields
        opened.setdefault((program, key), []).append(float(field.split("=")[1]))
        continue
    starts.setdefault(program, []).append(dict(f.split("=") for f in fields))

def median(program, key):
    return statistics.median(float(s[key]) for s in starts[program])

print(f"Medians of {runs} starts each under Xvfb, sound device: {audio}"
      " (exec to window mapped; memory and libraries 2 s after exec)")
print(f"{'program':<40} {'mapped ms':>9} {'ratio':>6} {'RSS MB':>7} {'ratio':>6} {'libs':>5} {'ratio':>6}"
      "  aubio charts avcodec")
base = {key: median(minimal, key) for key in ("map_ms", "rss_kb", "libs")}
for program in [minimal] + [p for p in starts if p != minimal]:
    m = {key: median(program, key) for key in base}
    mapped = [f"{sum(int(s[k]) for s in starts[program])}/{len(starts[program])}"
              for k in ("aubio", "charts", "avcodec")]
    print(f"{program:<40} {m['map_ms']:>9.1f} {m['map_ms'] / base['map_ms']:>5.2f}x"
          f" {m['rss_kb'] / 1024:>7.1f} {m['rss_kb'] / base['rss_kb']:>5.2f}x"
          f" {m['libs']:>5.0f} {m['libs'] / base['libs']:>5.2f}x"
          f"  {mapped[0]:>5} {mapped[1]:>6} {mapped[2]:>7}")
if opened:
    print("First opening, from the key press (sent by xdotool) to the window mapped, medians in ms")
    for program in [p for p in starts if p != minimal]:
        times = [opened.get((program, key), []) for key in ("h", "s")]
        print(f"{program:<40} History {statistics.median(times[0]):>6.1f} ({len(times[0])})"
              f"  Sing along {statistics.median(times[1]):>6.1f} ({len(times[1])})")
EOF
