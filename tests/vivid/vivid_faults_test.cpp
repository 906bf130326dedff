// libmorvane-v4l2.so on vivid while vivid's own error injection fires (its controls found
// by name): a failed VIDIOC_QBUF, a refused VIDIOC_STREAMON, a fatal streaming error, time
// stamps far ahead that wrap, and another program changing the format and input between
// grabs. Every fault is reported, a failed grab answers its error, and grabbing goes on
// by itself once the fault has passed. The library's path comes from VIVID_LIBRARY.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "tests/boards/contract/grab_helpers.h"
#include "tests/vivid/device_controls.h"
#include "tests/vivid/video_node.h"
#include "tests/vivid/vivid_library_fixture.h"

namespace {

using board_test::Grab;
using board_test::Picture;
using board_test::SetImage;
using board_test::Unused;
using board_test::Window;
using morvane::kFieldReady;
using morvane::kGrey8;
using morvane::kInitialisationFailed;

constexpr int16_t kFailed = -1;

class VividFaultTest : public VividLibraryFixture {
 protected:
  // Grabber `grabber` on channel 2 showing vivid's 75 % bars in a grey 720 x 288 field.
  void SetUpGrabber(int16_t grabber) {
    grabber_ = grabber;
    node_ = NodeOf(grabber);
    ASSERT_TRUE(node_->IsOpen());
    ASSERT_EQ(Driver().Set_Channel(grabber, 2), 0);
    ASSERT_EQ(SetControl(*node_, kOsdTextMode, kOsdNone), 0);
    ASSERT_EQ(SetControl(*node_, kTestPattern, kBars75), 0);
    ASSERT_EQ(SetPicture(), 0);
  }
  void TearDown() override {
    if (!Loaded()) return;
    Driver().Stop_Grabber(grabber_);
    Driver().Get_Error();
  }

  // Polls Data_Present for up to a second; answers the last answer.
  int16_t WaitForFrame() const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int16_t status = Driver().Data_Present(grabber_);
    while (status != kFieldReady && status != kFailed && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      status = Driver().Data_Present(grabber_);
    }
    return status;
  }

  int16_t SetPicture() const {
    return SetImage(Driver(), grabber_, Window(720, 288, 720, 288, kGrey8), Unused(kGrey8));
  }
  // Sets vivid's menu control `name` to the item whose name holds `part`.
  bool SetMenuItemHolding(const char* name, std::string_view part) const {
    const auto control = FindControl(*node_, name);
    if (!control) return false;
    for (const auto& [value, item] : MenuItems(*node_, *control))
      if (item.find(part) != std::string::npos)
        return SetControl(*node_, control->id, static_cast<int32_t>(value)) == 0;
    return false;
  }
  // Presses vivid's button control `name`.
  void Press(const char* name) const {
    const auto button = FindControl(*node_, name);
    ASSERT_TRUE(button) << name;
    ASSERT_EQ(SetControl(*node_, button->id, 1), 0) << name;
  }
  // Whether a grab delivers the bars, without an error.
  bool GrabsTheBars() const {
    const Picture picture = Grab(Driver(), grabber_, 720, 288, 1);
    return Driver().Get_Error() == 0 &&
           std::abs(picture.Bgr(45, 144)[0] - GreyBars()[0]) <= BarsTolerance();
  }
  int GrabsOfTheBars(int count) const {
    int delivered = 0;
    for (int grab = 0; grab < count; ++grab) delivered += GrabsTheBars();
    return delivered;
  }

  int16_t grabber_ = 1;
  std::unique_ptr<VideoNode> node_;
};

TEST_F(VividFaultTest, GrabbingResumesAfterFailedRequeues) {
  ASSERT_NO_FATAL_FAILURE(SetUpGrabber(1));
  ASSERT_TRUE(GrabsTheBars());
  // More failures than the library has buffers.
  for (int failure = 0; failure < 6; ++failure) {
    Press("Inject VIDIOC_QBUF Error");
    const int16_t started = Driver().Start_Grabber(grabber_);
    const int16_t status = started == 0 ? WaitForFrame() : kFailed;
    EXPECT_EQ(status, kFailed) << "failure " << failure;
    EXPECT_EQ(Driver().Get_Error(), kInitialisationFailed) << "failure " << failure;
    Driver().Stop_Grabber(grabber_);
  }
  EXPECT_EQ(GrabsOfTheBars(10), 10);
}

TEST_F(VividFaultTest, AFatalStreamingErrorStopsTheStreamNotTheDevice) {
  ASSERT_NO_FATAL_FAILURE(SetUpGrabber(2));
  ASSERT_TRUE(GrabsTheBars());
  Press("Inject Fatal Streaming Error");
  ASSERT_EQ(Driver().Start_Grabber(grabber_), kFailed);
  EXPECT_EQ(Driver().Get_Error(), kInitialisationFailed) << "no lost device";
  EXPECT_EQ(Driver().Data_Present(grabber_), kFailed);
  EXPECT_EQ(Driver().Get_Error(), kInitialisationFailed);
  Driver().Stop_Grabber(grabber_);
  EXPECT_EQ(GrabsOfTheBars(5), 5);
}

TEST_F(VividFaultTest, AGrabThatFailedToStartAnswersItsError) {
  ASSERT_NO_FATAL_FAILURE(SetUpGrabber(3));
  ASSERT_TRUE(GrabsTheBars());
  // A new picture starts the stream anew at the next grab.
  ASSERT_EQ(SetPicture(), 0);
  Press("Inject VIDIOC_STREAMON Error");
  EXPECT_EQ(Driver().Start_Grabber(grabber_), kFailed);
  EXPECT_EQ(Driver().Get_Error(), kInitialisationFailed);
  for (int poll = 0; poll < 3; ++poll) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Driver().Data_Present(grabber_), kFailed) << "poll " << poll;
    EXPECT_EQ(Driver().Get_Error(), kInitialisationFailed) << "poll " << poll;
  }
  Driver().Stop_Grabber(grabber_);
  EXPECT_EQ(GrabsOfTheBars(3), 3);
}

// Time stamps 16 s short of the end of 64 bits: far ahead of the library's clock, then
// wrapping back.
TEST_F(VividFaultTest, JudgesFramesWithoutTheDevicesTimeStamps) {
  ASSERT_NO_FATAL_FAILURE(SetUpGrabber(4));
  ASSERT_TRUE(SetMenuItemHolding("Wrap Timestamp", "64"));
  ASSERT_EQ(SetPicture(), 0) << "streaming starts anew with the stamps wrapping";
  ASSERT_TRUE(GrabsTheBars());

  // The device goes on streaming bars between grabs; the picture turns white before the
  // next grab starts, so a bar in its picture is a frame that ended before it began.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(SetMenuItemHolding("Test Pattern", "100% White"));
  uint8_t* buffer = Driver().GetPictureBufferAddress(grabber_, 720 * 288);
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(Driver().Start_Grabber(grabber_), 0);
  ASSERT_EQ(WaitForFrame(), kFieldReady);
  for (int bar = 0; bar < 8; ++bar)
    EXPECT_GT(buffer[144 * 720 + 45 + 90 * bar], 0xe0) << "bar " << bar;
  Driver().Stop_Grabber(grabber_);

  ASSERT_EQ(SetControl(*node_, kTestPattern, kBars75), 0);
  // Past the wrap, a grab a second.
  int delivered = 0;
  for (int second = 0; second < 20; ++second) {
    delivered += GrabsTheBars();
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  EXPECT_EQ(delivered, 20);
  EXPECT_EQ(SetControl(*node_, FindControl(*node_, "Wrap Timestamp")->id, 0), 0);
  EXPECT_EQ(SetPicture(), 0);
}

// vivid refuses another program's format and input while the library holds buffers; a
// new picture frees them until the next grab, and that is when the other program acts.
TEST_F(VividFaultTest, SetsTheFormatAndInputAgainWhereAnotherProgramChangedThem) {
  ASSERT_NO_FATAL_FAILURE(SetUpGrabber(1));
  ASSERT_TRUE(GrabsTheBars());
  ASSERT_EQ(SetPicture(), 0);
  int error = 0;
  node_->SetFormat(PixFormat(360, 240, V4L2_PIX_FMT_RGB24, V4L2_FIELD_INTERLACED), &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(node_->SelectInput(0), 0);

  ASSERT_EQ(Driver().Set_Channel(grabber_, 2), 0) << "the channel the library believes current";
  EXPECT_TRUE(GrabsTheBars()) << "the bars in grey, converted from the library's own format";
  EXPECT_EQ(node_->CurrentInput(), 1u);
  EXPECT_EQ(node_->Format().pixelformat, GreyPictureSource());
}

}  // namespace
