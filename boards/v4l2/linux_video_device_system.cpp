#include "boards/v4l2/linux_video_device_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <string_view>
#include <utility>

std::vector<std::string> LinuxVideoDeviceSystem::VideoNodes() {
  std::vector<std::pair<int, std::string>> numbered;
  if (DIR* dev = opendir("/dev")) {
    while (const dirent* entry = readdir(dev)) {
      const std::string_view name = entry->d_name;
      constexpr std::string_view kPrefix = "video";
      if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) continue;
      int number = 0;
      const auto digits = name.substr(kPrefix.size());
      const auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), number);
      if (error == std::errc() && end == digits.data() + digits.size())
        numbered.emplace_back(number, "/dev/" + std::string(name));
    }
    closedir(dev);
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> nodes;
  for (auto& [number, path] : numbered) nodes.push_back(std::move(path));
  return nodes;
}

int LinuxVideoDeviceSystem::Open(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | O_CLOEXEC);
}

int LinuxVideoDeviceSystem::Close(int fd) {
  return ::close(fd);
}

int LinuxVideoDeviceSystem::Ioctl(int fd, unsigned long request, void* argument) {
  int result = 0;
  do {
    result = ::ioctl(fd, request, argument);
  } while (result == -1 && errno == EINTR);
  return result;
}

void* LinuxVideoDeviceSystem::Mmap(size_t length, int protection, int flags, int fd, off_t offset) {
  return ::mmap(nullptr, length, protection, flags, fd, offset);
}

int LinuxVideoDeviceSystem::Munmap(void* address, size_t length) {
  return ::munmap(address, length);
}

int64_t LinuxVideoDeviceSystem::NowMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1'000;
}
