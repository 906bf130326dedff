#include "recording/video_encoder.h"

#include <climits>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/common.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

std::atomic<uint64_t> VideoEncoder::opens_{0};

namespace {

constexpr AVRational kMilliseconds{1, 1000};
// The rate libx264 plans for; the frames' own time stamps set the real one.
constexpr AVRational kNominalRate{25, 1};

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// 4:2:0 H.264 codes whole chroma samples: an odd width or height is coded one larger.
int CodedLength(int length) {
  return (length + 1) / 2 * 2;
}

// Repeats the picture's last column and line into the coded size's extra ones, so the
// edge costs the encoder next to nothing.
void PadEdges(AVFrame& frame, int width, int height) {
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  for (int plane = 0; plane < 3; ++plane) {
    const bool chroma = plane > 0;
    const int shiftX = chroma ? layout->log2_chroma_w : 0;
    const int shiftY = chroma ? layout->log2_chroma_h : 0;
    const int usedColumns = AV_CEIL_RSHIFT(width, shiftX);
    const int usedRows = AV_CEIL_RSHIFT(height, shiftY);
    const int codedColumns = AV_CEIL_RSHIFT(frame.width, shiftX);
    const int codedRows = AV_CEIL_RSHIFT(frame.height, shiftY);
    uint8_t* const data = frame.data[plane];
    const ptrdiff_t stride = frame.linesize[plane];
    if (codedColumns > usedColumns)
      for (int y = 0; y < usedRows; ++y) {
        uint8_t* row = data + stride * y;
        std::memset(row + usedColumns, row[usedColumns - 1],
                    static_cast<size_t>(codedColumns - usedColumns));
      }
    for (int y = usedRows; y < codedRows; ++y)
      std::memcpy(data + stride * y, data + stride * (usedRows - 1),
                  static_cast<size_t>(codedColumns));
  }
}

}  // namespace

VideoEncoder::~VideoEncoder() {
  Free();
}

std::string VideoEncoder::Open(const Settings& settings) {
  Free();
  // What fails is said through the publisher's state; the libraries' chatter stays out of
  // stderr, as recording keeps it.
  av_log_set_level(AV_LOG_ERROR);
  settings_ = settings;
  const RecordedPicture& picture = settings.Picture;
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) return "the installed libavcodec has no libx264 encoder";
  encoder_ = avcodec_alloc_context3(codec);
  parameters_ = avcodec_parameters_alloc();
  if (!encoder_ || !parameters_) return "out of memory";
  encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder_->width = CodedLength(picture.Width);
  encoder_->height = CodedLength(picture.Height);
  // A picture coded larger keeps its own shape through the sample aspect ratio.
  if (encoder_->width != picture.Width || encoder_->height != picture.Height)
    av_reduce(&encoder_->sample_aspect_ratio.num, &encoder_->sample_aspect_ratio.den,
              int64_t{picture.Width} * encoder_->height, int64_t{encoder_->width} * picture.Height,
              INT_MAX);
  encoder_->time_base = kMilliseconds;
  encoder_->framerate = kNominalRate;
  // Keyframes come by the frames' time (Encode); this only bounds the group should the
  // frames come faster than planned.
  encoder_->gop_size = settings.KeyframeSeconds * kNominalRate.num * 4;
  encoder_->max_b_frames = 0;
  encoder_->thread_count = 1;
  const int64_t bitsPerSecond = int64_t{settings.BitRateKbits} * 1000;
  encoder_->bit_rate = bitsPerSecond;
  encoder_->rc_max_rate = bitsPerSecond;
  encoder_->rc_buffer_size = static_cast<int>(bitsPerSecond);
  encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "preset", "veryfast", 0);
  av_dict_set(&options, "profile", "high", 0);
  av_dict_set(&options, "tune", "zerolatency", 0);
  // A keyframe asked for is one a viewer joining or a sender reconnecting starts from.
  av_dict_set(&options, "forced-idr", "1", 0);
  int error = avcodec_open2(encoder_, codec, &options);
  av_dict_free(&options);
  if (error < 0) return "the libx264 encoder: " + ErrorText(error);
  opens_.fetch_add(1, std::memory_order_relaxed);
  if ((error = avcodec_parameters_from_context(parameters_, encoder_)) < 0) return ErrorText(error);

  const AVPixelFormat source = picture.Grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24;
  scaler_ =
      sws_getContext(picture.Width, picture.Height, source, picture.Width, picture.Height,
                     AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!scaler_ || !frame_ || !packet_) return "out of memory";
  frame_->format = encoder_->pix_fmt;
  frame_->width = encoder_->width;
  frame_->height = encoder_->height;
  if ((error = av_frame_get_buffer(frame_, 0)) < 0) return ErrorText(error);
  keyframeForced_ = true;
  return {};
}

std::string VideoEncoder::Encode(const uint8_t* bits, int64_t milliseconds,
                                 const PacketTaker& take) {
  int error = av_frame_make_writable(frame_);
  if (error < 0) return ErrorText(error);
  const RecordedPicture& picture = settings_.Picture;
  // The buffer's rows run bottom-up: start at its last row and step backwards.
  const int rowBytes = picture.RowBytes();
  const uint8_t* const rows[1] = {bits + static_cast<ptrdiff_t>(picture.Height - 1) * rowBytes};
  const int strides[1] = {-rowBytes};
  sws_scale(scaler_, rows, strides, 0, picture.Height, frame_->data, frame_->linesize);
  PadEdges(*frame_, picture.Width, picture.Height);
  frame_->pts = milliseconds;
  if (keyframeForced_ ||
      milliseconds - lastKeyframe_ >= int64_t{settings_.KeyframeSeconds} * 1000) {
    frame_->pict_type = AV_PICTURE_TYPE_I;
    lastKeyframe_ = milliseconds;
    keyframeForced_ = false;
  } else {
    frame_->pict_type = AV_PICTURE_TYPE_NONE;
  }
  if ((error = avcodec_send_frame(encoder_, frame_)) < 0) return ErrorText(error);
  for (;;) {
    error = avcodec_receive_packet(encoder_, packet_);
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return {};
    if (error < 0) return ErrorText(error);
    take(*packet_);
    av_packet_unref(packet_);
  }
}

void VideoEncoder::Free() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  sws_freeContext(scaler_);
  scaler_ = nullptr;
  avcodec_parameters_free(&parameters_);
  avcodec_free_context(&encoder_);
}
