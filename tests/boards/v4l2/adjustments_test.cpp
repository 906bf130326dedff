// Adjustments reach the device's controls mapped onto their ranges, and read back as they
// were written; colour bars come from the device's test pattern or are drawn by the
// library; an input the device lacks shows snow.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tests/boards/v4l2/fake_machine_test.h"

namespace {

using morvane::kFieldReady;
using morvane::kGrey8;
using morvane::kRgb24;

// Ids of two controls past V4L2_CID_USER_BASE, beyond the standard ones. Set_LDec writes its 0 or
// 1 to the first, and the V half of Set_Saturation goes to the second.
constexpr uint32_t kLumaFilter = V4L2_CID_USER_BASE | 0x1000;
constexpr uint32_t kSaturationV = V4L2_CID_USER_BASE | 0x1001;

class AdjustmentsTest : public FakeMachineTest {
 protected:
  // A 720 x 288 field of channel 1 in `format`, as delivered.
  std::vector<uint8_t> GrabField(int16_t format) {
    // Only kRgb24 counts as three bytes a pixel; every other format, kGrey8 among them, counts as
    // one. So the size is 622080 bytes for RGB and 207360 for grey.
    const int bytesPerPixel = format == kRgb24 ? 3 : 1;
    const size_t size = size_t{720} * 288 * static_cast<size_t>(bytesPerPixel);
    // EXPECT rather than ASSERT, since an ASSERT cannot return from a function that returns a
    // value; a refused format still goes on to grab.
    EXPECT_EQ(SetImage(1, {0, 0, 720, 288, 720, 288, format}, {0, 0, 0, 0, 0, 0, format}, 0), 0);
    uint8_t* buffer = boards_->GetPictureBufferAddress(1, static_cast<int32_t>(size));
    EXPECT_EQ(Grab(1, kFieldReady), kFieldReady);
    // Stopping before the copy leaves the grabber idle between calls, so each call starts a fresh
    // grab and returns its own copy of the buffer.
    boards_->Stop_Grabber(1);
    return {buffer, buffer + size};
  }
  // Reads device 0 only, so these checks mean grabber 1 only on machines where grabber 1 is device
  // 0.
  int32_t Control(uint32_t id) { return system_->Device(0).ControlValue(id); }
};

// 13824 is half of 27648, so half the standard contrast must land at half the control's default,
// not at half its range. The getters must answer the values sent, not values worked back from the
// controls.
TEST_F(AdjustmentsTest, ReachTheCardsControlsAndReadBackAsWritten) {
  Load("analog4");
  ASSERT_EQ(boards_->Set_Contrast(1, 108), 0);
  ASSERT_EQ(boards_->Set_Brightness(1, 127), 0);
  ASSERT_EQ(boards_->Set_Hue(1, -64), 0);
  ASSERT_EQ(boards_->Set_Saturation(1, 254, 107), 0);
  EXPECT_EQ(Control(V4L2_CID_CONTRAST), 13824) << "half the default";
  EXPECT_EQ(Control(V4L2_CID_BRIGHTNESS), 65535) << "the top";
  EXPECT_EQ(Control(V4L2_CID_HUE), 16384) << "half way down";
  EXPECT_EQ(Control(V4L2_CID_SATURATION), 32768) << "U drives saturation";
  EXPECT_EQ(Control(kSaturationV), 90) << "V through the card's own control";
  EXPECT_EQ(boards_->Get_Contrast(1), 108);
  EXPECT_EQ(boards_->Get_Brightness(1), 127);
  EXPECT_EQ(boards_->Get_HUE(1), -64);
  EXPECT_EQ(boards_->Get_Sat_U(1), 254);
  EXPECT_EQ(boards_->Get_Sat_V(1), 107);

  ASSERT_EQ(boards_->Set_LDec(1, 1), 0);
  EXPECT_EQ(Control(kLumaFilter), 1);
  ASSERT_EQ(boards_->Set_LDec(1, 0), 0);
  EXPECT_EQ(Control(kLumaFilter), 0);
  EXPECT_EQ(errors_.str(), "");
}

// Hue on this device has a step of 8, so the mapped value is snapped to 96, yet Get_HUE keeps the
// 3 sent. The V saturation of 400 is kept although there is no V control, and no error follows.
TEST_F(AdjustmentsTest, ReadBackAsWrittenWhereTheDeviceSnapsOrLacksTheControl) {
  Load("usb");
  ASSERT_EQ(boards_->Set_Hue(1, 3), 0);
  EXPECT_EQ(Control(V4L2_CID_HUE), 96) << "on the control's step of 8";
  EXPECT_EQ(boards_->Get_HUE(1), 3) << "not the value the step gave";
  ASSERT_EQ(boards_->Set_Saturation(1, 300, 400), 0);
  EXPECT_EQ(boards_->Get_Sat_V(1), 400) << "kept without a control of its own";
  EXPECT_EQ(boards_->Get_Error(), 0);
}

TEST_F(AdjustmentsTest, AreWrittenAgainAfterAnInputSwitch) {
  Load("usb");
  ASSERT_EQ(boards_->Set_Contrast(1, 0), 0);
  // A write that bypasses the library; the input switch must put the library's 0 back over this
  // 777.
  v4l2_control changedElsewhere{V4L2_CID_CONTRAST, 777};
  system_->Device(0).Ioctl(VIDIOC_S_CTRL, &changedElsewhere);
  ASSERT_EQ(boards_->Set_Channel(1, 2), 0);
  EXPECT_EQ(Control(V4L2_CID_CONTRAST), 0) << "a driver may keep controls per input";
}

// Which of blue, green and red stand out in each of the eight bars.
void ExpectTheEightBars(const std::vector<uint8_t>& picture, int bytesPerPixel) {
  // Blue, green and red per bar, in the order white, yellow, cyan, green, magenta, red, blue,
  // black. A set channel must read 191 and an unset one 0, each within 6.
  constexpr std::array<std::array<bool, 3>, 8> kOnBgr{{{true, true, true},
                                                       {false, true, true},
                                                       {true, true, false},
                                                       {false, true, false},
                                                       {true, false, true},
                                                       {false, false, true},
                                                       {true, false, false},
                                                       {false, false, false}}};
  const uint8_t* row = picture.data() + 100 * 720 * static_cast<size_t>(bytesPerPixel);
  for (int bar = 0; bar < 8; ++bar) {
    // Bars are 90 pixels wide across the 720, so the sample sits in each bar's middle: bar 3 reads
    // pixel 315.
    const uint8_t* pixel = row + (bar * 90 + 45) * bytesPerPixel;
    for (int k = 0; k < bytesPerPixel; ++k)
      EXPECT_NEAR(pixel[k], kOnBgr[static_cast<size_t>(bar)][static_cast<size_t>(k)] ? 191 : 0, 6)
          << "bar " << bar << " byte " << k;
  }
}

TEST_F(AdjustmentsTest, ColourBarsOfTheLibraryWhereTheDeviceHasNoTestPattern) {
  Load("analog4");
  ASSERT_EQ(boards_->Set_ColorBars(1, 1), 0);
  ExpectTheEightBars(GrabField(kRgb24), 3);
  EXPECT_FALSE(system_->Device(0).Streaming()) << "drawn, not captured";

  ASSERT_EQ(boards_->Set_Saturation(1, 0, 0), 0);
  const std::vector<uint8_t> grey = GrabField(kRgb24);
  // Saturation 0 must leave blue equal to red in every pixel, bars included; green is not
  // compared.
  for (size_t p = 0; p < grey.size(); p += 3)
    ASSERT_EQ(grey[p], grey[p + 2]) << "no colour left at byte " << p;
  ASSERT_EQ(boards_->Set_ColorBars(1, 0), 0);
  const std::vector<uint8_t> scene = GrabField(kRgb24);
  EXPECT_NE(scene, grey) << "the input again";
}

TEST_F(AdjustmentsTest, ColourBarsOfTheDevicesTestPattern) {
  Load("webcam");
  ASSERT_EQ(boards_->Set_ColorBars(1, 1), 0);
  EXPECT_EQ(Control(V4L2_CID_TEST_PATTERN), 2) << "its 75 % bars";
  ExpectTheEightBars(GrabField(kRgb24), 3);
  ASSERT_EQ(boards_->Set_ColorBars(1, 0), 0);
  EXPECT_EQ(Control(V4L2_CID_TEST_PATTERN), 0) << "the pattern it showed before";
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(AdjustmentsTest, AChannelTheDeviceLacksShowsSnow) {
  Load("usb");
  ASSERT_EQ(boards_->Set_Channel(1, 5), 0);
  const std::vector<uint8_t> first = GrabField(kGrey8);
  Advance(40'000);
  const std::vector<uint8_t> second = GrabField(kGrey8);
  EXPECT_NE(first, second) << "snow moves";
  int rough = 0;
  // Counts how many of the first row's 719 neighbour pairs differ by more than 24. The bytes
  // promote to int before the subtraction, so std::abs sees the negative differences too.
  for (size_t x = 1; x < 720; ++x) rough += std::abs(first[x] - first[x - 1]) > 24;
  EXPECT_GT(rough, 300) << "neighbours differ as in noise";
}

}  // namespace
