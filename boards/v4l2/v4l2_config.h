#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// How the library is set up, read once from the environment when it loads.
struct V4l2Config {
  static constexpr int kMaxDevices = 4;

  // The nodes of grabbers 1, 2 ... in order; empty to find them by scanning /dev/video*.
  std::vector<std::string> Devices;
  // How long after a channel switch or the start of streaming frames are dropped while
  // the decoder locks; unset means two fields of the current video standard.
  std::optional<int> SettleMillis;
  bool StopStreaming = false;
  bool Trace = false;
  // The pixel format to capture in, whatever the picture; unset lets the library choose.
  std::optional<uint32_t> Format;

  // "/dev/video2,/dev/v4l/by-path/pci-0000:03:00.0-video-index0": up to four nodes
  // separated by commas (by-path names hold colons).
  static std::optional<std::vector<std::string>> ParseDevices(std::string_view text);
  static std::optional<int> ParseMillis(std::string_view text);
  // A format the library converts, by its four-character code ("MJPG", "YUYV", "NM12") or
  // its common name ("MJPEG", "BGR24", "NV12M"); nothing for any other text. "NV12" is the
  // one-buffer NV12 also on a multi-planar device, NV12M the one with planes apart.
  static std::optional<uint32_t> ParseFormat(std::string_view text);
  // "1" or "0".
  static std::optional<bool> ParseSwitch(std::string_view text);

  // The configuration from MORVANE_V4L2_DEVICES (a node listed twice is reported and
  // left out the second time), MORVANE_V4L2_SETTLE_MS,
  // MORVANE_V4L2_STOP_STREAMING, MORVANE_V4L2_TRACE and MORVANE_V4L2_FORMAT as `lookup` finds them.
  // A malformed value is reported on `errors` and its default kept.
  static V4l2Config Read(const char* (*lookup)(const char* name), std::ostream& errors);
};

// A node's name as the library's lines show it: one longer than any path the system opens
// is cut, so that a line stays readable.
std::string ShownNode(std::string_view node);
