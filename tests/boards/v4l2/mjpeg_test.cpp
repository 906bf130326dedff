// MJPEG devices: the format each device is set to for a picture (the cheapest to convert
// that reaches the frame size at 15 frames a second, MJPEG where only it does, or the one
// MORVANE_V4L2_FORMAT forces), the pictures decoded from its frames, within a small
// tolerance of TurboJPEG's own decode, and frames that do not decode: skipped while good
// ones come, no signal rather than an error when none has for a second.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/boards/v4l2/fake_machine_test.h"
#include "tests/boards/v4l2/jpeg_frames.h"

namespace {

using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kGrey8;
using morvane::kRgb24;
using Field = std::array<int16_t, 7>;

constexpr Field kNoField{0, 0, 0, 0, 0, 0, kGrey8};
constexpr Field kGreyField{0, 0, 320, 240, 320, 240, kGrey8};
constexpr Field kColourField{0, 0, 640, 240, 640, 240, kRgb24};

struct ChoiceCase {
  const char* Name;
  const char* Machine;
  Field F1;
  const char* Forced;
  uint32_t Expected;
  friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.Name; }
};

class FormatChoiceTest : public FakeMachineTest,
                         public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FormatChoiceTest, SetsTheFormatForThePicture) {
  const ChoiceCase& c = GetParam();
  V4l2Config config;
  if (c.Forced) config.Format = V4l2Config::ParseFormat(c.Forced);
  Load(c.Machine, config);
  ASSERT_EQ(SetImage(1, c.F1, kNoField, 0), 0) << errors_.str();
  EXPECT_EQ(system_->Device(0).Format().pixelformat, c.Expected);
  EXPECT_EQ(boards_->Get_Error(), 0) << errors_.str();
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FormatChoiceTest,
    ::testing::Values(
        // The webcam lists MJPEG first, but YUYV reaches its sizes at 30 frames a second.
        ChoiceCase{"WebcamColourTakesYuyv", "webcam", kColourField, nullptr, V4L2_PIX_FMT_YUYV},
        ChoiceCase{"WebcamGreyTakesYuyv", "webcam", kGreyField, nullptr, V4L2_PIX_FMT_YUYV},
        ChoiceCase{"MjpegOnlyWebcam", "mjpeg-webcam", kColourField, nullptr, V4L2_PIX_FMT_MJPEG},
        // YUYV at 1080p gives 5 frames a second only.
        ChoiceCase{"HdGrabberColour", "hd", kColourField, nullptr, V4L2_PIX_FMT_MJPEG},
        ChoiceCase{"HdGrabberGrey", "hd", kGreyField, nullptr, V4L2_PIX_FMT_MJPEG},
        ChoiceCase{"HdGrabberForcedYuyv", "hd", kColourField, "YUYV", V4L2_PIX_FMT_YUYV},
        ChoiceCase{"WebcamForcedByCode", "webcam", kGreyField, "MJPG", V4L2_PIX_FMT_MJPEG},
        ChoiceCase{"WebcamForcedByName", "webcam", kColourField, "MJPEG", V4L2_PIX_FMT_MJPEG},
        // The card would give BGR24 for a colour picture.
        ChoiceCase{"CardForcedYuyv", "analog4", kColourField, "YUYV", V4L2_PIX_FMT_YUYV}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FormatChoiceTest, AForcedFormatTheDeviceLacksIsReported) {
  V4l2Config config;
  config.Format = V4L2_PIX_FMT_MJPEG;
  Load("analog4", config);
  EXPECT_EQ(SetImage(1, kColourField, kNoField, 0), -1);
  EXPECT_EQ(boards_->Get_Error(), morvane::kUnknownParameter);
  const auto lines = TakeErrorLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("MORVANE_V4L2_FORMAT"), std::string::npos) << lines[0];
}

struct MjpegPictureCase {
  const char* Name;
  const char* Machine;
  Field F1;
  Field F2;
  int16_t FullFrame;
  // The frame the device sends, and the size TurboJPEG decodes it at.
  int FrameWidth, FrameHeight, DecodedWidth, DecodedHeight;
  friend void PrintTo(const MjpegPictureCase& c, std::ostream* os) { *os << c.Name; }
};

class MjpegPictureTest : public FakeMachineTest,
                         public ::testing::WithParamInterface<MjpegPictureCase> {};

TEST_P(MjpegPictureTest, DeliversTurboJpegsDecode) {
  const MjpegPictureCase& c = GetParam();
  Load(c.Machine);
  ASSERT_EQ(SetImage(1, c.F1, c.F2, c.FullFrame), 0) << errors_.str();
  const v4l2_pix_format& format = system_->Device(0).Format();
  ASSERT_EQ(format.pixelformat, V4L2_PIX_FMT_MJPEG);
  ASSERT_EQ(static_cast<int>(format.width), c.FrameWidth);
  ASSERT_EQ(static_cast<int>(format.height), c.FrameHeight);

  const bool grey = c.F1[6] == kGrey8;
  const int bytesPerPixel = grey ? 1 : 3;
  const int width = c.F1[2], fieldRows = c.F1[3];
  const int height = c.FullFrame ? 2 * fieldRows : fieldRows;
  const int rowBytes = (width * bytesPerPixel + 3) / 4 * 4;
  const size_t size = static_cast<size_t>(rowBytes * height);
  uint8_t* buffer = boards_->GetPictureBufferAddress(1, static_cast<int32_t>(size));
  ASSERT_NE(buffer, nullptr);
  const int16_t ready = c.FullFrame ? kFrameReady : kFieldReady;
  // Two grabs: the frames alternate with and without Huffman tables.
  for (int grab = 0; grab < 2; ++grab) {
    std::fill(buffer, buffer + size, uint8_t{0xA5});
    ASSERT_EQ(Grab(1, ready), ready) << errors_.str();
    const auto reference =
        jpeg_frames::Decode(jpeg_frames::PatternJpeg(0, c.FrameWidth, c.FrameHeight),
                            c.DecodedWidth, c.DecodedHeight, grey);
    int worst = 0;
    for (int r = 0; r < height; ++r) {
      const int field = c.FullFrame ? r & 1 : 0;
      const int fieldRow = c.FullFrame ? r >> 1 : r;
      const int fieldLines = field == 0 ? (c.DecodedHeight + 1) / 2 : c.DecodedHeight / 2;
      const int line = 2 * (fieldRow * fieldLines / fieldRows) + field;
      const uint8_t* row = buffer + static_cast<size_t>((height - 1 - r) * rowBytes);
      for (int x = 0; x < width; ++x) {
        const int column = x * c.DecodedWidth / width;
        for (int b = 0; b < bytesPerPixel; ++b) {
          const int want =
              reference[static_cast<size_t>((line * c.DecodedWidth + column) * bytesPerPixel + b)];
          worst = std::max(worst, std::abs(row[x * bytesPerPixel + b] - want));
        }
      }
    }
    EXPECT_LE(worst, 2) << "grab " << grab;
  }
  EXPECT_EQ(boards_->Get_Error(), 0) << errors_.str();
}

INSTANTIATE_TEST_SUITE_P(
    Devices, MjpegPictureTest,
    ::testing::Values(
        MjpegPictureCase{"WebcamColourFullFrame", "mjpeg-webcam",
                         Field{0, 0, 640, 240, 640, 240, kRgb24},
                         Field{0, 0, 640, 240, 640, 240, kRgb24}, 1, 640, 480, 640, 480},
        // The field's 240 lines are every other line of the 480 both fields need: decoded
        // whole, as a half-size decode would blend each line with the other field's.
        MjpegPictureCase{"WebcamGreyField", "mjpeg-webcam", kGreyField, kNoField, 0, 640, 480, 640,
                         480},
        MjpegPictureCase{"HdColourFullFrame", "hd", Field{0, 0, 720, 288, 720, 288, kRgb24},
                         Field{0, 0, 720, 288, 720, 288, kRgb24}, 1, 1920, 1080, 1920, 1080},
        // 576 lines are more than half of 1080: decoded whole, scaled in software.
        MjpegPictureCase{"HdGreyFullFrame", "hd", Field{0, 0, 720, 288, 720, 288, kGrey8},
                         Field{0, 0, 720, 288, 720, 288, kGrey8}, 1, 1920, 1080, 1920, 1080},
        // The picture is the quarter-size decode whole: decoded straight into the buffer.
        MjpegPictureCase{"HdColourQuarterSizeWhole", "hd", Field{0, 0, 480, 135, 480, 135, kRgb24},
                         Field{0, 0, 480, 135, 480, 135, kRgb24}, 1, 1920, 1080, 480, 270},
        // A frame of the webcam's range, 368 wide: the next step up from 360.
        MjpegPictureCase{"StepwiseWebcamColourField", "stepwise-webcam",
                         Field{0, 0, 360, 288, 360, 288, kRgb24}, kNoField, 0, 368, 576, 368, 576},
        // 480 lines are at most half of 1080: TurboJPEG decodes at half the size.
        MjpegPictureCase{"HdGreyFieldHalfSize", "hd", kGreyField, kNoField, 0, 1920, 1080, 960,
                         540}),
    [](const auto& info) { return std::string(info.param.Name); });

class DamagedMjpegTest : public FakeMachineTest {};

TEST_F(DamagedMjpegTest, DamagedFramesAreSkippedAndCounted) {
  V4l2Config config;
  config.Trace = true;
  Load("mjpeg-webcam", config);
  auto& faults = system_->Device(0).Injected();
  for (uint32_t frame = 0; frame < 12; ++frame)
    (frame % 2 ? faults.CorruptFrames : faults.CutShortFrames).insert(frame);
  ASSERT_EQ(SetImage(1, kGreyField, kNoField, 0), 0);
  ASSERT_NE(boards_->GetPictureBufferAddress(1, 320 * 240), nullptr);
  EXPECT_EQ(Grab(1, kFieldReady), kFieldReady) << errors_.str();
  EXPECT_EQ(boards_->Get_Error(), 0);
  EXPECT_EQ(boards_->Get_Signal_Status(1), 3);
  int skipped = 0;
  for (const std::string& line : TakeErrorLines())
    if (line.find("is no whole JPEG image and is skipped") != std::string::npos) ++skipped;
  EXPECT_GT(skipped, 0);
}

TEST_F(DamagedMjpegTest, NothingDecodableForASecondIsNoSignal) {
  Load("mjpeg-webcam");
  auto& faults = system_->Device(0).Injected();
  for (uint32_t frame = 0; frame < 100; ++frame) faults.CutShortFrames.insert(frame);
  ASSERT_EQ(SetImage(1, kGreyField, kNoField, 0), 0);
  uint8_t* buffer = boards_->GetPictureBufferAddress(1, 320 * 240);
  ASSERT_NE(buffer, nullptr);
  std::fill(buffer, buffer + 320 * 240, uint8_t{0});

  boards_->Start_Grabber(1);
  int16_t status = boards_->Data_Present(1);
  int64_t waited = 0;
  for (; status != kFieldReady && waited < 2'000'000; waited += 5'000) {
    Advance(5'000);
    status = boards_->Data_Present(1);
    if (status != kFieldReady) {
      EXPECT_NE(boards_->Get_Signal_Status(1), 0) << waited;
    }
  }
  EXPECT_EQ(status, kFieldReady);
  EXPECT_GE(waited, 950'000);
  EXPECT_EQ(boards_->Get_Signal_Status(1), 0);
  EXPECT_EQ(boards_->Get_Error(), 0) << errors_.str();
  // The grab ends with snow.
  EXPECT_TRUE(std::any_of(buffer, buffer + 320 * 240, [](uint8_t b) { return b != 0; }));

  // Good frames again: the signal is back with the first one, once the damaged frames
  // the device holds are through.
  faults.CutShortFrames.clear();
  for (int grab = 0; grab < 10 && boards_->Get_Signal_Status(1) == 0; ++grab)
    EXPECT_EQ(Grab(1, kFieldReady), kFieldReady);
  EXPECT_EQ(boards_->Get_Signal_Status(1), 3);
}

}  // namespace
