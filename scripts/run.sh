#!/usr/bin/env bash
# Builds Grabber-Demo and starts it, by default on the simulated boards. Arguments are the
# program's own (--driver sim|v4l2|FILE, --live, --reset-settings, --help, --version); with
# none it starts the live display at once (--live). Without a display the program itself
# says so and ends with status 1.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
build_tree "$ROOT/build"

# With no arguments a newcomer sees moving pictures at once rather than an empty window.
if [ "$#" -eq 0 ]; then set -- --live; fi
exec "$ROOT/build/bin/grabber-demo" "$@"
