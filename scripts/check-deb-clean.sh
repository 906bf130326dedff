#!/usr/bin/env bash
# Proves the Debian package on a clean Debian 12: builds the .deb, makes a throw-away
# minimal bookworm chroot with debootstrap from the mirror this machine's apt uses,
# installs the package there with apt-get, and starts the installed program under Xvfb
# on the simulated boards it ships. Too slow for every test run (a few minutes, mostly
# downloading); run it by hand, as root.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

[ "$(id -u)" -eq 0 ] || { echo "check-deb-clean.sh: run as root (debootstrap, chroot)" >&2; exit 1; }
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" debootstrap
started=$SECONDS
step() { echo "== $* ($((SECONDS - started)) s)"; }

step "building the package"
build_tree "$ROOT/build"
rm -f "$ROOT"/build/grabber-demo_*.deb
(cd "$ROOT/build" && cpack -G DEB >/dev/null)
deb="$(ls "$ROOT"/build/grabber-demo_*.deb)"

# The first Debian archive in apt's sources, one-line or deb822 format.
mirror="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  /etc/apt/sources.list.d/*.sources 2>/dev/null |
  grep -oE '^(deb\s+|URIs:\s*)https?://[^ ]+' | grep -v security | head -n1 | awk '{print $NF}' ||
  true)"
mirror="${mirror:-http://deb.debian.org/debian}"

chroot_dir="$(mktemp -d /var/tmp/grabber-demo-clean.XXXXXX)"
cleanup() {
  umount "$chroot_dir/proc" 2>/dev/null || true
  umount "$chroot_dir/dev/pts" 2>/dev/null || true
  rm -rf --one-file-system "$chroot_dir"
}
trap cleanup EXIT

step "debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror" >"$chroot_dir.log" 2>&1 ||
  { tail -20 "$chroot_dir.log" >&2; rm -f "$chroot_dir.log"; exit 1; }
rm -f "$chroot_dir.log"
mount -t proc proc "$chroot_dir/proc"
in_chroot() { chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$chroot_dir/root/"
in_chroot sh -c "cd /root && apt-get update -q >/dev/null &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$(basename "$deb") xvfb xauth" \
  >"$chroot_dir/root/install.log" 2>&1 || { tail -30 "$chroot_dir/root/install.log" >&2; exit 1; }
grep -E "^(Setting up grabber-demo|Need to get)" "$chroot_dir/root/install.log" || true

step "starting the installed program"
in_chroot grabber-demo --version
# Started under Xvfb, it must still run after five seconds with the simulated boards it
# ships loaded from its private folder.
in_chroot xvfb-run -a sh -c '
  grabber-demo & pid=$!
  sleep 5
  if ! kill -0 $pid 2>/dev/null; then wait $pid; echo "ended early with status $?"; exit 1; fi
  grep -o "/usr/lib/.*grabber-demo/libmorvane.so" /proc/$pid/maps | sort -u
  kill $pid' >"$chroot_dir/root/run.log" 2>&1 || { cat "$chroot_dir/root/run.log" >&2; exit 1; }
cat "$chroot_dir/root/run.log"
grep -q "/grabber-demo/libmorvane.so" "$chroot_dir/root/run.log" ||
  { echo "the program did not load its simulated boards" >&2; exit 1; }
step "passed: the package installs and runs on a clean Debian 12"
