#pragma once

#include <chrono>
#include <string>

// Sets the C library's local time zone (TZ) for as long as it lives, and puts back the one
// before.
class LocalTimeZone {
 public:
  explicit LocalTimeZone(const std::string& zone);
  ~LocalTimeZone();
  LocalTimeZone(const LocalTimeZone&) = delete;
  LocalTimeZone& operator=(const LocalTimeZone&) = delete;

 private:
  bool had_ = false;
  std::string before_;
};

// "YYYY-MM-DD HH:MM:SS[.mmm]" in UTC, both ways; milliseconds are written when not 0.
std::chrono::system_clock::time_point Utc(const std::string& text);
std::string UtcText(std::chrono::system_clock::time_point when);
