// Delivering frames into the picture, against a clock the test sets: MJPEG frames that do
// not decode are skipped and counted one by one, and a stream counts as undecodable once a
// second has passed since its last decoded frame, or its start, with a frame refused
// since; a decoded frame or a new stream ends that at once, and converted streams never are.
#include "boards/v4l2/picture_delivery.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <array>
#include <cstdint>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/common/image_geometry.h"
#include "tests/boards/v4l2/jpeg_frames.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;

class PictureDeliveryTest : public ::testing::Test {
 protected:
  PictureDeliveryTest()
      : geometry_(*ImageGeometry::FromDriverValues(
            {0, 0, kWidth, kHeight / 2, kWidth, kHeight / 2, morvane::kGrey8, 0, 0, kWidth,
             kHeight / 2, kWidth, kHeight / 2, morvane::kGrey8},
            1)),
        good_(
            jpeg_frames::Encode(std::vector<uint8_t>(kWidth * kHeight * 3, 0x80), kWidth, kHeight)),
        cutShort_(good_.begin(), good_.begin() + static_cast<std::ptrdiff_t>(good_.size() / 2)),
        buffer_(static_cast<size_t>(geometry_.RowBytes() * geometry_.Height())) {
    delivery_.SetGeometry(geometry_);
  }

  bool ConfigureMjpeg() {
    return delivery_.Configure(
        {V4L2_PIX_FMT_MJPEG, kWidth, kHeight, 0, good_.size(), V4L2_FIELD_NONE}, geometry_);
  }

  bool Deliver(const std::vector<uint8_t>& bytes) {
    CaptureDevice::Frame frame;
    frame.Data = bytes.data();
    frame.Bytes = bytes.size();
    frame.Planes[0] = {bytes.data(), bytes.size()};
    return delivery_.Deliver(frame, buffer_.data(), buffer_.size());
  }

  int64_t now_ = 0;
  PictureDelivery delivery_{[this] { return now_; }};
  ImageGeometry geometry_;
  std::vector<uint8_t> good_;
  std::vector<uint8_t> cutShort_;
  std::vector<uint8_t> buffer_;
};

TEST_F(PictureDeliveryTest, MjpegFramesThatDoNotDecodeAreSkippedAndCounted) {
  ASSERT_TRUE(ConfigureMjpeg());
  delivery_.StreamStarted(now_);
  EXPECT_TRUE(Deliver(good_));
  EXPECT_EQ(delivery_.SkippedFrames(), 0);
  EXPECT_FALSE(Deliver(cutShort_));
  EXPECT_FALSE(Deliver(cutShort_));
  EXPECT_EQ(delivery_.SkippedFrames(), 2);
  // The count goes on across good frames and new streams.
  EXPECT_TRUE(Deliver(good_));
  delivery_.StreamStarted(now_);
  EXPECT_FALSE(Deliver(cutShort_));
  EXPECT_EQ(delivery_.SkippedFrames(), 3);
}

enum class Event { None, Good, Refused, StreamStart };

struct Step {
  int64_t At;
  Event What;
  bool Undecodable;
};

TEST_F(PictureDeliveryTest, UndecodableASecondAfterTheLastDecodedFrameOrTheStreamStart) {
  ASSERT_TRUE(ConfigureMjpeg());
  const std::vector<Step> steps = {
      {0, Event::StreamStart, false},
      // A stream that brings no frames at all is not undecodable.
      {2'000'000, Event::None, false},
      {2'000'000, Event::StreamStart, false},
      {2'000'000, Event::Refused, false},
      {2'999'999, Event::None, false},
      {3'000'000, Event::None, true},
      {3'000'000, Event::Good, false},
      // Timed from the decoded frame, not from the refused one.
      {3'900'000, Event::Refused, false},
      {4'000'000, Event::None, true},
      {4'000'000, Event::StreamStart, false},
      {5'500'000, Event::None, false},
      // A refused frame long after the last decoded one: undecodable at once.
      {5'500'000, Event::Refused, true},
  };
  for (const Step& step : steps) {
    now_ = step.At;
    switch (step.What) {
      case Event::None:
        break;
      case Event::Good:
        EXPECT_TRUE(Deliver(good_));
        break;
      case Event::Refused:
        EXPECT_FALSE(Deliver(cutShort_));
        break;
      case Event::StreamStart:
        delivery_.StreamStarted(now_);
        break;
    }
    EXPECT_EQ(delivery_.Undecodable(), step.Undecodable)
        << "at " << step.At << " after event " << static_cast<int>(step.What);
  }
}

TEST_F(PictureDeliveryTest, AConvertedStreamIsNeverUndecodable) {
  ASSERT_TRUE(ConfigureMjpeg());
  delivery_.StreamStarted(now_);
  EXPECT_FALSE(Deliver(cutShort_));
  now_ = 1'000'000;
  ASSERT_TRUE(delivery_.Undecodable());

  const std::vector<uint8_t> yuyv(kWidth * kHeight * 2, 0x80);
  ASSERT_TRUE(delivery_.Configure(
      {V4L2_PIX_FMT_YUYV, kWidth, kHeight, kWidth * 2, yuyv.size(), V4L2_FIELD_NONE}, geometry_));
  EXPECT_FALSE(delivery_.Undecodable());
  EXPECT_TRUE(Deliver(yuyv));
  now_ = 3'000'000;
  EXPECT_FALSE(delivery_.Undecodable());
  EXPECT_EQ(delivery_.SkippedFrames(), 1);
}

}  // namespace
