#include "boards/stream/ffmpeg_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "tests/boards/stream/captured_stderr.h"
#include "tests/boards/stream/jpeg_pictures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

struct CodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};

// How many of the text's lines hold `part`.
int LinesWith(const std::string& text, const std::string& part) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos;
  return count;
}

// FFmpeg's own decoder, fed the damaged pictures of a camera: each of its complaints is
// written once, and the count of its repeats when the decoder goes.
TEST(FfmpegLogTest, APictureThatFailsToDecodeIsSaidOnceThenCounted) {
  ffmpeg_log::InstallRedaction();
  const auto pictures = JpegPictures(1);
  ASSERT_EQ(pictures.size(), 1u);
  const std::string damaged = Damaged(pictures[0]);
  constexpr int kBad = 250;

  CapturedStderr captured;
  {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    ASSERT_NE(codec, nullptr);
    const std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    ASSERT_EQ(avcodec_open2(decoder.get(), codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (int n = 0; n < kBad; ++n) {
      ASSERT_EQ(av_new_packet(packet, static_cast<int>(damaged.size())), 0);
      std::copy(damaged.begin(), damaged.end(), packet->data);
      avcodec_send_packet(decoder.get(), packet);
      while (avcodec_receive_frame(decoder.get(), frame) == 0) av_frame_unref(frame);
      av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    const std::string before = captured.Text();
    ASSERT_FALSE(before.empty()) << "the decoder said nothing of the damage";
    std::istringstream lines(before);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(LinesWith(before, line), 1) << "written again: " << line << "\n" << before;
    ffmpeg_log::Forget(decoder.get());
  }
  const std::string text = captured.Text();
  EXPECT_GE(LinesWith(text, "… " + std::to_string(kBad - 1) + " more: "), 1) << text;
  EXPECT_LT(LinesWith(text, ""), 12) << text;
}

}  // namespace
