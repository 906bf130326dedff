#!/usr/bin/env bash
# Runs one end-to-end walk of the program in a private X display with a window manager
# (none with E2E_WINDOW_MANAGER=none) and an accessibility bus: the walk types and clicks like an operator and reads the
# windows through the accessibility tree.
#   run_e2e.sh <grabber-demo executable> <walk> <artifacts directory>
set -euo pipefail
exe="$1"
walk="$2"
artifacts="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$artifacts"

if [ -z "${E2E_INSIDE_DBUS:-}" ]; then
  E2E_INSIDE_DBUS=1 exec dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi

scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# A free display number, chosen by the server itself.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$scratch/display")"

# E2E_WINDOW_MANAGER=none walks as on a machine that shows only this program.
window_manager="${E2E_WINDOW_MANAGER:-openbox}"
if [ "$window_manager" = openbox ]; then
  openbox >"$artifacts/openbox-$walk.log" 2>&1 &
  pids+=($!)
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
# The window manager must be up before the program's first window: an unmanaged window
# never gets the keyboard. On a busy machine it can take some seconds.
if [ "$window_manager" = openbox ]; then
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi
sleep 1

# Every walk starts without remembered settings, and keeps its own.
export XDG_CONFIG_HOME="$scratch/config"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM
/usr/bin/python3 "$here/walk.py" "$exe" "$walk" "$artifacts" "$scratch/work"
