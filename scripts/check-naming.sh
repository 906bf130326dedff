#!/usr/bin/env bash
# Checks our names against the one naming rule in the root .clang-tidy
# (readability-identifier-naming only) over the program's sources and their tests, with
# the compile commands of a configured build (default: build/). Two files at a time;
# prints every finding and fails when there is one.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"

if [ ! -f "$BUILD/compile_commands.json" ]; then
  echo "check-naming: no compile_commands.json in $BUILD; configure the build first" >&2
  exit 2
fi

# The folders the rule covers: the program's floors, the driver libraries, the tests and
# the benchmarks.
FOLDERS='(acquisition|adjust|app|bench|boards|controls|core|display|driver|recording|snapshots|tests)'

mapfile -t files < <(python3 - "$BUILD/compile_commands.json" "$ROOT" "$FOLDERS" <<'PY'
import json, re, sys
commands, root, folders = sys.argv[1], sys.argv[2], sys.argv[3]
pattern = re.compile(re.escape(root) + "/" + folders + "/.+\\.cpp$")
for f in sorted({entry["file"] for entry in json.load(open(commands))}):
    if pattern.match(f):
        print(f)
PY
)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-naming: no sources found in $BUILD/compile_commands.json" >&2
  exit 2
fi

findings="$(mktemp)"
trap 'rm -f "$findings"' EXIT
status=0
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P 2 clang-tidy -p "$BUILD" --quiet --extra-arg=-Wno-unknown-warning-option \
    2>/dev/null >"$findings" || status=$?

if grep -q 'readability-identifier-naming' "$findings" || [ "$status" -ne 0 ]; then
  cat "$findings"
  echo "check-naming: names break the rule in .clang-tidy (${#files[@]} files checked)" >&2
  exit 1
fi
echo "check-naming: ${#files[@]} files follow the naming rule"
