/*
 * Parses the library's environment settings and reads each one through a settings reader that
 * reports malformed values, then removes repeated device nodes from the list. Each Parse function
 * answers nullopt for text it rejects, which lets the reader keep the setting's default.
 */
#include "boards/v4l2/v4l2_config.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "boards/common/environment_settings.h"

using environment_settings::Trimmed;

std::optional<std::vector<std::string>> V4l2Config::ParseDevices(std::string_view text) {
  std::vector<std::string> devices;
  // Blank text is a well-formed empty list, which means scanning, not a malformed setting.
  if (Trimmed(text).empty()) return devices;
  const bool wellFormed = environment_settings::ForEachPart(text, ',', [&](std::string_view node) {
    // An empty part, as in "a,,b", or a fifth node answers false to refuse the part, and a refused
    // part makes the whole list come back as nullopt.
    if (node.empty() || devices.size() == kMaxDevices) return false;
    devices.emplace_back(node);
    return true;
  });
  if (!wellFormed) return std::nullopt;
  return devices;
}

std::optional<int> V4l2Config::ParseMillis(std::string_view text) {
  // Takes only whole numbers from 0 to 10000 milliseconds.
  return environment_settings::WholeNumber(Trimmed(text), 0, 10'000);
}

std::optional<uint32_t> V4l2Config::ParseFormat(std::string_view text) {
  struct Name {
    std::string_view Code;
    std::string_view Common;
    uint32_t Format;
  };
  static constexpr Name kNames[]{
      {"GREY", "GREY", V4L2_PIX_FMT_GREY},       {"YUYV", "YUYV", V4L2_PIX_FMT_YUYV},
      {"UYVY", "UYVY", V4L2_PIX_FMT_UYVY},       {"BGR3", "BGR24", V4L2_PIX_FMT_BGR24},
      {"RGB3", "RGB24", V4L2_PIX_FMT_RGB24},     {"BGR4", "BGR32", V4L2_PIX_FMT_BGR32},
      {"XR24", "XBGR32", V4L2_PIX_FMT_XBGR32},   {"MJPG", "MJPEG", V4L2_PIX_FMT_MJPEG},
      {"NV12", "NV12", V4L2_PIX_FMT_NV12},       {"NV21", "NV21", V4L2_PIX_FMT_NV21},
      {"YU12", "YUV420", V4L2_PIX_FMT_YUV420},   {"YV12", "YVU420", V4L2_PIX_FMT_YVU420},
      {"NM12", "NV12M", V4L2_PIX_FMT_NV12M},     {"NM21", "NV21M", V4L2_PIX_FMT_NV21M},
      {"YM12", "YUV420M", V4L2_PIX_FMT_YUV420M}, {"YM21", "YVU420M", V4L2_PIX_FMT_YVU420M}};
  text = Trimmed(text);
  // The match is exact and case-sensitive after trimming: "BGR3" and "BGR24" both give
  // V4L2_PIX_FMT_BGR24, while "bgr24" gives nothing.
  for (const Name& name : kNames)
    if (text == name.Code || text == name.Common) return name.Format;
  return std::nullopt;
}

std::optional<bool> V4l2Config::ParseSwitch(std::string_view text) {
  text = Trimmed(text);
  if (text == "1") return true;
  // An empty value counts as off, while any text other than "1" or "0", such as "yes", is
  // malformed.
  if (text == "0" || text.empty()) return false;
  return std::nullopt;
}

V4l2Config V4l2Config::Read(const char* (*lookup)(const char* name), std::ostream& errors) {
  V4l2Config config;
  const environment_settings::SettingsReader settings(lookup, errors, "libmorvane-v4l2");
  settings.Read("MORVANE_V4L2_DEVICES", ParseDevices, config.Devices,
                "up to four device nodes separated by commas");
  settings.Read("MORVANE_V4L2_SETTLE_MS", ParseMillis, config.SettleMillis,
                "milliseconds, 0 to 10000");
  settings.Read("MORVANE_V4L2_STOP_STREAMING", ParseSwitch, config.StopStreaming, "1 or 0");
  settings.Read("MORVANE_V4L2_TRACE", ParseSwitch, config.Trace, "1 or 0");
  settings.Read("MORVANE_V4L2_FORMAT", ParseFormat, config.Format,
                "a pixel format such as MJPG, YUYV or BGR24");
  // The second grabber on a node would find it busy with the first.
  std::vector<std::string> distinct;
  // Nodes are compared by their lexically normal paths, so "/dev/./video2" matches "/dev/video2".
  // Symlinks are not resolved, so a by-path link to /dev/video2 still counts as a different node.
  for (const std::string& node : config.Devices) {
    const auto same = [&](const std::string& other) {
      return std::filesystem::path(other).lexically_normal() ==
             std::filesystem::path(node).lexically_normal();
    };
    const auto first = std::find_if(distinct.begin(), distinct.end(), same);
    if (first == distinct.end()) {
      distinct.push_back(node);
      continue;
    }
    // The grabber number is the first mention's position plus one: with "a,b,a", node a is grabber
    // 1 and the list becomes a,b.
    errors << "libmorvane-v4l2: MORVANE_V4L2_DEVICES lists " << ShownNode(node)
           << " more than once; it is grabber " << (first - distinct.begin()) + 1
           << " only, and the later mention is left out.\n";
  }
  // The list keeps the order of the first mentions, so the grabber numbers follow the setting.
  config.Devices = std::move(distinct);
  return config;
}

std::string ShownNode(std::string_view node) {
  // A 300-character node is shown as its first 256 characters followed by "... (300 characters)".
  constexpr size_t kLongest = 256;
  if (node.size() <= kLongest) return std::string(node);
  return std::string(node.substr(0, kLongest)) + "... (" + std::to_string(node.size()) +
         " characters)";
}
