#!/usr/bin/env bash
# A machine that records around the clock, cut every minute: `--live --record` under Xvfb
# with "New file every" 1 minute in the settings file, ended by SIGTERM a little more than
# two minutes on. Each window then has three whole files that ffprobe reads, named by the
# clock, whose durations add up to the recording's time within a second per cut.
#   recording_split_walk.sh <grabber-demo executable>
set -uo pipefail
exe="$1"
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "FAILED: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"
# The test runner may ask for the offscreen platform; this walk is about the real one.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

home="$scratch/home"
folder="$home/recordings"
mkdir -p "$home/.config/grabber-demo"
cat >"$home/.config/grabber-demo/grabber-demo.conf" <<CONF
[Recording]
Folder=$folder
Codec=H264
SplitMinutes=1
KeepFreeGB=0
CONF

# Two minutes and five seconds from a start between :03 and :47 pass exactly two cuts of
# the minute, with seconds to spare on either side.
while second=$((10#$(date +%S))); ((second < 3 || second > 45)); do sleep 0.5; done

env --default-signal=INT,HUP HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  XDG_RUNTIME_DIR="$scratch" MORVANE_SIM_BOARDS=2 MORVANE_SIM_SIGNALS=1:1,1:1 \
  "$exe" --live --record >"$scratch/out" 2>"$scratch/err" </dev/null &
pid=$!
pids+=("$pid")
for _ in $(seq 600); do
  compgen -G "$folder/*.mkv" >/dev/null && break
  sleep 0.05
done
started="$(date +%s.%N)"
compgen -G "$folder/*.mkv" >/dev/null || { echo "FAILED: --record made no file: $(cat "$scratch/err")"; exit 1; }
sleep 125
ended="$(date +%s.%N)"
kill -TERM "$pid"
status=0
for _ in $(seq 300); do [ -e "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null || break; sleep 0.1; done
kill -9 "$pid" 2>/dev/null
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAILED: status $status: $(cat "$scratch/err")"
  exit 1
fi

elapsed="$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.3f", b - a }')"
failures=0
windows="$(cd "$folder" && ls -- *.mkv | sed -E 's/^(Grabber[0-9]+-Channel[0-9]+)-.*/\1/' | sort -u)"
[ -n "$windows" ] || { echo "FAILED: no files"; exit 1; }
for window in $windows; do
  files=("$folder/$window"-*.mkv)
  total=0
  for file in "${files[@]}"; do
    duration="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")"
    packets="$(ffprobe -v error -count_packets -select_streams v:0 \
      -show_entries stream=nb_read_packets -of csv=p=0 "$file")"
    if ! [[ "$duration" =~ ^[0-9.]+$ && "$packets" =~ ^[1-9][0-9]*$ ]]; then
      echo "FAILED $window: $(basename "$file") does not read back whole: $duration $packets"
      failures=$((failures + 1))
      continue
    fi
    echo "$(basename "$file"): $duration s, $packets frames"
    total="$(awk -v a="$total" -v b="$duration" 'BEGIN { printf "%.3f", a + b }')"
  done
  if [ "${#files[@]}" -ne 3 ]; then
    echo "FAILED $window: ${#files[@]} files, not 3"
    failures=$((failures + 1))
  fi
  # The later files are named by whole minutes.
  for file in "${files[@]:1}"; do
    [[ "$(basename "$file")" =~ -[0-9]{2}-00\.mkv$ ]] ||
      { echo "FAILED $window: $(basename "$file") not named by its minute"; failures=$((failures + 1)); }
  done
  cuts=$((${#files[@]} - 1))
  if awk -v t="$total" -v e="$elapsed" -v c="$cuts" 'BEGIN { d = t - e; exit !(d > c || -d > c) }'; then
    echo "FAILED $window: durations add up to $total s, the recording took $elapsed s"
    failures=$((failures + 1))
  else
    echo "passed $window: ${#files[@]} files, $total s of $elapsed s"
  fi
done
exit $((failures > 0))
