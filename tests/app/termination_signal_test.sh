#!/usr/bin/env bash
# A service manager's stop, a shutdown's hang-up and Ctrl+C end the program as Exit does:
# status 0, the settings of the run written and the recording that --record started
# closed whole. Each signal is sent once the program has said (in /proc) that it catches it
# and its recording has begun, so the test never races its start.
#   termination_signal_test.sh <grabber-demo executable>
set -uo pipefail
exe="$1"
scratch="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
failures=0

catches() {
  local mask
  mask="$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null)" || return 1
  [ -n "$mask" ] && (((0x$mask >> ($2 - 1)) & 1))
}

fail() {
  echo "FAILED SIG$signal: $*"
  failures=$((failures + 1))
}

for signal in TERM INT HUP; do
  number="$(kill -l "$signal")"
  home="$scratch/$signal"
  videos="$home/Videos/Grabber-Demo"
  mkdir -p "$home"
  # A script's background job starts with SIGINT ignored, which the program would keep.
  env --default-signal=INT,HUP HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_RUNTIME_DIR="$scratch" MORVANE_SIM_BOARDS=1 MORVANE_SIM_SIGNALS=1:1 \
    "$exe" -platform offscreen --live --record >"$scratch/out" 2>"$scratch/err" </dev/null &
  pid=$!
  for _ in $(seq 400); do
    catches "$pid" "$number" && compgen -G "$videos/*.mkv" >/dev/null && break
    sleep 0.05
  done
  # A second of frames in the file, its first cluster closed.
  sleep 1
  kill -s "$signal" "$pid"
  # A program that does not end within 30 s is ended for it, and fails.
  for _ in $(seq 300); do
    grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null || [ ! -e "/proc/$pid" ] && break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  status=0
  wait "$pid" || status=$?
  pid=""
  files=("$videos"/*.mkv)
  if [ "$status" -ne 0 ]; then
    fail "status $status: $(cat "$scratch/err")"
  elif ! grep -q '^Geometry=' "$home/.config/grabber-demo/grabber-demo.conf" 2>/dev/null; then
    fail "no main window geometry kept in the settings file"
  elif [ ! -f "${files[0]}" ]; then
    fail "--record made no file in $videos"
  else
    # Whole: the trailer written, so ffprobe reads a duration and every packet.
    probe="$(ffprobe -v error -count_packets -select_streams v:0 \
      -show_entries stream=nb_read_packets:format=duration -of csv=p=0 "${files[0]}" 2>&1)"
    packets="$(sed -n 1p <<<"$probe")"
    duration="$(sed -n 2p <<<"$probe")"
    if ! [[ "$packets" =~ ^[1-9][0-9]*$ && "$duration" =~ ^[0-9.]+$ ]]; then
      fail "the recording does not read back whole: $probe"
    else
      echo "passed SIG$signal: status 0, settings kept, $packets frames in $duration s"
    fi
  fi
done
exit $((failures > 0))
