#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "recording/recording_session.h"
#include "tests/recording/local_time_zone.h"
#include "tests/recording/recorded_file.h"

namespace {

using namespace std::chrono_literals;
using Clock = RecordingSession::Clock;
namespace fs = std::filesystem;

constexpr int kWidth = 128;
constexpr int kHeight = 96;
constexpr int kBits = 12;
constexpr int kStripe = kWidth / kBits;

// A frame that carries its number in its pixels: a stripe per bit, white for 1 and black
// for 0, as plain as any codec keeps it.
std::vector<uint8_t> NumberedFrame(const RecordedPicture& picture, int number) {
  std::vector<uint8_t> bytes(picture.FrameBytes());
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      const bool on = (number >> (x / kStripe)) & 1;
      for (int channel = 0; channel < picture.BytesPerPixel(); ++channel)
        bytes[static_cast<size_t>(y) * picture.RowBytes() + x * picture.BytesPerPixel() + channel] =
            on ? 255 : 0;
    }
  return bytes;
}

// The number a decoded frame carries, read at the middle of each stripe.
int NumberOf(const RecordedFile::Frame& frame, bool grey) {
  const int bytesPerPixel = grey ? 1 : 3;
  int number = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    const int x = bit * kStripe + kStripe / 2;
    const size_t at = (static_cast<size_t>(kHeight / 2) * kWidth + x) * bytesPerPixel;
    if (frame.Pixels[at] > 128) number |= 1 << bit;
  }
  return number;
}

struct CutCase {
  const char* Name;
  const char* Encoder;
  bool Grey;
  int SplitMinutes;
  const char* Zone;
  // The recording's start on the wall clock, UTC.
  const char* Start;
  // Frames every `Step` milliseconds from the start until `Span`, and also at `Extra` ones.
  int64_t Step;
  int64_t Span;
  std::vector<int64_t> Extra;
  // Each file's start in milliseconds from the recording's, and its name's time.
  std::vector<int64_t> Cuts;
  std::vector<const char*> Names;
  friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.Name; }
};

class RecordingCutTest : public testing::TestWithParam<CutCase> {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("record-cut-" + std::string(GetParam().Name) + "-" + std::to_string(getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

// Frames across the clock's cuts land in the files of their stretch, named by the cut's
// time; together the files hold exactly the frames given, in order, each once, and every
// file starts with a key frame, decodes alone and has its times from its own start.
TEST_P(RecordingCutTest, FramesLandInTheFilesOfTheirStretch) {
  const CutCase& c = GetParam();
  const LocalTimeZone zone(c.Zone);
  const RecordedPicture picture{kWidth, kHeight, c.Grey};
  const RecordingOptions options{
      folder_.string(),
      std::string(c.Encoder) == "ffv1" ? RecordingCodec::FFV1 : RecordingCodec::H264,
      c.SplitMinutes, 0, false};
  std::vector<int64_t> times = c.Extra;
  for (int64_t t = 0; t <= c.Span; t += c.Step) times.push_back(t);
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  ASSERT_LT(times.size(), size_t{1} << kBits);

  RecordingSession session;
  const Clock::time_point start = Clock::now();
  ASSERT_EQ(session.Start(options, {{1, 2, picture, "Grabber 1, channel 2"}}, start, Utc(c.Start)),
            std::vector<std::string>{});
  FrameRecorder& recorder = *session.Recorders().at(0);
  for (size_t number = 0; number < times.size(); ++number) {
    recorder.Offer(NumberedFrame(picture, static_cast<int>(number)).data(),
                   start + std::chrono::milliseconds(times[number]));
    // The worker takes each frame before the next, cut or not, so none is dropped here.
    for (int wait = 0; wait < 2000 && recorder.Read().Frames + recorder.Read().Dropped <= number;
         ++wait)
      std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(session.Stop(), std::vector<std::string>{});

  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder_))
    found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  std::vector<std::string> expected;
  for (const char* name : c.Names)
    expected.push_back(std::string("Grabber1-Channel2-") + name + ".mkv");
  ASSERT_EQ(found, expected);

  size_t next = 0;
  for (size_t file = 0; file < expected.size(); ++file) {
    SCOPED_TRACE(expected[file]);
    RecordedFile read;
    ASSERT_TRUE(read.Read((folder_ / expected[file]).string(), c.Grey)) << read.Why;
    EXPECT_TRUE(read.StartsWithKeyFrame);
    const int64_t begins = c.Cuts[file];
    const int64_t ends = file + 1 < c.Cuts.size() ? c.Cuts[file + 1] : INT64_MAX;
    ASSERT_FALSE(read.Frames.empty());
    for (const RecordedFile::Frame& frame : read.Frames) {
      ASSERT_LT(next, times.size()) << "a frame more than given";
      EXPECT_EQ(NumberOf(frame, c.Grey), static_cast<int>(next));
      EXPECT_GE(times[next], begins);
      EXPECT_LT(times[next], ends);
      EXPECT_EQ(frame.Milliseconds, times[next] - begins);
      ++next;
    }
  }
  EXPECT_EQ(next, times.size()) << "frames missing";
}

constexpr const char* kUtc = "UTC0";

// Three cuts a minute apart, with frames a millisecond before, at and after each.
CutCase EveryMinute(const char* name, const char* encoder, bool grey) {
  return {
      name,
      encoder,
      grey,
      1,
      kUtc,
      "2026-06-01 12:58:59.600",
      997,
      150'000,
      {399, 400, 401, 60'399, 60'400, 60'401, 120'399, 120'400, 120'401},
      {0, 400, 60'400, 120'400},
      {"2026-06-01T12-58-59", "2026-06-01T12-59-00", "2026-06-01T13-00-00", "2026-06-01T13-01-00"}};
}

INSTANTIATE_TEST_SUITE_P(
    SplitsCodecsAndPictures, RecordingCutTest,
    testing::Values(EveryMinute("EveryMinuteH264Grey", "libx264", true),
                    EveryMinute("EveryMinuteFfv1Colour", "ffv1", false),
                    CutCase{"QuarterHourH264Colour",
                            "libx264",
                            false,
                            15,
                            kUtc,
                            "2026-06-01 13:14:58.500",
                            40,
                            3'000,
                            {},
                            {0, 1'500},
                            {"2026-06-01T13-14-58", "2026-06-01T13-15-00"}},
                    CutCase{"HourFfv1Grey",
                            "ffv1",
                            true,
                            60,
                            kUtc,
                            "2026-06-01 13:59:59.000",
                            40,
                            2'000,
                            {},
                            {0, 1'000},
                            {"2026-06-01T13-59-59", "2026-06-01T14-00-00"}},
                    CutCase{"NoSplitIsOneFile",
                            "libx264",
                            false,
                            0,
                            kUtc,
                            "2026-06-01 13:59:59.000",
                            40,
                            2'000,
                            {},
                            {0},
                            {"2026-06-01T13-59-59"}},
                    // A frame after a gap over several cuts starts the file of the last of them.
                    CutCase{"AGapOverSeveralCuts",
                            "libx264",
                            true,
                            1,
                            kUtc,
                            "2026-06-01 12:58:59.600",
                            500,
                            1'000,
                            {185'000, 185'500},
                            {0, 400, 180'400},
                            {"2026-06-01T12-58-59", "2026-06-01T12-59-00", "2026-06-01T13-02-00"}},
                    // Local time in the names: 01:59:58 CET, and the clock goes on to 03:00 CEST.
                    CutCase{"IntoSummerTimeFfv1Colour",
                            "ffv1",
                            false,
                            60,
                            "CET-1CEST,M3.5.0,M10.5.0/3",
                            "2026-03-29 00:59:58.000",
                            40,
                            4'000,
                            {},
                            {0, 2'000},
                            {"2026-03-29T01-59-58", "2026-03-29T03-00-00"}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
