#include "recording/frame_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/boards/contract/grab_helpers.h"
#include "tests/recording/recorded_file.h"

namespace {

using namespace std::chrono_literals;
using board_test::Picture;
using Clock = FrameRecorder::Clock;

struct RecordCase {
  const char* Name;
  const char* Encoder;
  bool Grey;
  bool FullFrame;
  // One field's window, cut from the field at full resolution; a full frame has twice its
  // lines.
  int16_t Width = 720;
  int16_t Height = 288;
  // What the file says to show where that is not the picture's size: a display aspect
  // ratio within half a pixel of the coded one is left out, as a player shows the same.
  int16_t ShownWidth = 0;
  int16_t ShownHeight = 0;
  friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.Name; }
};

// The picture as the file should hold it: rows top first, without their padding.
std::vector<uint8_t> TopDown(const Picture& picture) {
  const size_t rowBytes = static_cast<size_t>(picture.Width) * picture.BytesPerPixel;
  std::vector<uint8_t> rows(rowBytes * picture.Height);
  for (int y = 0; y < picture.Height; ++y)
    std::memcpy(rows.data() + rowBytes * y, picture.TopRow(y), rowBytes);
  return rows;
}

// Over `count` bytes from `from`.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t from = 0,
            size_t count = SIZE_MAX) {
  count = std::min(count, a.size() - from);
  double squares = 0;
  for (size_t i = from; i < from + count; ++i) squares += std::pow(double(a[i]) - double(b[i]), 2);
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 * double(count) / squares);
}

// H.264 keeps colour at a quarter of the resolution of luma, as cameras and phones
// record it: the chroma planes, compared at full resolution, lose more than luma.
void ExpectH264Quality(const std::vector<uint8_t>& read, const std::vector<uint8_t>& expected,
                       size_t planeBytes, bool grey) {
  if (grey) {
    EXPECT_GE(Psnr(read, expected), 38.0);
    return;
  }
  EXPECT_GE(Psnr(read, expected, 0, planeBytes), 38.0) << "luma";
  EXPECT_GE(Psnr(read, expected, planeBytes, planeBytes), 32.0) << "blue difference";
  EXPECT_GE(Psnr(read, expected, 2 * planeBytes, planeBytes), 32.0) << "red difference";
}

class RecordTest : public ::testing::TestWithParam<RecordCase> {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("record-" + std::string(GetParam().Name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

// Frames of the simulated boards, through the real queue and worker, read back from the
// file: every frame there, at its grab time, the pictures kept (FFV1) or close (H.264, in
// the High profile at 4:2:0 that every player opens), at the picture's own size even
// where that is odd.
TEST_P(RecordTest, EveryFrameIsInTheFileAtItsGrabTime) {
  const RecordCase& c = GetParam();
  auto driver = board_test::LoadSimulatedBoards();
  ASSERT_NE(driver, nullptr);
  board_test::ResetBoards(*driver);
  const int16_t format = c.Grey ? board_test::kGrey8 : board_test::kRgb24;
  const board_test::FieldValues field = board_test::Window(c.Width, c.Height, 720, 288, format);
  board_test::SetImage(*driver, 1, field, c.FullFrame ? field : board_test::Unused(format),
                       board_test::kPAL_BDGHI, c.FullFrame ? 1 : 0);
  const RecordedPicture picture{
      c.Width, c.FullFrame ? 2 * c.Height : c.Height, c.Grey,
      c.FullFrame ? RecordedPicture::Fields::TopFirst : RecordedPicture::Fields::Progressive};
  const bool h264 = std::string(c.Encoder) == "libx264";

  const std::string path = (folder_ / "Grabber1-Channel1.mkv").string();
  const auto created = std::chrono::system_clock::now();
  const Clock::time_point start = Clock::now();
  FrameRecorder recorder({path, picture, c.Encoder, "Grabber 1, channel 1", created}, start);
  ASSERT_EQ(recorder.Start(), "");

  // Frames arrive at the live loop's uneven pace; each is stamped with its grab time.
  constexpr int kFrames = 12;
  std::vector<Picture> kept;
  std::vector<int64_t> grabbed;
  for (int i = 0; i < kFrames; ++i) {
    kept.push_back(
        board_test::Grab(*driver, 1, picture.Width, picture.Height, picture.BytesPerPixel(),
                         c.FullFrame ? board_test::kFrameReady : board_test::kFieldReady));
    ASSERT_EQ(kept.back().Bytes.size(), picture.FrameBytes());
    const int64_t milliseconds = 37 * i + (i * i) % 11;
    grabbed.push_back(milliseconds);
    recorder.Offer(kept.back().Bytes.data(),
                   start + std::chrono::milliseconds(milliseconds) + 300us);
  }
  EXPECT_EQ(recorder.Stop(), "");
  EXPECT_EQ(recorder.Read().Frames, uint64_t{kFrames});
  EXPECT_EQ(recorder.Read().Dropped, 0u);
  EXPECT_EQ(recorder.Read().Bytes, static_cast<int64_t>(std::filesystem::file_size(path)));

  RecordedFile file;
  const bool planes = h264 && !c.Grey;
  ASSERT_TRUE(file.Read(path,
                        planes   ? RecordedFile::Pixels::Yuv444
                        : c.Grey ? RecordedFile::Pixels::Grey
                                 : RecordedFile::Pixels::Bgr,
                        picture.Width, picture.Height))
      << file.Why;
  EXPECT_EQ(file.Title, "Grabber 1, channel 1");
  // A full frame's two fields are kept woven, and the file says the top one comes first.
  EXPECT_EQ(file.FieldOrder, c.FullFrame ? "tt" : "progressive");
  EXPECT_FALSE(file.CreationTime.empty());
  if (h264) {
    EXPECT_EQ(file.Profile, "High");
    EXPECT_EQ(file.PixelFormat, "yuv420p");
    // Coded in whole chroma samples: one line and one column more where the picture has
    // an odd number of them.
    EXPECT_EQ(file.CodedWidth, (picture.Width + 1) / 2 * 2);
    EXPECT_EQ(file.CodedHeight, (picture.Height + 1) / 2 * 2);
  }
  EXPECT_EQ(file.Width, c.ShownWidth ? c.ShownWidth : picture.Width);
  EXPECT_EQ(file.Height, c.ShownHeight ? c.ShownHeight : picture.Height);
  ASSERT_EQ(file.Frames.size(), size_t{kFrames});
  const size_t planeBytes = static_cast<size_t>(picture.Width) * picture.Height;
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(file.Frames[i].Milliseconds, grabbed[i]);
    std::vector<uint8_t> expected = TopDown(kept[i]);
    if (planes) expected = Yuv444Planes(expected, picture.Width, picture.Height);
    if (h264)
      ExpectH264Quality(file.Frames[i].Pixels, expected, planeBytes, c.Grey);
    else
      EXPECT_TRUE(file.Frames[i].Pixels == expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CodecsAndPictures, RecordTest,
    ::testing::Values(RecordCase{"Ffv1GreyField", "ffv1", true, false},
                      RecordCase{"Ffv1GreyFullFrame", "ffv1", true, true},
                      RecordCase{"Ffv1ColourField", "ffv1", false, false},
                      RecordCase{"Ffv1ColourFullFrame", "ffv1", false, true},
                      RecordCase{"H264GreyField", "libx264", true, false},
                      RecordCase{"H264GreyFullFrame", "libx264", true, true},
                      RecordCase{"H264ColourField", "libx264", false, false},
                      RecordCase{"H264ColourFullFrame", "libx264", false, true},
                      RecordCase{"H264GreyOddHeight", "libx264", true, false, 256, 193},
                      RecordCase{"H264ColourOddHeight", "libx264", false, false, 256, 193},
                      RecordCase{"H264ColourOddWidth", "libx264", false, false, 255, 192},
                      RecordCase{"H264ColourOddWidthAndHeight", "libx264", false, false, 255, 193,
                                 256, 194},
                      RecordCase{"Ffv1ColourOddWidthAndHeight", "ffv1", false, false, 255, 193}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
