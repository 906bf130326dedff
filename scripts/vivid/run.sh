#!/usr/bin/env bash
# Runs test programs against the kernel's real video capture interface: boots Debian's own
# kernel under QEMU (software emulation, no KVM) with its virtual video test driver, vivid,
# set up as four analogue boards, runs each suite inside and reports what they found.
#
# usage: scripts/vivid/run.sh [--build DIR] [--suites FILE] [--suite LINE]...
#                             [--timeout SECONDS] [--suite-timeout SECONDS] [--cpus N]
#
# A suite line is: NAME [VAR=VALUE]... PROGRAM [ARGUMENT]...
# @SOURCE_DIR@ and @BUILD_DIR@ stand for the two trees; other relative paths are taken from
# the build tree, where each suite runs. Every word naming a file is copied into the
# machine at the same path, with the shared libraries ldd finds for it. Without --suite
# lines the suites come from tests/vivid/suites.txt.
#
# The kernel package is fetched with apt and kept in DIR/vivid-cache; each run's files
# and the serial console's log go to DIR/vivid. A failure names its step (download,
# unpack, initramfs, boot, modules, or the suite) and the script exits non-zero.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$HERE/../lib/common.sh"

BUILD="$ROOT/build"
SUITES_FILE="$ROOT/tests/vivid/suites.txt"
SUITE_LINES=()
VM_TIMEOUT=600
SUITE_TIMEOUT=240
VM_CPUS=2
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$(cd "$2" && pwd)"; shift 2 ;;
    --suites) SUITES_FILE="$2"; shift 2 ;;
    --suite) SUITE_LINES+=("$2"); shift 2 ;;
    --timeout) VM_TIMEOUT="$2"; shift 2 ;;
    --suite-timeout) SUITE_TIMEOUT="$2"; shift 2 ;;
    --cpus) VM_CPUS="$2"; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--suites FILE] [--suite LINE]... [--timeout S]" \
         "[--suite-timeout S] [--cpus N]" >&2; exit 2 ;;
  esac
done

CACHE="$BUILD/vivid-cache"
WORK="$BUILD/vivid"
# Four analogue boards: each instance has a video capture node plus raw VBI capture, video
# output and metadata capture nodes (so a scan of /dev/video* meets nodes it must skip), and
# four inputs: a TV tuner on input 0, S-Video on inputs 1-3 (two bits per input, 01 = TV,
# 10 = S-Video).
VIVID_OPTIONS="n_devs=4 node_types=0x20105,0x20105,0x20105,0x20105 num_inputs=4,4,4,4"
VIVID_OPTIONS+=" input_types=0xa9,0xa9,0xa9,0xa9"
MODULES=(mc videodev videobuf2-common videobuf2-v4l2 videobuf2-memops videobuf2-vmalloc
         videobuf2-dma-contig v4l2-dv-timings v4l2-tpg rc-core cec vivid)

STEP=setup
fail() {
  echo "vivid: FAILED in step $STEP: $*" >&2
  exit 1
}
trap 'echo "vivid: FAILED in step $STEP (command: $BASH_COMMAND)" >&2' ERR
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
elapsed() { echo $(($(date +%s%N) / 1000000 - $1)); }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds() { awk -v ms="$1" 'BEGIN { printf "%.1f", ms / 1000 }'; }

RUN_START=$(now_ms)
ensure_packages "${VIVID_PACKAGES[@]}"
mkdir -p "$CACHE"

# --- download: the kernel package that linux-image-amd64 depends on, kept across runs.
STEP=download
T0=$(now_ms)
# Prints "PACKAGE VERSION" of the kernel image that linux-image-amd64 depends on.
kernel_package() {
  apt-cache show --no-all-versions linux-image-amd64 2>/dev/null | awk '
    $1 == "Depends:" && match($0, /linux-image-[0-9][^ ,]* \(= [^)]+\)/) {
      split(substr($0, RSTART, RLENGTH), w, /[ ()=]+/); print w[1], w[2]; exit
    }'
}
cached_deb() {
  local deb
  for deb in "$CACHE"/"$1"_*.deb; do
    [ -f "$deb" ] && [ "$(dpkg-deb -f "$deb" Version)" = "$2" ] && { echo "$deb"; return; }
  done
  return 0
}
download_deb() {
  rm -rf "$CACHE/download"
  mkdir -p "$CACHE/download"
  # apt checks the package against the archive's signed index before keeping it.
  (cd "$CACHE/download" && apt-get download -q "$1=$2" >"$CACHE/download.log" 2>&1)
}
KERNEL_PACKAGE="$(kernel_package)"
if [ -z "$KERNEL_PACKAGE" ]; then
  as_root apt-get update -q >/dev/null </dev/null || fail "apt-get update failed"
  KERNEL_PACKAGE="$(kernel_package)"
fi
[ -n "$KERNEL_PACKAGE" ] || fail "apt knows no linux-image-amd64 package"
read -r PACKAGE VERSION <<<"$KERNEL_PACKAGE"
DEB="$(cached_deb "$PACKAGE" "$VERSION")"
if [ -z "$DEB" ]; then
  echo "vivid: downloading $PACKAGE $VERSION"
  if ! download_deb "$PACKAGE" "$VERSION"; then
    # The package lists may name a version the archive has replaced since.
    as_root apt-get update -q >/dev/null </dev/null || fail "apt-get update failed"
    read -r PACKAGE VERSION <<<"$(kernel_package)"
    download_deb "$PACKAGE" "$VERSION" ||
      fail "apt-get download $PACKAGE=$VERSION failed: $(tail -n 3 "$CACHE/download.log")"
  fi
  rm -f "$CACHE"/linux-image-*.deb
  mv "$CACHE"/download/*.deb "$CACHE/"
  rm -rf "$CACHE/download" "$CACHE/download.log"
  DEB="$(cached_deb "$PACKAGE" "$VERSION")"
  [ -n "$DEB" ] || fail "the downloaded package is not $PACKAGE $VERSION"
fi
DOWNLOAD_MS=$(elapsed "$T0")

# --- unpack: the kernel image and the twelve modules, uncompressed, kept across runs.
STEP=unpack
T0=$(now_ms)
KERNEL="$CACHE/kernel-$VERSION"
if [ ! -f "$KERNEL/complete" ]; then
  echo "vivid: unpacking $(basename "$DEB")"
  rm -rf "$CACHE"/kernel-* "$CACHE/unpack"
  dpkg-deb -x "$DEB" "$CACHE/unpack" || fail "dpkg-deb -x $DEB failed"
  mkdir -p "$KERNEL/modules"
  vmlinuz="$(find "$CACHE/unpack/boot" -name 'vmlinuz-*' | head -n 1)"
  [ -n "$vmlinuz" ] || fail "no vmlinuz in $(basename "$DEB")"
  # Under emulation the kernel's own decompressor takes seconds: boot the uncompressed
  # image instead, through its PVH entry point, when the image is xz-compressed as
  # Debian's are; otherwise boot the compressed image as it is.
  offset="$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$vmlinuz" | head -n 1 | cut -d: -f1)"
  if [ -n "$offset" ] &&
    (tail -c +$((offset + 1)) "$vmlinuz" 2>/dev/null || true) |
    xz -dc --single-stream >"$KERNEL/vmlinux" 2>/dev/null &&
    [ "$(head -c 4 "$KERNEL/vmlinux" | tail -c 3)" = ELF ]; then
    echo vmlinux >"$KERNEL/image"
  else
    rm -f "$KERNEL/vmlinux"
    cp "$vmlinuz" "$KERNEL/vmlinuz"
    echo vmlinuz >"$KERNEL/image"
  fi
  basename "$vmlinuz" | sed 's/^vmlinuz-//' >"$KERNEL/release"
  for module in "${MODULES[@]}"; do
    file="$(find "$CACHE/unpack" -path '*/kernel/drivers/media/*' \
      \( -name "$module.ko" -o -name "$module.ko.xz" \) | head -n 1)"
    [ -n "$file" ] || fail "module $module is not in $(basename "$DEB")"
    case "$file" in
      *.xz) xz -dc "$file" >"$KERNEL/modules/$module.ko" ;;
      *) cp "$file" "$KERNEL/modules/$module.ko" ;;
    esac
  done
  rm -rf "$CACHE/unpack"
  touch "$KERNEL/complete"
fi
UNPACK_MS=$(elapsed "$T0")

# --- initramfs: busybox, the modules, the suites' programs with their libraries.
STEP=initramfs
T0=$(now_ms)
rm -rf "$WORK"
ROOTFS="$WORK/root"
mkdir -p "$ROOTFS/bin" "$ROOTFS/vivid/modules" "$WORK/out"
! ldd /bin/busybox >/dev/null 2>&1 || fail "/bin/busybox is not statically linked"
cp /bin/busybox "$ROOTFS/bin/busybox"
install -m 755 "$HERE/init.sh" "$ROOTFS/init"
for module in "${MODULES[@]}"; do
  cp "$KERNEL/modules/$module.ko" "$ROOTFS/vivid/modules/"
  echo "$module" >>"$ROOTFS/vivid/modules/order"
done
echo "$VIVID_OPTIONS" >"$ROOTFS/vivid/vivid.options"

# Copies a file or folder into the machine at the same path; programs and libraries bring
# the libraries they load (and the dynamic loader).
pack() {
  local path="$1"
  [ -e "$ROOTFS$path" ] && return 0
  mkdir -p "$ROOTFS$(dirname "$path")"
  cp -LR "$path" "$ROOTFS$path" || fail "could not copy $path"
  [ -f "$path" ] && head -c 4 "$path" | grep -q 'ELF' || return 0
  local deps
  deps="$(ldd "$path" 2>&1)" || return 0 # not dynamically linked
  if grep -q 'not found' <<<"$deps"; then
    fail "a library of $path is missing: $(grep 'not found' <<<"$deps" | head -n 1)"
  fi
  local lib
  for lib in $(awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' <<<"$deps"); do
    pack "$lib"
  done
}
# The absolute path a suite word names, if it names something in the build or source
# tree. Other words (a device node, say) mean paths inside the machine.
named_path() {
  local path="$1"
  [[ "$path" == /* ]] || path="$BUILD/$path"
  [[ "$path" == "$BUILD"/* || "$path" == "$ROOT"/* ]] && [ -e "$path" ] && echo "$path"
  return 0
}

if [ ${#SUITE_LINES[@]} -eq 0 ]; then
  [ -f "$SUITES_FILE" ] || fail "no suites file $SUITES_FILE"
  mapfile -t SUITE_LINES < <(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$SUITES_FILE")
fi
[ ${#SUITE_LINES[@]} -gt 0 ] || fail "no suites to run"
SUITE_NAMES=()
for line in "${SUITE_LINES[@]}"; do
  line="${line//@SOURCE_DIR@/$ROOT}"
  line="${line//@BUILD_DIR@/$BUILD}"
  read -r -a words <<<"$line"
  name="${words[0]}"
  [[ "$name" =~ ^[A-Za-z0-9_-]+$ ]] || fail "suite name '$name' is not a plain word"
  [ ${#words[@]} -ge 2 ] || fail "suite $name names no program"
  program=""
  for word in "${words[@]:1}"; do
    # Words pass through the machine's shell unquoted: only plain characters are allowed.
    [[ "$word" =~ ^[A-Za-z0-9_./=:,@+-]+$ ]] || fail "suite $name: word '$word' has unsafe characters"
    value="$word"
    if [ -z "$program" ] && [[ "$word" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; then
      value="${word#*=}"
    elif [ -z "$program" ]; then
      program="$word"
      if [[ "$word" != /* && "$word" == */* ]] && [ -z "$(named_path "$word")" ]; then
        fail "suite $name: program $word not found (is the build complete?)"
      fi
    fi
    path="$(named_path "$value")"
    [ -z "$path" ] || pack "$path"
  done
  [ -n "$program" ] || fail "suite $name names no program"
  SUITE_NAMES+=("$name")
  echo "$name $SUITE_TIMEOUT $BUILD ${words[*]:1}" >>"$ROOTFS/vivid/suites"
done

(cd "$ROOTFS" && find . -print | busybox cpio -o -H newc -R 0:0 2>/dev/null) |
  gzip -1 >"$WORK/initrd.gz" || fail "packing the initramfs failed"
INITRAMFS_MS=$(elapsed "$T0")
echo "vivid: initramfs $(du -k "$WORK/initrd.gz" | cut -f1) KiB, kernel $(cat "$KERNEL/release")"

# --- boot: the machine runs the suites and powers off; a hang is ended by the time limit.
STEP=boot
T0=$(now_ms)
{
  timeout -k 10 "$VM_TIMEOUT" qemu-system-x86_64 -m 1024 -smp "$VM_CPUS" -nographic \
    -no-reboot -nic none -kernel "$KERNEL/$(cat "$KERNEL/image")" -initrd "$WORK/initrd.gz" \
    -append "console=ttyS0 quiet panic=-1" </dev/null 2>"$WORK/qemu.err"
  echo $? >"$WORK/qemu.status"
} | tee "$WORK/console.raw" |
  awk '/@@vivid suite-begin/ { print "vivid: running suite " $3; fflush() }'
QEMU_STATUS="$(cat "$WORK/qemu.status")"
VM_MS=$(elapsed "$T0")
# The firmware's terminal codes and the serial line's carriage returns go.
sed -e 's/\r$//' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1bc//g' "$WORK/console.raw" >"$WORK/console.log"

# --- results
STEP=results
RESULT=0
awk -v suites="${SUITE_NAMES[*]}" -v outdir="$WORK/out" -v qemu_status="$QEMU_STATUS" \
  -v vm_timeout="$VM_TIMEOUT" -f "$HERE/summary.awk" "$WORK/console.log" || RESULT=$?
if [ "$QEMU_STATUS" -ne 0 ] && [ "$QEMU_STATUS" -ne 124 ] && [ -s "$WORK/qemu.err" ]; then
  echo "vivid: qemu said: $(tail -n 5 "$WORK/qemu.err")"
fi
echo "vivid: times: download $(seconds "$DOWNLOAD_MS") s, unpack $(seconds "$UNPACK_MS") s," \
  "initramfs $(seconds "$INITRAMFS_MS") s, machine $(seconds "$VM_MS") s," \
  "whole run $(seconds "$(elapsed "$RUN_START")") s"
echo "vivid: serial console log: $WORK/console.log"
exit "$RESULT"
