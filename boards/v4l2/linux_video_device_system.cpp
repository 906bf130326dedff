/*
 * Implements the device system over Linux calls. It lists the numbered /dev/video nodes, opens,
 * controls and maps them, and reads a monotonic clock. It also turns a node into a name under
 * /dev/v4l that keeps pointing at the same device, and turns such a name back into its node.
 */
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
#include <filesystem>
#include <string_view>
#include <utility>

std::vector<std::string> LinuxVideoDeviceSystem::VideoNodes() {
  std::vector<std::pair<int, std::string>> numbered;
  if (DIR* dev = opendir("/dev")) {
    while (const dirent* entry = readdir(dev)) {
      const std::string_view name = entry->d_name;
      constexpr std::string_view kPrefix = "video";
      // Only "video" followed by something is considered further; a bare "video" is skipped.
      if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) continue;
      int number = 0;
      const auto digits = name.substr(kPrefix.size());
      const auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // from_chars must take every remaining character as a number in range, so names such as
      // "video0a" are left out.
      if (error == std::errc() && end == digits.data() + digits.size())
        numbered.emplace_back(number, "/dev/" + std::string(name));
    }
    closedir(dev);
  }
  // The sort is by number, so video2 comes before video10, which a plain string sort would put
  // first.
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> nodes;
  for (auto& [number, path] : numbered) nodes.push_back(std::move(path));
  return nodes;
}

int LinuxVideoDeviceSystem::Open(const std::string& path, int flags) {
  // O_CLOEXEC keeps the descriptor from passing to a program started through exec.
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
  // A monotonic clock, so changes to the wall clock do not move it; seconds and nanoseconds are
  // joined into microseconds.
  return int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1'000;
}

std::string LinuxVideoDeviceSystem::StableName(const std::string& node) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path device = fs::canonical(node, error);
  // A node that cannot be resolved keeps its own name.
  if (error) return node;
  // by-path names the port the device sits in, so of two alike devices each keeps its
  // grabber; by-id follows a device moved to another port.
  for (const char* folder : {"/dev/v4l/by-path", "/dev/v4l/by-id"}) {
    // A folder that is absent sets `error` and yields no entries, so the search goes on to the
    // next folder.
    for (const fs::directory_entry& link : fs::directory_iterator(folder, error)) {
      std::error_code unresolved;
      // Links that do not resolve are skipped rather than compared.
      if (fs::canonical(link.path(), unresolved) == device && !unresolved)
        return link.path().string();
    }
  }
  return node;
}

std::string LinuxVideoDeviceSystem::NodeNamed(const std::string& stableName) {
  std::error_code error;
  const std::filesystem::path node = std::filesystem::canonical(stableName, error);
  // An empty string where the stable name no longer resolves to a node.
  return error ? std::string() : node.string();
}
