/*
 * Presents a fake machine's nodes as a video device system. Nodes get /dev/videoN paths by
 * position and, optionally, stable by-path names. File descriptors route ioctl and mmap calls to
 * each node's FakeCaptureDevice, and every device shares the clock passed in. Unplug hides a node
 * and makes its device fail with ENODEV. PlugBack either replaces the device at the same node,
 * turning its open descriptors stale, or appends a fresh node that takes over the stable name.
 * Replaced devices stay in retired_, so their mappings can still be unmapped and counted.
 */
#include "tests/boards/v4l2/fake_video_system.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kPrefix = "/dev/video";

}  // namespace

FakeVideoSystem::FakeVideoSystem(const FakeMachine& machine, std::function<int64_t()> clock)
    : clock_(std::move(clock)) {
  for (const FakeMachine::Node& node : machine.Nodes) {
    Node ours;
    if (node.Capture) ours.Device = std::make_unique<FakeCaptureDevice>(*node.Capture, clock_);
    ours.Profile = node.Capture;
    ours.OtherCaps = node.OtherCaps;
    // The name embeds the node's index at creation, so node 0 becomes
    // "platform-fake-usb-0:0:1.0-video-index0".
    if (machine.StableNames)
      ours.StableName = "/dev/v4l/by-path/platform-fake-usb-0:" + std::to_string(nodes_.size()) +
                        ":1.0-video-index0";
    nodes_.push_back(std::move(ours));
  }
}

std::vector<std::string> FakeVideoSystem::VideoNodes() {
  std::vector<std::string> nodes;
  // Unplugged nodes keep their index, so the list has gaps rather than renumbering the later
  // nodes.
  for (size_t n = 0; n < nodes_.size(); ++n)
    if (nodes_[n].Present) nodes.push_back(std::string(kPrefix) + std::to_string(n));
  return nodes;
}

std::string FakeVideoSystem::StableName(const std::string& node) {
  for (size_t n = 0; n < nodes_.size(); ++n)
    if (nodes_[n].Present && !nodes_[n].StableName.empty() &&
        node == std::string(kPrefix) + std::to_string(n))
      return nodes_[n].StableName;
  return node;
}

std::string FakeVideoSystem::NodeNamed(const std::string& stableName) {
  for (size_t n = 0; n < nodes_.size(); ++n) {
    const std::string path = std::string(kPrefix) + std::to_string(n);
    if (nodes_[n].Present && (stableName == nodes_[n].StableName || stableName == path))
      return path;
  }
  return {};
}

void FakeVideoSystem::Unplug(int node) {
  Node& gone = nodes_.at(static_cast<size_t>(node));
  gone.Present = false;
  gone.Device->Injected().Vanished = true;
}

int FakeVideoSystem::PlugBack(int node, bool newNode) {
  Node& gone = nodes_.at(static_cast<size_t>(node));
  auto device = std::make_unique<FakeCaptureDevice>(*gone.Profile, clock_);
  // On the same node, the old device is retired rather than destroyed. Each descriptor open on the
  // node moves to staleFiles_, where ioctl and mmap answer ENODEV and close still succeeds.
  if (!newNode) {
    // The old device's memory stays where a file still maps it.
    retired_.push_back(std::move(gone.Device));
    for (auto file = files_.begin(); file != files_.end();)
      if (file->second == static_cast<size_t>(node)) {
        staleFiles_.insert(file->first);
        file = files_.erase(file);
      } else {
        ++file;
      }
    gone.Device = std::move(device);
    gone.Present = true;
    return node;
  }
  // On a new node, the device is appended at the next index and takes the old node's stable name,
  // so NodeNamed of that name now finds the new path.
  Node back;
  back.Device = std::move(device);
  back.Profile = gone.Profile;
  back.StableName = std::exchange(gone.StableName, {});
  nodes_.push_back(std::move(back));
  return static_cast<int>(nodes_.size()) - 1;
}

int FakeVideoSystem::Open(const std::string& path, int) {
  const std::string_view name = path;
  size_t node = nodes_.size();
  // Only kPrefix followed by digits alone names a node. Any other path leaves node at
  // nodes_.size() and fails with ENOENT.
  if (name.starts_with(kPrefix)) {
    const std::string number(name.substr(kPrefix.size()));
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
      node = std::stoul(number);
  }
  if (node >= nodes_.size() || !nodes_[node].Present) {
    errno = ENOENT;
    return -1;
  }
  if (FakeCaptureDevice* device = nodes_[node].Device.get()) {
    // A vanished device fails with ENODEV before any injected OpenError is considered.
    const int error = device->Injected().Vanished ? ENODEV : device->Injected().OpenError;
    if (error) {
      errno = error;
      return -1;
    }
  }
  // Descriptors only count upward here, so a closed descriptor is not handed out again.
  files_[nextFd_] = node;
  return nextFd_++;
}

int FakeVideoSystem::Close(int fd) {
  // Live descriptors are tried first, then stale ones, so a descriptor that outlived a replug
  // still closes once.
  if (files_.erase(fd) == 0 && staleFiles_.erase(fd) == 0) {
    errno = EBADF;
    return -1;
  }
  return 0;
}

FakeVideoSystem::Node* FakeVideoSystem::NodeOf(int fd) {
  const auto file = files_.find(fd);
  return file == files_.end() ? nullptr : &nodes_[file->second];
}

int FakeVideoSystem::Ioctl(int fd, unsigned long request, void* argument) {
  Node* node = NodeOf(fd);
  if (!node) {
    errno = staleFiles_.contains(fd) ? ENODEV : EBADF;
    return -1;
  }
  if (node->Device) return node->Device->Ioctl(request, argument);
  // A non-capture node reports VIDEO_CAPTURE in capabilities but only its own caps in device_caps,
  // so a scan must read device_caps to skip it.
  if (request != VIDIOC_QUERYCAP) {
    errno = ENOTTY;
    return -1;
  }
  auto& capability = *static_cast<v4l2_capability*>(argument);
  capability = {};
  capability.device_caps = node->OtherCaps;
  capability.capabilities = node->OtherCaps | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_DEVICE_CAPS;
  return 0;
}

void* FakeVideoSystem::Mmap(size_t length, int, int, int fd, off_t offset) {
  Node* node = NodeOf(fd);
  if (!node || !node->Device) {
    // A non-capture node answers ENODEV, like a stale descriptor; only unknown descriptors get
    // EBADF.
    errno = node || staleFiles_.contains(fd) ? ENODEV : EBADF;
    return MAP_FAILED;
  }
  return node->Device->Map(length, offset);
}

int FakeVideoSystem::Munmap(void* address, size_t) {
  // The address alone picks the device, searching live devices first and then retired ones; the
  // length is ignored.
  for (Node& node : nodes_)
    if (node.Device && node.Device->Unmap(address)) return 0;
  for (auto& device : retired_)
    if (device->Unmap(address)) return 0;
  errno = EINVAL;
  return -1;
}

int FakeVideoSystem::Mappings() const {
  int mappings = 0;
  for (const Node& node : nodes_)
    if (node.Device) mappings += node.Device->Mappings();
  // Retired devices are counted too, so a test can check that the mappings of a replaced device
  // were released.
  for (const auto& device : retired_) mappings += device->Mappings();
  return mappings;
}
