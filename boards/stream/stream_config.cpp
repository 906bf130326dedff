/*
 * Turns environment variables into a StreamConfig. Read first derives a default sources path from
 * XDG_CONFIG_HOME or HOME, then lets each MORVANE_STREAM_* variable override one field through one
 * of the three Parse functions, which answer nothing for text they reject.
 */
#include "boards/stream/stream_config.h"

#include "boards/common/environment_settings.h"

using environment_settings::Trimmed;

std::optional<int> StreamConfig::ParseMillis(std::string_view text) {
  // The value is trimmed first and then bounded to 100 to 60000 milliseconds, the range the
  // message in Read names.
  return environment_settings::WholeNumber(Trimmed(text), 100, 60'000);
}

std::optional<bool> StreamConfig::ParseSwitch(std::string_view text) {
  text = Trimmed(text);
  if (text == "1") return true;
  // An empty or blank value turns tracing off rather than being rejected.
  if (text == "0" || text.empty()) return false;
  return std::nullopt;
}

std::optional<std::string> StreamConfig::ParsePath(std::string_view text) {
  if (Trimmed(text).empty()) return std::nullopt;
  // Only blank text is refused; any other path is kept exactly as given, surrounding blanks
  // included.
  return std::string(text);
}

StreamConfig StreamConfig::Read(const char* (*lookup)(const char* name), std::ostream& errors) {
  StreamConfig config;
  // XDG_CONFIG_HOME counts only when it is absolute, otherwise a non-empty HOME is used. With
  // neither, the path stays empty unless MORVANE_STREAM_SOURCES sets one.
  if (const char* xdg = lookup("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    config.SourcesFile = std::string(xdg) + "/grabber-demo/streams.conf";
  else if (const char* home = lookup("HOME"); home && *home)
    config.SourcesFile = std::string(home) + "/.config/grabber-demo/streams.conf";
  const environment_settings::SettingsReader settings(lookup, errors, "libmorvane-stream");
  settings.Read("MORVANE_STREAM_SOURCES", ParsePath, config.SourcesFile, "a file name");
  settings.Read("MORVANE_STREAM_TRACE", ParseSwitch, config.Trace, "1 or 0");
  settings.Read("MORVANE_STREAM_TIMEOUT_MS", ParseMillis, config.TimeoutMillis,
                "milliseconds, 100 to 60000");
  return config;
}
