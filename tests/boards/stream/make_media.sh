#!/bin/sh
# Makes the local files the stream library's tests play: colour bars as H.264 in MP4 and
# as MJPEG in AVI, two seconds each, in the folder named.
set -e
mkdir -p "$1"
ffmpeg -v error -y -f lavfi -i smptebars=size=720x576:rate=25 -t 2 -c:v libx264 -pix_fmt yuv420p \
  "$1/bars.mp4"
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 2 -c:v mjpeg "$1/test.avi"
printf '# Local files, for the driver contract\n1 1 %s/bars.mp4\n1 3 %s/test.avi\n2 2 %s/bars.mp4\n' \
  "$1" "$1" "$1" >"$1/files.conf"
