#!/usr/bin/env bash
# The program with a valid command line and no display it can open: one line on the
# standard error and status 1, never Qt's abort.
#   no_display_test.sh <grabber-demo executable>
set -uo pipefail
exe="$1"
expected="grabber-demo: cannot open a display: set DISPLAY or WAYLAND_DISPLAY, or run with -platform offscreen (or vnc to watch it over VNC)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# Runs the program in an environment of its own: `check NAME [VAR=VALUE]... -- [ARG]...`.
check() {
  local name="$1"
  shift
  local environment=(PATH="$PATH" HOME="$scratch" XDG_RUNTIME_DIR="$scratch")
  while [ "$1" != "--" ]; do
    environment+=("$1")
    shift
  done
  shift
  env -i "${environment[@]}" "$exe" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null
  local status=$?
  if [ "$status" -ne 1 ] || [ -s "$scratch/out" ] || [ "$(cat "$scratch/err")" != "$expected" ]; then
    echo "FAILED $name: status $status, standard output '$(cat "$scratch/out")'," \
      "standard error '$(cat "$scratch/err")'"
    failures=$((failures + 1))
  else
    echo "passed $name"
  fi
}

check "no display at all" --
check "the program's own options" -- --live --driver sim
check "an X server that does not answer" DISPLAY=unix:64999 --
check "-display naming one that does not answer" -- -display unix:64998
check "xcb asked for, no display" QT_QPA_PLATFORM=xcb --
check "-platform xcb over an offscreen environment" QT_QPA_PLATFORM=offscreen -- -platform xcb
check "a Wayland session with no compositor" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-64999 --
[ "$failures" -eq 0 ]
