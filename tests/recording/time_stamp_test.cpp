#include "recording/time_stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/recording/stamp_helpers.h"

namespace {

using namespace std::chrono_literals;
using stamp_test::Grabbed;
using stamp_test::PatternFrame;
using stamp_test::TopRow;

constexpr const char* kCaption = "Grabber 1, channel 3";

struct StampCase {
  const char* Name;
  RecordedPicture Picture;
  // Pictures of the sizes a board delivers: the text at a size that reads, within a band
  // that covers little of the picture.
  bool Legible;
  friend void PrintTo(const StampCase& c, std::ostream* os) { *os << c.Name; }
};

class StampTest : public ::testing::TestWithParam<StampCase> {};

// Every byte outside the band, the rows' padding too, is the frame's own; inside it
// nothing of the frame is left (the pattern never holds the band's grey for long).
void ExpectOnlyBandChanged(const RecordedPicture& picture, TimeStamp::Band band,
                           const std::vector<uint8_t>& clean, const std::vector<uint8_t>& stamped) {
  const size_t bandBytes = static_cast<size_t>(band.Width) * picture.BytesPerPixel();
  size_t changedInBand = 0;
  for (int y = 0; y < picture.Height; ++y) {
    const uint8_t* before = TopRow(clean, picture, y);
    const uint8_t* after = TopRow(stamped, picture, y);
    const size_t from = y < band.Height ? bandBytes : 0;
    ASSERT_EQ(std::memcmp(before + from, after + from, picture.RowBytes() - from), 0)
        << "outside the band, row " << y;
    for (size_t x = 0; x < from; ++x) changedInBand += before[x] != after[x];
  }
  EXPECT_GT(changedInBand, bandBytes * band.Height * 9 / 10);
}

// The band as it lies in a frame, rows top first.
std::vector<uint8_t> BandOf(const RecordedPicture& picture, TimeStamp::Band band,
                            const std::vector<uint8_t>& frame) {
  std::vector<uint8_t> bytes;
  const size_t bandBytes = static_cast<size_t>(band.Width) * picture.BytesPerPixel();
  for (int y = 0; y < band.Height; ++y)
    bytes.insert(bytes.end(), TopRow(frame, picture, y), TopRow(frame, picture, y) + bandBytes);
  return bytes;
}

// The corner of a grabbed frame gets the band and nothing else changes; the band holds
// light text on dark, the same as the expected text rendered on its own into a blank
// frame, and fits the picture however narrow.
TEST_P(StampTest, TheCornerCarriesTheTextOnADarkBand) {
  const StampCase& c = GetParam();
  const RecordedPicture& picture = c.Picture;
  TimeStamp stamp;
  ASSERT_EQ(stamp.Prepare(picture, kCaption), "");
  const auto when = Grabbed(2026, 12, 14, 23, 5, 7) + 250ms;
  const std::vector<uint8_t> clean = PatternFrame(picture);
  std::vector<uint8_t> stamped = clean;
  stamp.Draw(stamped.data(), when);

  const TimeStamp::Band band = stamp.Area();
  ASSERT_GT(band.Width, 0);
  ASSERT_GT(band.Height, 0);
  EXPECT_LE(band.Width, picture.Width);
  EXPECT_LE(band.Height, picture.Height);
  ExpectOnlyBandChanged(picture, band, clean, stamped);

  const std::vector<uint8_t> inBand = BandOf(picture, band, stamped);
  const auto dark = std::count_if(inBand.begin(), inBand.end(), [](uint8_t v) { return v < 40; });
  const auto light = std::count_if(inBand.begin(), inBand.end(), [](uint8_t v) { return v > 200; });
  EXPECT_GT(dark, static_cast<long>(inBand.size() / 2)) << "a dark band";
  EXPECT_GT(light, 0) << "light text";
  if (c.Legible) {
    EXPECT_GE(TimeStamp::FontSize(picture), 12);
    EXPECT_LE(band.Height, picture.Height / 5);
    // The whole text: the band ends before the picture's edge.
    EXPECT_LT(band.Width, picture.Width);
  }

  // The expected text, rendered by itself on a blank frame of the same size.
  TimeStamp alone;
  ASSERT_EQ(alone.Prepare(picture, kCaption), "");
  std::vector<uint8_t> blank(picture.FrameBytes(), 0);
  alone.Draw(blank.data(), Grabbed(2026, 12, 14, 23, 5, 7) + 900ms);
  EXPECT_EQ(alone.Area().Width, band.Width);
  EXPECT_EQ(alone.Area().Height, band.Height);
  EXPECT_EQ(BandOf(picture, alone.Area(), blank), inBand);

  // Another caption reads differently: the band carries the text.
  if (!c.Legible) return;
  TimeStamp other;
  ASSERT_EQ(other.Prepare(picture, "Grabber 2, channel 3"), "");
  std::vector<uint8_t> otherFrame(picture.FrameBytes(), 0);
  other.Draw(otherFrame.data(), when);
  EXPECT_NE(BandOf(picture, band, otherFrame), inBand);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, StampTest,
    ::testing::Values(StampCase{"grey_320x240", {320, 240, true}, true},
                      StampCase{"colour_320x240", {320, 240, false}, true},
                      StampCase{"grey_720x576", {720, 576, true}, true},
                      StampCase{"colour_720x576", {720, 576, false}, true},
                      // Odd widths, whose rows are padded, and pictures narrower than the
                      // text: the band is cut off at the picture's edges.
                      StampCase{"colour_odd_165x61", {165, 61, false}, false},
                      StampCase{"grey_narrow_48x300", {48, 300, true}, false},
                      StampCase{"colour_tiny_9x7", {9, 7, false}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Frames of one second share one rendering; the next second is rendered anew and reads
// differently.
TEST(TimeStamp, RendersAgainOnlyWhenTheSecondChanges) {
  const RecordedPicture picture{720, 576, false};
  TimeStamp stamp;
  ASSERT_EQ(stamp.Prepare(picture, kCaption), "");
  const auto second = Grabbed(2026, 12, 14, 23, 59, 59);
  std::vector<uint8_t> first(picture.FrameBytes(), 0);
  std::vector<uint8_t> sameSecond(picture.FrameBytes(), 0);
  std::vector<uint8_t> nextSecond(picture.FrameBytes(), 0);
  stamp.Draw(first.data(), second + 10ms);
  stamp.Draw(sameSecond.data(), second + 990ms);
  EXPECT_EQ(stamp.Renders(), 1u);
  EXPECT_EQ(sameSecond, first);
  stamp.Draw(nextSecond.data(), second + 1s);
  EXPECT_EQ(stamp.Renders(), 2u);
  EXPECT_NE(nextSecond, first);

  TimeStamp expected;
  ASSERT_EQ(expected.Prepare(picture, kCaption), "");
  std::vector<uint8_t> rendered(picture.FrameBytes(), 0);
  expected.Draw(rendered.data(), second + 1s);
  EXPECT_EQ(nextSecond, rendered);
}

TEST(TimeStamp, TextIsTheLocalTimeToTheSecondAndTheCaption) {
  EXPECT_EQ(TimeStamp::Text(Grabbed(2026, 12, 14, 23, 5, 7) + 999ms, "Grabber 1, channel 3 (2)"),
            "2026-12-14 23:05:07\nGrabber 1, channel 3 (2)");
}

// Without a font the frames are recorded as they are, and the reason is given.
TEST(TimeStamp, WithoutAFontFramesStayAsTheyAre) {
  const RecordedPicture picture{320, 240, false};
  TimeStamp stamp;
  EXPECT_NE(stamp.Prepare(picture, kCaption, {"/nonexistent/no-such-font.ttf"}), "");
  EXPECT_FALSE(stamp.Prepared());
  const std::vector<uint8_t> clean = PatternFrame(picture);
  std::vector<uint8_t> frame = clean;
  stamp.Draw(frame.data(), Grabbed(2026, 12, 14, 23, 5, 7));
  EXPECT_EQ(frame, clean);
  EXPECT_EQ(stamp.Renders(), 0u);
}

}  // namespace
