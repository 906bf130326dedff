#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "recording/recording_session.h"
#include "recording/time_stamp.h"
#include "tests/recording/recorded_file.h"
#include "tests/recording/stamp_helpers.h"

namespace {

using namespace std::chrono_literals;
using stamp_test::TopRow;
using Clock = RecordingSession::Clock;
namespace fs = std::filesystem;

constexpr const char* kCaption = "Grabber 1, channel 3 (2)";

struct StampedCase {
  const char* Name;
  RecordingCodec Codec;
  bool Grey;
  bool TimeStamp;
  friend void PrintTo(const StampedCase& c, std::ostream* os) { *os << c.Name; }
};

// A smooth picture that moves, as a camera's does, so that H.264 keeps it closely.
std::vector<uint8_t> Gradient(const RecordedPicture& picture, int frame) {
  std::vector<uint8_t> bytes(picture.FrameBytes(), 0);
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width * picture.BytesPerPixel(); ++x)
      bytes[static_cast<size_t>(y) * picture.RowBytes() + x] =
          static_cast<uint8_t>(64 + (x / 4 + y / 2 + 3 * frame) % 128);
  return bytes;
}

// Rows top first, unpadded: as RecordedFile gives them.
std::vector<uint8_t> TopDown(const RecordedPicture& picture, const std::vector<uint8_t>& frame) {
  const size_t rowBytes = static_cast<size_t>(picture.Width) * picture.BytesPerPixel();
  std::vector<uint8_t> rows(rowBytes * picture.Height);
  for (int y = 0; y < picture.Height; ++y)
    std::memcpy(rows.data() + rowBytes * y, TopRow(frame, picture, y), rowBytes);
  return rows;
}

// Over the band, `width` x `height` pixels of one byte at the picture's top left.
double BandPsnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int pictureWidth,
                TimeStamp::Band band) {
  double squares = 0;
  for (int y = 0; y < band.Height; ++y)
    for (int x = 0; x < band.Width; ++x) {
      const size_t i = static_cast<size_t>(y) * pictureWidth + x;
      squares += std::pow(double(a[i]) - double(b[i]), 2);
    }
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 * band.Width * band.Height / squares);
}

class StampedRecordingTest : public ::testing::TestWithParam<StampedCase> {
 protected:
  void SetUp() override {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  const fs::path folder_ =
      fs::path(::testing::TempDir()) /
      ("record-stamped-" + std::string(GetParam().Name) + "-" + std::to_string(getpid()));
};

// A recording's frames read back from its file carry the time of their grab and the
// window's caption, each second's own, exactly as the time stamp draws them (FFV1) or
// closely (H.264); with the time stamp off they are the frames as grabbed. The frames
// offered are never drawn on: the stamp goes into the recorder's own copies.
TEST_P(StampedRecordingTest, TheFileShowsEachFramesGrabTime) {
  const StampedCase& c = GetParam();
  const RecordedPicture picture{320, 240, c.Grey};
  // The recording starts 700 ms into a second: its frames fall in two seconds.
  const auto created =
      std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + 700ms;
  const Clock::time_point start = Clock::now();
  RecordingSession session;
  ASSERT_EQ(session.Start({.Folder = folder_.string(), .Codec = c.Codec, .TimeStamp = c.TimeStamp},
                          {{1, 3, picture, kCaption}}, start, created),
            std::vector<std::string>{});
  const std::string path = session.Recorders().front()->Path();
  const std::vector<int> milliseconds{0, 150, 300, 450};
  std::vector<std::vector<uint8_t>> grabbed;
  for (size_t i = 0; i < milliseconds.size(); ++i) {
    grabbed.push_back(Gradient(picture, static_cast<int>(i)));
    session.Recorders().front()->Offer(grabbed.back().data(),
                                       start + std::chrono::milliseconds(milliseconds[i]));
  }
  ASSERT_EQ(session.Stop(), std::vector<std::string>{});

  RecordedFile file;
  ASSERT_TRUE(file.Read(path, c.Grey)) << file.Why;
  ASSERT_EQ(file.Frames.size(), milliseconds.size());
  TimeStamp expected;
  ASSERT_EQ(expected.Prepare(picture, kCaption), "");
  for (size_t i = 0; i < milliseconds.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // The frame the live loop offered, which its window shows, stays as grabbed.
    EXPECT_TRUE(grabbed[i] == Gradient(picture, static_cast<int>(i)));
    const std::vector<uint8_t> clean = TopDown(picture, grabbed[i]);
    std::vector<uint8_t> stamped = grabbed[i];
    expected.Draw(stamped.data(), created + std::chrono::milliseconds(milliseconds[i]));
    const std::vector<uint8_t>& wanted = c.TimeStamp ? TopDown(picture, stamped) : clean;
    if (c.Codec == RecordingCodec::FFV1) {
      EXPECT_TRUE(file.Frames[i].Pixels == wanted);
      continue;
    }
    EXPECT_GE(BandPsnr(file.Frames[i].Pixels, wanted, picture.Width, expected.Area()), 30.0);
    EXPECT_LE(BandPsnr(file.Frames[i].Pixels, clean, picture.Width, expected.Area()), 20.0);
  }
  EXPECT_EQ(expected.Renders(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    CodecsAndPictures, StampedRecordingTest,
    ::testing::Values(StampedCase{"Ffv1Grey", RecordingCodec::FFV1, true, true},
                      StampedCase{"Ffv1Colour", RecordingCodec::FFV1, false, true},
                      StampedCase{"H264Grey", RecordingCodec::H264, true, true},
                      StampedCase{"Ffv1ColourWithoutTimeStamp", RecordingCodec::FFV1, false,
                                  false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
