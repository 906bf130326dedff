/*
 * Lists the video nodes under /dev sorted by their number rather than by name, then keeps those
 * that open and report streaming capture, single- or multi-planar, in their device capabilities.
 */
#include "tests/vivid/capture_nodes.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "tests/vivid/video_node.h"

namespace {

// The number after "video", or -1 for a name that is not a video node's.
int NodeNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "video";
  // A name that is only "video", or that starts otherwise, gives -1; from_chars must also use up
  // every remaining character, so "video0a" gives -1 too.
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  int number = -1;
  const char* first = name.data() + kPrefix.size();
  const char* last = name.data() + name.size();
  const auto [end, error] = std::from_chars(first, last, number);
  return error == std::errc{} && end == last ? number : -1;
}

}  // namespace

std::vector<std::string> VideoNodePaths() {
  std::vector<std::pair<int, std::string>> numbered;
  std::error_code error;
  // With the error_code overload, failing to open /dev does not throw; the list just stays empty.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    const std::string name = entry.path().filename().string();
    const int number = NodeNumber(name);
    if (number >= 0) numbered.emplace_back(number, entry.path().string());
  }
  // Pairs sort by number first, so video2 comes before video10, which a sort of the names would
  // reverse.
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> paths;
  for (auto& [number, path] : numbered) paths.push_back(std::move(path));
  return paths;
}

std::vector<std::string> CaptureNodePaths() {
  std::vector<std::string> capture;
  for (const auto& path : VideoNodePaths()) {
    VideoNode node(path);
    // Nodes that cannot be opened are skipped rather than failing the scan.
    if (!node.IsOpen()) continue;
    const uint32_t caps = node.Capabilities().device_caps;
    if ((caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) &&
        (caps & V4L2_CAP_STREAMING))
      capture.push_back(path);
  }
  return capture;
}
