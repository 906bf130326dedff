#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// How the library is set up, read once from the environment when it loads.
struct StreamConfig {
  // The sources file: MORVANE_STREAM_SOURCES, else streams.conf in the program's folder
  // of the XDG config place.
  std::string SourcesFile;
  // MORVANE_STREAM_TRACE=1: connections, reconnections, stream formats and frame rates.
  bool Trace = false;
  // How long one open or read of a source may take before it counts as lost
  // (MORVANE_STREAM_TIMEOUT_MS).
  int TimeoutMillis = 5'000;

  static std::optional<int> ParseMillis(std::string_view text);
  static std::optional<bool> ParseSwitch(std::string_view text);
  static std::optional<std::string> ParsePath(std::string_view text);

  // A malformed value is reported on `errors` and its default kept.
  static StreamConfig Read(const char* (*lookup)(const char* name), std::ostream& errors);
};
