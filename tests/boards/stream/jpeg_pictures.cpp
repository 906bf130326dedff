#include "tests/boards/stream/jpeg_pictures.h"

#include <gtest/gtest.h>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

struct CodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

}  // namespace

std::vector<std::string> JpegPictures(int count, int width, int height) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  EXPECT_NE(codec, nullptr);
  if (!codec) return {};
  const std::unique_ptr<AVCodecContext, CodecFreer> encoder(avcodec_alloc_context3(codec));
  encoder->width = width;
  encoder->height = height;
  encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
  encoder->time_base = {1, 25};
  EXPECT_EQ(avcodec_open2(encoder.get(), codec, nullptr), 0);
  const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUVJ420P;
  frame->width = width;
  frame->height = height;
  EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  std::vector<std::string> pictures;
  for (int n = 0; n < count; ++n) {
    EXPECT_EQ(av_frame_make_writable(frame.get()), 0);
    for (int plane = 0; plane < 3; ++plane)
      for (int y = 0; y < (plane ? height / 2 : height); ++y)
        for (int x = 0; x < (plane ? width / 2 : width); ++x)
          frame->data[plane][y * frame->linesize[plane] + x] =
              static_cast<uint8_t>(plane ? 128 : (x * 4 + y + n * 8) & 0xFF);
    frame->pts = n;
    EXPECT_EQ(avcodec_send_frame(encoder.get(), frame.get()), 0);
    while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
      pictures.emplace_back(reinterpret_cast<const char*>(packet->data),
                            static_cast<size_t>(packet->size));
      av_packet_unref(packet.get());
    }
  }
  return pictures;
}

std::string Damaged(std::string jpeg) {
  // The coded picture runs from the end of the start-of-scan header to the end marker.
  const size_t scan = jpeg.find("\xFF\xDA");
  const size_t end = jpeg.rfind("\xFF\xD9");
  EXPECT_NE(scan, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  if (scan == std::string::npos || end == std::string::npos) return jpeg;
  const size_t header =
      static_cast<unsigned char>(jpeg[scan + 2]) << 8 | static_cast<unsigned char>(jpeg[scan + 3]);
  // All ones, stuffed as the format wants them: a code no Huffman table holds.
  for (size_t i = scan + 2 + header; i + 1 < end; i += 2) {
    jpeg[i] = '\xFF';
    jpeg[i + 1] = '\0';
  }
  return jpeg;
}
