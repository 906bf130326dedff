#include "boards/v4l2/v4l2_config.h"

#include <charconv>
#include <utility>

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::vector<std::string>> V4l2Config::ParseDevices(std::string_view text) {
  std::vector<std::string> devices;
  if (Trimmed(text).empty()) return devices;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view node = Trimmed(text.substr(0, comma));
    if (node.empty() || devices.size() == kMaxDevices) return std::nullopt;
    devices.emplace_back(node);
    if (comma == std::string_view::npos) return devices;
    text.remove_prefix(comma + 1);
  }
}

std::optional<int> V4l2Config::ParseMillis(std::string_view text) {
  text = Trimmed(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > 10'000)
    return std::nullopt;
  return value;
}

std::optional<bool> V4l2Config::ParseSwitch(std::string_view text) {
  text = Trimmed(text);
  if (text == "1") return true;
  if (text == "0" || text.empty()) return false;
  return std::nullopt;
}

V4l2Config V4l2Config::Read(const char* (*lookup)(const char* name), std::ostream& errors) {
  V4l2Config config;
  auto read = [&](const char* name, auto parse, auto& member, const char* expected) {
    const char* text = lookup(name);
    if (!text) return;
    if (auto value = parse(text)) {
      member = std::move(*value);
      return;
    }
    errors << "libmorvane-v4l2: " << name << "=\"" << text << "\" is malformed (expected "
           << expected << "); using the default.\n";
  };
  read("MORVANE_V4L2_DEVICES", ParseDevices, config.Devices,
       "up to four device nodes separated by commas");
  read("MORVANE_V4L2_SETTLE_MS", ParseMillis, config.SettleMillis, "milliseconds, 0 to 10000");
  read("MORVANE_V4L2_STOP_STREAMING", ParseSwitch, config.StopStreaming, "1 or 0");
  read("MORVANE_V4L2_TRACE", ParseSwitch, config.Trace, "1 or 0");
  return config;
}
