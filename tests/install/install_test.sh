#!/usr/bin/env bash
# Installs the program into a scratch DESTDIR under the prefix /usr and checks the
# installed copy: the files installed and nothing more, --version and --help without a
# display, the desktop entry, the manual page, and a walk to the first live window on the
# simulated boards it ships.
#   install_test.sh <build directory> <e2e walk runner> <artifacts directory> <driver file>...
set -euo pipefail
build="$1"
run_e2e="$2"
artifacts="$3"
shift 3
drivers=("$@")

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
root="$scratch/root"
exe="$root/usr/bin/grabber-demo"
private="$(cd "$root/usr" && find . -type d -path '*/lib*/grabber-demo' | sed 's|^\./||')"
[ -n "$private" ] || fail "no private library folder lib*/grabber-demo under /usr"

expected=("bin/grabber-demo"
          "share/applications/grabber-demo.desktop"
          "share/icons/hicolor/scalable/apps/grabber-demo.svg"
          "share/man/man1/grabber-demo.1.gz"
          "share/doc/grabber-demo/copyright"
          "share/doc/grabber-demo/changelog.gz")
for driver in "${drivers[@]}"; do expected+=("$private/$driver"); done
installed="$(cd "$root/usr" && find . -type f -o -type l | sed 's|^\./||' | sort)"
wanted="$(printf '%s\n' "${expected[@]}" | sort)"
[ "$installed" = "$wanted" ] ||
  fail "installed files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$installed") || true)"

# The licence: the machine-readable copyright file names it, and the text it points to is
# the one the source tree carries.
copyright="$root/usr/share/doc/grabber-demo/copyright"
grep -qx "License: GPL-3.0+" "$copyright" || fail "the copyright file names no GPL-3.0+ licence"
licence_text="$(grep -o '/usr/share/common-licenses/[A-Za-z0-9.-]*' "$copyright" | head -n1)"
[ "$licence_text" = /usr/share/common-licenses/GPL-3 ] ||
  fail "the copyright file points to '$licence_text' for the licence text"
here_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [ -f "$licence_text" ]; then
  cmp -s "$here_root/COPYING" "$licence_text" || fail "COPYING is not the text of $licence_text"
fi

# Answered without a window system.
version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --version)"
[[ "$version" =~ ^grabber-demo\ [0-9]+\.[0-9]+ ]] || fail "--version printed '$version'"
help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --help)"
for option in "--driver <sim|v4l2|stream|FILE>" "--help" "--version"; do
  grep -qF -- "$option" <<<"$help" || fail "--help does not name $option:
$help"
done
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --bogus 2>"$scratch/err" || status=$?
[ "$status" -eq 2 ] && grep -q "Unknown option 'bogus'" "$scratch/err" ||
  fail "an unknown option ended with status $status: $(cat "$scratch/err")"

desktop-file-validate "$root/usr/share/applications/grabber-demo.desktop" ||
  fail "the desktop entry does not validate"
grep -qx "Icon=grabber-demo" "$root/usr/share/applications/grabber-demo.desktop" ||
  fail "the desktop entry names another icon"
page="$(gzip -dc "$root/usr/share/man/man1/grabber-demo.1.gz")"
for part in ".SH OPTIONS" ".SH ENVIRONMENT" "MORVANE_SIM_BOARDS" "MORVANE_V4L2_DEVICES" \
            "$private" "BMP or PNG" \
            "lookup never loads a driver library from the current folder"; do
  grep -qF -- "$part" <<<"$page" || fail "the manual page lacks $part"
done

"$run_e2e" "$exe" first_live "$artifacts"
echo "passed: installed under $root/usr, drivers in /usr/$private"
