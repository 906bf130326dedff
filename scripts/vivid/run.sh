#!/usr/bin/env bash
# Runs test programs against the kernel's real video capture interface: boots Debian's own
# kernel under QEMU (software emulation, no KVM) with its virtual video test driver, vivid,
# set up as four analogue boards, runs each suite inside and reports what they found.
#
# usage: scripts/vivid/run.sh [--build DIR] [--suites FILE] [--suite LINE]...
#                             [--timeout SECONDS] [--suite-timeout SECONDS] [--cpus N]
#
# A suite line is: NAME [VAR=VALUE]... PROGRAM [ARGUMENT]... with words of letters, digits
# and ._/=:,;@+*?- only (no quoting).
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
source "$HERE/kernel.sh"
source "$HERE/initramfs.sh"

BUILD="$ROOT/build"
SUITES_FILE="$ROOT/tests/vivid/suites.txt"
SUITE_LINES=()
VM_TIMEOUT=600
SUITE_TIMEOUT=240
VM_CPUS=1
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
fetch_kernel_package
DOWNLOAD_MS=$(elapsed "$T0")

# --- unpack: the kernel image and the twelve modules, uncompressed, kept across runs.
STEP=unpack
T0=$(now_ms)
unpack_kernel
UNPACK_MS=$(elapsed "$T0")

# --- initramfs: busybox, the modules, the suites' programs with their libraries.
STEP=initramfs
T0=$(now_ms)
if [ ${#SUITE_LINES[@]} -eq 0 ]; then
  [ -f "$SUITES_FILE" ] || fail "no suites file $SUITES_FILE"
  mapfile -t SUITE_LINES < <(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$SUITES_FILE")
fi
[ ${#SUITE_LINES[@]} -gt 0 ] || fail "no suites to run"
build_initramfs
INITRAMFS_MS=$(elapsed "$T0")
echo "vivid: initramfs $(du -k "$WORK/initrd.gz" | cut -f1) KiB, kernel $(cat "$KERNEL/release")"

# Shows each suite as it starts and notes when the machine's first process ran.
watch_console() {
  local line
  while IFS= read -r line; do
    case "$line" in
      *"@@vivid init "*) elapsed "$1" >"$WORK/boot.ms" ;;
      *"@@vivid suite-begin "*)
        line="${line#*@@vivid suite-begin }"
        echo "vivid: running suite ${line%% *}"
        ;;
    esac
  done
}

# --- boot: the machine runs the suites and powers off; a hang is ended by the time limit.
STEP=boot
T0=$(now_ms)
{
  status=0
  timeout -k 10 "$VM_TIMEOUT" qemu-system-x86_64 -m 1024 -smp "$VM_CPUS" -nographic \
    -no-reboot -nic none -kernel "$KERNEL/$(cat "$KERNEL/image")" -initrd "$WORK/initrd.gz" \
    -append "console=ttyS0 quiet panic=-1" </dev/null 2>"$WORK/qemu.err" || status=$?
  echo "$status" >"$WORK/qemu.status"
} | tee "$WORK/console.raw" | watch_console "$T0"
QEMU_STATUS="$(cat "$WORK/qemu.status")"
VM_MS=$(elapsed "$T0")
# The firmware's terminal codes and the serial line's carriage returns go.
sed -e 's/\r$//' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1bc//g' "$WORK/console.raw" >"$WORK/console.log"

# --- results
STEP=results
RESULT=0
awk -v suites="${SUITE_NAMES[*]}" -v outdir="$WORK/out" -v qemu_status="$QEMU_STATUS" \
  -v vm_timeout="$VM_TIMEOUT" -v boot_ms="$(cat "$WORK/boot.ms" 2>/dev/null || true)" \
  -f "$HERE/summary.awk" "$WORK/console.log" || RESULT=$?
if [ "$QEMU_STATUS" -ne 0 ] && [ "$QEMU_STATUS" -ne 124 ] && [ -s "$WORK/qemu.err" ]; then
  echo "vivid: qemu said: $(tail -n 5 "$WORK/qemu.err")"
fi
echo "vivid: times: download $(seconds "$DOWNLOAD_MS") s, unpack $(seconds "$UNPACK_MS") s," \
  "initramfs $(seconds "$INITRAMFS_MS") s, machine $(seconds "$VM_MS") s," \
  "whole run $(seconds "$(elapsed "$RUN_START")") s"
echo "vivid: serial console log: $WORK/console.log"
exit "$RESULT"
