#include "recording/recording_file_name.h"

#include <ctime>

std::string RecordingFileName(int grabber, int channel,
                              std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
  return "Grabber" + std::to_string(grabber) + "-Channel" + std::to_string(channel) + "-" + stamp +
         ".mkv";
}

std::string NumberedFileName(const std::string& path, int number) {
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

std::string RecordingTitle(int grabber, int channel) {
  return "Grabber " + std::to_string(grabber) + ", channel " + std::to_string(channel);
}
