// The V4L2 boards over a fake machine, as the test twin of libmorvane-v4l2.so loads them:
// MORVANE_V4L2_FAKE_PROFILE names the machine (analog4, usb, webcam, mjpeg-webcam or hd), and
// frames are stamped with the real monotonic clock, so the library runs in real time.

#include <time.h>

#include <cstdlib>
#include <iostream>

#include "boards/v4l2/tracing_video_device_system.h"
#include "boards/v4l2/v4l2_boards.h"
#include "tests/boards/v4l2/fake_video_system.h"

namespace {

const char* Environment(const char* name) {
  return std::getenv(name);
}

int64_t MonotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1'000;
}

FakeMachine MachineFromEnvironment() {
  const char* name = Environment("MORVANE_V4L2_FAKE_PROFILE");
  if (const auto machine = FakeMachine::Named(name ? name : "")) return *machine;
  std::cerr << "libmorvane-v4l2-fake: MORVANE_V4L2_FAKE_PROFILE=\"" << (name ? name : "")
            << "\" names no fake machine (analog4, usb, webcam); there are no devices.\n";
  return {};
}

[[maybe_unused]] const bool kReadAtLoad = (LoadedBoards(), true);

}  // namespace

DriverBoards& LoadedBoards() {
  static FakeVideoSystem machine(MachineFromEnvironment(), MonotonicMicros);
  static const V4l2Config kConfig = V4l2Config::Read(Environment, std::cerr);
  static TracingVideoDeviceSystem traced(machine, std::cerr);
  static V4l2Boards boards(kConfig.Trace ? static_cast<VideoDeviceSystem&>(traced) : machine,
                           kConfig, std::cerr);
  return boards;
}
