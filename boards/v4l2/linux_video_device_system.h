/*
 * Binds the device system's interface to the kernel's own file, ioctl and memory-mapping calls. It
 * also supplies the monotonic clock and the /dev/v4l naming.
 */
#pragma once

#include "boards/v4l2/video_device_system.h"

// The kernel's own calls.
class LinuxVideoDeviceSystem final : public VideoDeviceSystem {
 public:
  std::vector<std::string> VideoNodes() override;
  int Open(const std::string& path, int flags) override;
  int Close(int fd) override;
  // Repeats a call interrupted by a signal.
  int Ioctl(int fd, unsigned long request, void* argument) override;
  void* Mmap(size_t length, int protection, int flags, int fd, off_t offset) override;
  int Munmap(void* address, size_t length) override;
  int64_t NowMicros() override;
  std::string StableName(const std::string& node) override;
  std::string NodeNamed(const std::string& stableName) override;
};
