#!/usr/bin/env bash
# Builds Grabber-Demo and starts it, by default on the simulated boards. Arguments are the
# program's own (--driver sim|v4l2|FILE, --live, --reset-settings, --help, --version); with
# none it starts the live display at once (--live).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
build_tree "$ROOT/build"

answers_alone=0
for argument in "$@"; do
  case "$argument" in -h | --help | -v | --version) answers_alone=1 ;; esac
done
if [ "$answers_alone" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
  [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Built $ROOT/build/bin/grabber-demo, but there is no display to show it on." >&2
  echo "Run it from a desktop session, or under Xvfb:  xvfb-run -a $ROOT/build/bin/grabber-demo" >&2
  exit 1
fi
# With no arguments a newcomer sees moving pictures at once rather than an empty window.
if [ "$#" -eq 0 ]; then set -- --live; fi
exec "$ROOT/build/bin/grabber-demo" "$@"
