// The V4L2 boards over the kernel's own calls, as the library loads them.

#include <cstdlib>
#include <iostream>

#include "boards/v4l2/linux_video_device_system.h"
#include "boards/v4l2/tracing_video_device_system.h"
#include "boards/v4l2/v4l2_boards.h"

namespace {

const char* Environment(const char* name) {
  return std::getenv(name);
}

// The configuration is read, and a malformed value reported, as the library loads; the
// devices are looked for on first use.
[[maybe_unused]] const bool kReadAtLoad = (LoadedBoards(), true);

}  // namespace

DriverBoards& LoadedBoards() {
  static LinuxVideoDeviceSystem kernel;
  static const V4l2Config kConfig = V4l2Config::Read(Environment, std::cerr);
  static TracingVideoDeviceSystem traced(kernel, std::cerr);
  static V4l2Boards boards(kConfig.Trace ? static_cast<VideoDeviceSystem&>(traced) : kernel,
                           kConfig, std::cerr);
  return boards;
}
