#!/bin/sh
# Loads vivid again inside the test machine with its usual options and the further ones
# given (multiplanar=2,2,2,2, say), so that the suites after it meet vivid set up so.
set -e
rmmod vivid
# shellcheck disable=SC2046  # the options are separate words on purpose
insmod /vivid/modules/vivid.ko $(cat /vivid/vivid.options) "$@"
for node in /dev/video*; do
  echo "$node: $(cat "/sys/class/video4linux/${node#/dev/}/name")"
done
