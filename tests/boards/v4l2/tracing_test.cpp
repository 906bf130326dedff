// MORVANE_V4L2_TRACE: every call on the devices, with its arguments and result, one line
// each.
#include <gtest/gtest.h>

#include <sstream>

#include "abi/morvane_abi.h"
#include "boards/v4l2/tracing_video_device_system.h"
#include "boards/v4l2/v4l2_boards.h"
#include "tests/boards/v4l2/fake_video_system.h"

namespace {

// The library over a fake machine, every call on its devices traced.
struct TracedMachine {
  explicit TracedMachine(const char* name)
      : Machine(*FakeMachine::Named(name), [this] { return Now; }),
        Traced(Machine, Trace),
        Boards(Traced, {}, Errors) {}

  int64_t Now = 1'000'000;
  FakeVideoSystem Machine;
  std::ostringstream Trace;
  TracingVideoDeviceSystem Traced;
  std::ostringstream Errors;
  V4l2Boards Boards;
};

TEST(TracingTest, WritesEveryIoctlWithItsResult) {
  TracedMachine library("usb");
  library.Boards.Set_Image(1, {0, 0, 720, 288, 720, 288, 6, 0, 0, 0, 0, 0, 0, 6}, 1, 0);
  library.Boards.Start_Grabber(1);
  library.Boards.Set_Channel(1, 2);

  const std::string text = library.Trace.str();
  for (const char* line :
       {"morvane-v4l2 trace: /dev/video0 open -> 100\n",
        "/dev/video0 VIDIOC_QUERYCAP driver=\"fake\" card=\"Fake USB grabber\"",
        "/dev/video0 VIDIOC_S_FMT type=1 720x576 YUYV field=4 bytesperline=1456 sizeimage=838656 "
        "-> 0\n",
        "/dev/video0 VIDIOC_S_INPUT index=1 -> -1 EBUSY (Device or resource busy)\n",
        "/dev/video0 VIDIOC_STREAMOFF type=1 -> 0\n", "/dev/video0 VIDIOC_S_INPUT index=1 -> 0\n",
        "/dev/video0 VIDIOC_STREAMON type=1 -> 0\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  EXPECT_EQ(library.Errors.str(), "");
}

TEST(TracingTest, WritesTheFormatAndBuffersOfTheMultiPlanarInterfacePlaneByPlane) {
  TracedMachine library("nv12-mplane");
  library.Boards.Set_Image(1, {0, 0, 720, 288, 720, 288, 6, 0, 0, 0, 0, 0, 0, 6}, 1, 0);
  library.Boards.Start_Grabber(1);
  for (int poll = 0; poll < 20 && library.Boards.Data_Present(1) != morvane::kFieldReady; ++poll)
    library.Now += 10'000;

  // Lines of 720 luma bytes padded to 768; the chroma plane's data 4096 bytes in.
  const std::string text = library.Trace.str();
  for (const char* line :
       {"VIDIOC_S_FMT type=9 720x288 NM12 field=2 num_planes=2 plane0=768/221184 "
        "plane1=768/110592 -> 0\n",
        "VIDIOC_QUERYBUF index=1 flags=0x0 field=0 sequence=0 bytesused=0 timestamp=0.000000 "
        "length=2 plane0=0@0/221184+1048576 plane1=0@0/114688+1114112 -> 0\n",
        "length=2 plane0=221184@0/221184+0 plane1=114688@4096/114688+65536 -> 0\n",
        "VIDIOC_DQBUF index=0 flags=0x0 field=0 sequence=0 bytesused=0 timestamp=0.000000 "
        "length=8 -> -1 EAGAIN"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  EXPECT_EQ(library.Errors.str(), "");
}

TEST(TracingTest, ComposesIntoTheWholeBufferAfterSettingTheFormat) {
  // A driver may keep the crop and compose rectangles of the format before: vivid kept a
  // field's 288 lines after a switch to the full frame and left the rest of each buffer
  // black.
  TracedMachine library("analog4");
  library.Boards.Set_Image(1, {0, 0, 720, 288, 720, 288, 6, 0, 0, 0, 0, 0, 0, 6}, 1, 0);
  library.Boards.Set_Image(1, {0, 0, 720, 288, 720, 288, 6, 0, 0, 720, 288, 720, 288, 6}, 1, 1);

  const std::string text = library.Trace.str();
  const size_t frame = text.find("VIDIOC_S_FMT type=1 720x576");
  ASSERT_NE(frame, std::string::npos) << text;
  EXPECT_NE(text.find("VIDIOC_S_SELECTION target=256 0,0 720x576", frame), std::string::npos)
      << text;
  EXPECT_EQ(library.Errors.str(), "");
}

}  // namespace
