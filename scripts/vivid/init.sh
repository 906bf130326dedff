#!/bin/busybox sh
# shellcheck shell=dash
# First process of the test machine: loads the video modules, runs every suite listed in
# /vivid/suites and reports on the serial console in lines that begin with "@@vivid ",
# which the host reads back. Then the machine powers off.
/bin/busybox mkdir -p /proc /sys /dev /tmp
/bin/busybox mount -t devtmpfs dev /dev
exec </dev/console >/dev/console 2>&1
/bin/busybox --install -s /bin
export PATH=/bin HOME=/tmp TERM=dumb GTEST_COLOR=no
mount -t proc proc /proc
mount -t sysfs sys /sys
# /tmp stays the initramfs's own, writable folder: no tmpfs over it, since a build tree
# under /tmp on the host is copied to the same path here.

report() { echo "@@vivid $*"; }
uptime_s() { cut -d' ' -f1 /proc/uptime; }

echo # ends the firmware's last line, so that every report starts a line
report init "$(uptime_s)" "$(uname -r)"

while read -r module; do
  options=""
  [ "$module" = vivid ] && options="$(cat /vivid/vivid.options)"
  # shellcheck disable=SC2086  # the options are separate words on purpose
  insmod "/vivid/modules/$module.ko" $options || report module-failed "$module"
done </vivid/modules/order
report modules-loaded "$(uptime_s)"
for node in /dev/video*; do
  [ -e "$node" ] && report node "$node" "$(cat "/sys/class/video4linux/${node#/dev/}/name")"
done

# Each line: name, time limit in seconds, working folder, then the command's words
# (VAR=VALUE settings first). The host checked every word, so plain splitting is safe;
# file name patterns stay as they are (a test filter, say).
while read -r name limit folder words; do
  out="/tmp/out/$name"
  mkdir -p "$out" "$folder"
  report suite-begin "$name" "$(uptime_s)"
  # shellcheck disable=SC2086
  (set -f && cd "$folder" && VIVID_OUTPUT_DIR="$out" timeout "$limit" env $words) </dev/null
  status=$?
  report suite-end "$name" "$status" "$(uptime_s)"
  for file in "$out"/*; do
    [ -f "$file" ] && sed "s|^|@@vivid file $name/${file##*/}: |" "$file"
  done
done </vivid/suites

report "done" "$(uptime_s)"
sync
poweroff -f
