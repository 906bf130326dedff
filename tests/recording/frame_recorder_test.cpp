#include "recording/frame_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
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

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double squares = 0;
  for (size_t i = 0; i < a.size(); ++i) squares += std::pow(double(a[i]) - double(b[i]), 2);
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 * double(a.size()) / squares);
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
// file: every frame there, at its grab time, the pictures kept (FFV1) or close (H.264).
TEST_P(RecordTest, EveryFrameIsInTheFileAtItsGrabTime) {
  const RecordCase& c = GetParam();
  auto driver = board_test::LoadSimulatedBoards();
  ASSERT_NE(driver, nullptr);
  board_test::ResetBoards(*driver);
  const int16_t format = c.Grey ? board_test::kGrey8 : board_test::kRgb24;
  const board_test::FieldValues field = board_test::Window(720, 288, 720, 288, format);
  board_test::SetImage(*driver, 1, field, c.FullFrame ? field : board_test::Unused(format),
                       board_test::kPAL_BDGHI, c.FullFrame ? 1 : 0);
  const RecordedPicture picture{720, c.FullFrame ? 576 : 288, c.Grey};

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
  ASSERT_TRUE(file.Read(path, c.Grey)) << file.Why;
  EXPECT_EQ(file.Title, "Grabber 1, channel 1");
  EXPECT_FALSE(file.CreationTime.empty());
  EXPECT_EQ(file.Width, picture.Width);
  EXPECT_EQ(file.Height, picture.Height);
  ASSERT_EQ(file.Frames.size(), size_t{kFrames});
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(file.Frames[i].Milliseconds, grabbed[i]);
    const std::vector<uint8_t> expected = TopDown(kept[i]);
    if (std::string(c.Encoder) == "ffv1")
      EXPECT_TRUE(file.Frames[i].Pixels == expected);
    else
      EXPECT_GE(Psnr(file.Frames[i].Pixels, expected), 38.0);
  }
}

INSTANTIATE_TEST_SUITE_P(CodecsAndPictures, RecordTest,
                         ::testing::Values(RecordCase{"Ffv1GreyField", "ffv1", true, false},
                                           RecordCase{"Ffv1GreyFullFrame", "ffv1", true, true},
                                           RecordCase{"Ffv1ColourField", "ffv1", false, false},
                                           RecordCase{"Ffv1ColourFullFrame", "ffv1", false, true},
                                           RecordCase{"H264GreyField", "libx264", true, false},
                                           RecordCase{"H264GreyFullFrame", "libx264", true, true},
                                           RecordCase{"H264ColourField", "libx264", false, false},
                                           RecordCase{"H264ColourFullFrame", "libx264", false,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
