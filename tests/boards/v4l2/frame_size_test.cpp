// The frame size a device without fields is set to for a picture: the smallest it offers
// that holds both fields' lines at the picture's width, from its discrete sizes or on the
// steps of its range, with the format chosen by the rates it lists at that size.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <array>
#include <string>

#include "tests/boards/v4l2/fake_machine_test.h"

namespace {

using morvane::kGrey8;
using morvane::kRgb24;
using Field = std::array<int16_t, 7>;

constexpr Field kNoField{0, 0, 0, 0, 0, 0, kGrey8};

struct FrameSizeCase {
  const char* Name;
  const char* Machine;
  Field F1;
  Field F2;
  int16_t FullFrame;
  uint32_t PixelFormat;
  int Width, Height;
  friend void PrintTo(const FrameSizeCase& c, std::ostream* os) { *os << c.Name; }
};

class FrameSizeTest : public FakeMachineTest,
                      public ::testing::WithParamInterface<FrameSizeCase> {};

TEST_P(FrameSizeTest, SetsTheSmallestSizeHoldingThePicture) {
  const FrameSizeCase& c = GetParam();
  Load(c.Machine);
  ASSERT_EQ(SetImage(1, c.F1, c.F2, c.FullFrame), 0) << errors_.str();
  const v4l2_pix_format& format = system_->Device(0).Format();
  EXPECT_EQ(format.pixelformat, c.PixelFormat);
  EXPECT_EQ(static_cast<int>(format.width), c.Width);
  EXPECT_EQ(static_cast<int>(format.height), c.Height);
  EXPECT_EQ(format.field, uint32_t{V4L2_FIELD_NONE});
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FrameSizeTest,
    ::testing::Values(
        // One field of 240 lines is every other line of 480: not the nearer 320 x 240.
        FrameSizeCase{"WebcamGreyField", "webcam", Field{0, 0, 320, 240, 320, 240, kGrey8},
                      kNoField, 0, V4L2_PIX_FMT_YUYV, 640, 480},
        FrameSizeCase{"WebcamExactSize", "webcam", Field{0, 0, 640, 240, 640, 240, kRgb24},
                      Field{0, 0, 640, 240, 640, 240, kRgb24}, 1, V4L2_PIX_FMT_YUYV, 640, 480},
        FrameSizeCase{"WebcamSmallestSize", "webcam", Field{0, 0, 100, 50, 100, 50, kGrey8},
                      kNoField, 0, V4L2_PIX_FMT_YUYV, 160, 120},
        // A window of a 360 x 576 picture: the picture's resolution counts, not the window.
        FrameSizeCase{"WebcamWindowOfAScaledPicture", "webcam",
                      Field{11, 7, 200, 100, 360, 288, kRgb24},
                      Field{11, 7, 200, 100, 360, 288, kRgb24}, 1, V4L2_PIX_FMT_YUYV, 1280, 720},
        FrameSizeCase{"WebcamPalPictureFromHd", "webcam", Field{0, 0, 720, 288, 720, 288, kRgb24},
                      Field{0, 0, 720, 288, 720, 288, kRgb24}, 1, V4L2_PIX_FMT_YUYV, 1280, 720},
        FrameSizeCase{"HdGrabberColour", "hd", Field{0, 0, 720, 288, 720, 288, kRgb24},
                      Field{0, 0, 720, 288, 720, 288, kRgb24}, 1, V4L2_PIX_FMT_MJPEG, 1920, 1080},
        FrameSizeCase{"HdGrabberGreyField", "hd", Field{0, 0, 320, 240, 320, 240, kGrey8}, kNoField,
                      0, V4L2_PIX_FMT_MJPEG, 1920, 1080},
        // 360 x 576 lies between the range's steps: the next step up, 368, at which the
        // webcam lists YUYV too slow.
        FrameSizeCase{"RangeRoundsUp", "stepwise-webcam", Field{0, 0, 360, 288, 360, 288, kRgb24},
                      kNoField, 0, V4L2_PIX_FMT_MJPEG, 368, 576},
        FrameSizeCase{"RangeExactSize", "stepwise-webcam", Field{0, 0, 720, 288, 720, 288, kGrey8},
                      Field{0, 0, 720, 288, 720, 288, kGrey8}, 1, V4L2_PIX_FMT_MJPEG, 720, 576},
        FrameSizeCase{"RangeSmallestSize", "stepwise-webcam", Field{0, 0, 100, 50, 100, 50, kRgb24},
                      kNoField, 0, V4L2_PIX_FMT_MJPEG, 160, 120}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
