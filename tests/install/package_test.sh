#!/usr/bin/env bash
# Builds the Debian package from the build tree and reads it back: its control fields,
# dependencies worked out from the libraries the program links, its files, and what
# lintian finds in it.
#   package_test.sh <build directory>
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$scratch/cpack.log")"
deb="$(find "$scratch" -maxdepth 1 -name 'grabber-demo_*.deb')"
[ -n "$deb" ] || fail "no grabber-demo_*.deb: $(ls "$scratch")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = grabber-demo ] || fail "Package: $(field Package)"
[ "$(field Section)" = video ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
grep -q "frame-grabber" <<<"$(field Description)" || fail "Description: $(field Description)"
depends="$(field Depends)"
for package in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libavfilter8 fonts-dejavu-core libqt6keychain1; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

files="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
for file in ./usr/bin/grabber-demo ./usr/share/applications/grabber-demo.desktop \
            ./usr/share/man/man1/grabber-demo.1.gz; do
  grep -qx -- "$file" <<<"$files" || fail "the package lacks $file"
done
grep -q '^\./usr/lib/.*grabber-demo/libmorvane\.so$' <<<"$files" ||
  fail "the package lacks the simulated boards in its private folder"
# Debian's own checker, every tag shown, informational and pedantic ones too.
status=0
lintian -I -E --pedantic "$deb" >"$scratch/lintian.log" 2>"$scratch/lintian.err" || status=$?
[ ! -s "$scratch/lintian.log" ] || fail "lintian finds:
$(cat "$scratch/lintian.log")"
[ "$status" -eq 0 ] || fail "lintian ended with status $status: $(cat "$scratch/lintian.err")"
echo "passed: $(basename "$deb"), lintian-clean, Depends: $depends"
