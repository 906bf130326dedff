#!/usr/bin/env bash
# A service manager's stop, a shutdown's hang-up and Ctrl+C end the program as Exit does:
# status 0 and the settings of the run written. Each signal is sent once the program has
# said (in /proc) that it catches it, so the test never races its start.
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

for signal in TERM INT HUP; do
  number="$(kill -l "$signal")"
  home="$scratch/$signal"
  mkdir -p "$home"
  # A script's background job starts with SIGINT ignored, which the program would keep.
  env --default-signal=INT,HUP HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$scratch" \
    MORVANE_SIM_BOARDS=1 MORVANE_SIM_SIGNALS=1:1 \
    "$exe" -platform offscreen --live >"$scratch/out" 2>"$scratch/err" </dev/null &
  pid=$!
  for _ in $(seq 200); do catches "$pid" "$number" && break; sleep 0.05; done
  # Half a second on, the signal finds the live display running and is served by its waits.
  sleep 0.5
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
  settings="$home/.config/grabber-demo/grabber-demo.conf"
  if [ "$status" -ne 0 ]; then
    echo "FAILED SIG$signal: status $status: $(cat "$scratch/err")"
    failures=$((failures + 1))
  elif ! grep -q '^Geometry=' "$settings" 2>/dev/null; then
    echo "FAILED SIG$signal: no main window geometry kept in $settings"
    failures=$((failures + 1))
  else
    echo "passed SIG$signal: status 0, settings kept"
  fi
done
exit $((failures > 0))
