#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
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
  std::string StableName(const std::string& node) override;
  std::string NodeNamed(const std::string& stableName) override;

  // The capture device at /dev/video<node>.
  FakeCaptureDevice& Device(int node) { return *nodes_.at(static_cast<size_t>(node)).Device; }
  int OpenFiles() const { return static_cast<int>(files_.size() + staleFiles_.size()); }
  // The device at /dev/video<node> is pulled out: its node and stable name go, and every
  // call on a file still open fails with ENODEV.
  void Unplug(int node);
  // Plugs the device pulled out at `node` in again, fresh, under its stable name: at a
  // node of its own after the others, as a USB device comes back, or at the same node.
  // Answers the node's number.
  int PlugBack(int node, bool newNode);
  int Mappings() const;

 private:
  struct Node {
    std::unique_ptr<FakeCaptureDevice> Device;
    std::optional<FakeDeviceProfile> Profile;
    uint32_t OtherCaps = 0;
    // Empty where the machine has no /dev/v4l links.
    std::string StableName;
    bool Present = true;
  };

  Node* NodeOf(int fd);

  std::function<int64_t()> clock_;
  std::vector<Node> nodes_;
  // Devices replaced by one plugged in again at their node.
  std::vector<std::unique_ptr<FakeCaptureDevice>> retired_;
  // Open files and the node each is open on.
  std::map<int, size_t> files_;
  // Files open on a device that was pulled out while a new one took its node.
  std::set<int> staleFiles_;
  int nextFd_ = 100;
};
