// MORVANE_V4L2_TRACE: every call on the devices, with its arguments and result, one line
// each.
#include <gtest/gtest.h>

#include <sstream>

#include "boards/v4l2/tracing_video_device_system.h"
#include "boards/v4l2/v4l2_boards.h"
#include "tests/boards/v4l2/fake_video_system.h"

namespace {

TEST(TracingTest, WritesEveryIoctlWithItsResult) {
  int64_t now = 1'000'000;
  FakeVideoSystem machine(*FakeMachine::Named("usb"), [&now] { return now; });
  std::ostringstream trace;
  TracingVideoDeviceSystem traced(machine, trace);
  std::ostringstream errors;
  V4l2Boards boards(traced, {}, errors);
  boards.Set_Image(1, {0, 0, 720, 288, 720, 288, 6, 0, 0, 0, 0, 0, 0, 6}, 1, 0);
  boards.Start_Grabber(1);
  boards.Set_Channel(1, 2);

  const std::string text = trace.str();
  for (const char* line :
       {"morvane-v4l2 trace: /dev/video0 open -> 100\n",
        "/dev/video0 VIDIOC_QUERYCAP driver=\"fake\" card=\"Fake USB grabber\"",
        "/dev/video0 VIDIOC_S_FMT type=1 720x576 YUYV field=4 bytesperline=1456 sizeimage=838656 "
        "-> 0\n",
        "/dev/video0 VIDIOC_S_INPUT index=1 -> -1 EBUSY (Device or resource busy)\n",
        "/dev/video0 VIDIOC_STREAMOFF type=1 -> 0\n", "/dev/video0 VIDIOC_S_INPUT index=1 -> 0\n",
        "/dev/video0 VIDIOC_STREAMON type=1 -> 0\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
