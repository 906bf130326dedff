#pragma once

#include <map>
#include <ostream>
#include <string>

#include "boards/v4l2/video_device_system.h"

// Passes every call on and writes it with its arguments and result to `out`, one line
// each: the trace a user sends of a card, detailed enough to model the card from it.
class TracingVideoDeviceSystem final : public VideoDeviceSystem {
 public:
  TracingVideoDeviceSystem(VideoDeviceSystem& inner, std::ostream& out)
      : inner_(inner), out_(out) {}

  std::vector<std::string> VideoNodes() override;
  int Open(const std::string& path, int flags) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* argument) override;
  void* Mmap(size_t length, int protection, int flags, int fd, off_t offset) override;
  int Munmap(void* address, size_t length) override;
  int64_t NowMicros() override { return inner_.NowMicros(); }
  std::string StableName(const std::string& node) override { return inner_.StableName(node); }
  std::string NodeNamed(const std::string& stableName) override {
    return inner_.NodeNamed(stableName);
  }

 private:
  std::string NodeOf(int fd) const;
  // Writes the result of a call that answers -1 and errno on failure.
  void WriteResult(int result, int error);

  VideoDeviceSystem& inner_;
  std::ostream& out_;
  std::map<int, std::string> nodes_;
};
