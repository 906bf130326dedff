#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "boards/v4l2/video_device_system.h"
#include "tests/boards/v4l2/fake_capture_device.h"
#include "tests/boards/v4l2/fake_device_profile.h"

// A machine's video nodes in process, /dev/video0 onwards, with the clock their frames are
// stamped with. Keeps count of open files and mapped buffers, so a test can see that
// nothing was left behind.
class FakeVideoSystem final : public VideoDeviceSystem {
 public:
  FakeVideoSystem(const FakeMachine& machine, std::function<int64_t()> clock);

  std::vector<std::string> VideoNodes() override;
  int Open(const std::string& path, int flags) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* argument) override;
  void* Mmap(size_t length, int protection, int flags, int fd, off_t offset) override;
  int Munmap(void* address, size_t length) override;
  int64_t NowMicros() override { return clock_(); }

  // The capture device at /dev/video<node>.
  FakeCaptureDevice& Device(int node) { return *nodes_.at(static_cast<size_t>(node)).Device; }
  int OpenFiles() const { return static_cast<int>(files_.size()); }
  int Mappings() const;

 private:
  struct Node {
    std::unique_ptr<FakeCaptureDevice> Device;
    uint32_t OtherCaps = 0;
  };

  Node* NodeOf(int fd);

  std::function<int64_t()> clock_;
  std::vector<Node> nodes_;
  // Open files and the node each is open on.
  std::map<int, size_t> files_;
  int nextFd_ = 100;
};
