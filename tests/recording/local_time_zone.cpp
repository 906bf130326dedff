#include "tests/recording/local_time_zone.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

LocalTimeZone::LocalTimeZone(const std::string& zone) {
  if (const char* before = std::getenv("TZ")) {
    had_ = true;
    before_ = before;
  }
  setenv("TZ", zone.c_str(), 1);
  tzset();
}

LocalTimeZone::~LocalTimeZone() {
  if (had_)
    setenv("TZ", before_.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

std::chrono::system_clock::time_point Utc(const std::string& text) {
  std::tm fields{};
  double seconds = 0;
  std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%lf", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
              &fields.tm_hour, &fields.tm_min, &seconds);
  fields.tm_year -= 1900;
  fields.tm_mon -= 1;
  const auto whole = std::chrono::system_clock::from_time_t(timegm(&fields));
  return whole + std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
}

std::string UtcText(std::chrono::system_clock::time_point when) {
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm fields{};
  gmtime_r(&seconds, &fields);
  char text[48];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
  std::string shown = text;
  if (milliseconds % 1000 != 0) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03lld",
                  static_cast<long long>(milliseconds % 1000));
    shown += fraction;
  }
  return shown;
}
