#include "recording/video_encoder.h"

#include <algorithm>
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
// A recording's picture is kept at CRF 18: close to what the eye can tell from the source.
constexpr const char* kQuality = "18";
// The cap of a stream that is only recorded, far above what CRF 18 takes for a picture of
// an analogue board, but within High profile level 4.1: libx264 can tighten a cap while it
// runs (when the window is published too), never start one.
constexpr int kRecordingCapKbits = 50'000;

bool IsH264(const std::string& encoder) {
  return encoder == "libx264";
}

// FFV1 keeps exactly the buffer's pixels. libx264 writes grey and colour as High profile
// 4:2:0, grey with neutral chroma: the one H.264 form that browsers, phones, hardware
// decoders and every desktop player open.
AVPixelFormat EncodedFormat(const std::string& encoder, bool grey) {
  if (encoder == "ffv1") return grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR0;
  return AV_PIX_FMT_YUV420P;
}

// The size the encoder takes: the picture's, grown to whole chroma samples, which 4:2:0
// H.264 needs (its cropping cannot take off a single line or column).
int CodedLength(int length, int chromaShift) {
  const int unit = 1 << chromaShift;
  return (length + unit - 1) / unit * unit;
}

// Repeats the picture's last column and line into the coded size's extra ones, so the
// edge costs the encoder next to nothing. For planar formats of one byte a sample, the
// only ones that are ever coded larger than the picture.
void PadEdges(AVFrame& frame, int width, int height) {
  const auto format = static_cast<AVPixelFormat>(frame.format);
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
  for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
    const bool chroma = plane == 1 || plane == 2;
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

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// Matroska's FieldOrder: the top field coded and shown first, or the bottom one.
AVFieldOrder FieldOrderOf(RecordedPicture::Fields scan) {
  switch (scan) {
    case RecordedPicture::Fields::TopFirst:
      return AV_FIELD_TT;
    case RecordedPicture::Fields::BottomFirst:
      return AV_FIELD_BB;
    default:
      return AV_FIELD_PROGRESSIVE;
  }
}

int64_t CapBitsPerSecond(const VideoEncoder::Rate& limits) {
  return int64_t{limits.BitRateKbits > 0 ? limits.BitRateKbits : kRecordingCapKbits} * 1000;
}

void SetCap(AVCodecContext& encoder, const VideoEncoder::Rate& limits) {
  const int64_t bitsPerSecond = CapBitsPerSecond(limits);
  encoder.rc_max_rate = bitsPerSecond;
  encoder.rc_buffer_size = static_cast<int>(std::min<int64_t>(bitsPerSecond, INT_MAX));
}

}  // namespace

VideoEncoder::~VideoEncoder() {
  Free();
}

std::string VideoEncoder::Open(const Settings& settings) {
  Free();
  // What fails is said through the recorder's or publisher's messages; the libraries'
  // chatter stays out of stderr.
  av_log_set_level(AV_LOG_ERROR);
  settings_ = settings;
  const RecordedPicture& picture = settings.Picture;
  const bool h264 = IsH264(settings.Encoder);
  const AVCodec* codec = avcodec_find_encoder_by_name(settings.Encoder.c_str());
  if (!codec) return "the installed libavcodec has no " + settings.Encoder + " encoder";
  encoder_ = avcodec_alloc_context3(codec);
  parameters_ = avcodec_parameters_alloc();
  if (!encoder_ || !parameters_) return "out of memory";
  encoder_->pix_fmt = EncodedFormat(settings.Encoder, picture.Grey);
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(encoder_->pix_fmt);
  encoder_->width = CodedLength(picture.Width, layout->log2_chroma_w);
  encoder_->height = CodedLength(picture.Height, layout->log2_chroma_h);
  // A picture coded larger says its own shape: the display aspect ratio of a file's track
  // (Matroska's DisplayWidth and DisplayHeight) is the picture's width to its height, and
  // the H.264 stream's sample aspect ratio matches it.
  if (encoder_->width != picture.Width || encoder_->height != picture.Height)
    av_reduce(&encoder_->sample_aspect_ratio.num, &encoder_->sample_aspect_ratio.den,
              int64_t{picture.Width} * encoder_->height, int64_t{encoder_->width} * picture.Height,
              INT_MAX);
  encoder_->time_base = kMilliseconds;
  encoder_->framerate = kNominalRate;
  encoder_->field_order = FieldOrderOf(picture.Scan);
  // H.264 keeps a woven frame's fields apart only when coded interlaced.
  if (h264 && picture.Scan != RecordedPicture::Fields::Progressive)
    encoder_->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  encoder_->max_b_frames = 0;
  encoder_->thread_count = 1;
  encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (h264) {
    // Keyframes come by the frames' time (Encode); this only bounds the group should the
    // frames come faster than planned.
    encoder_->gop_size = std::max(settings.Limits.KeyframeSeconds, 1) * kNominalRate.num * 4;
    SetCap(*encoder_, settings.Limits);
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "profile", "high", 0);
    // No frames held back for reordering or look-ahead: each frame's packet comes out as
    // the frame goes in.
    av_dict_set(&options, "tune", "zerolatency", 0);
    av_dict_set(&options, "crf", kQuality, 0);
    // A keyframe asked for is one a viewer joining, a sender reconnecting or a file begun
    // at a cut of the clock starts from.
    av_dict_set(&options, "forced-idr", "1", 0);
  } else {
    // Every frame a keyframe, so a file cut anywhere starts with one.
    encoder_->gop_size = 1;
    av_dict_set(&options, "level", "3", 0);
    av_dict_set(&options, "slicecrc", "1", 0);
  }
  int error = avcodec_open2(encoder_, codec, &options);
  av_dict_free(&options);
  if (error < 0) return "the " + settings.Encoder + " encoder: " + ErrorText(error);
  opens_.fetch_add(1, std::memory_order_relaxed);
  if ((error = avcodec_parameters_from_context(parameters_, encoder_)) < 0) return ErrorText(error);

  const AVPixelFormat source = picture.Grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24;
  scaler_ =
      sws_getContext(picture.Width, picture.Height, source, picture.Width, picture.Height,
                     encoder_->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!scaler_ || !frame_ || !packet_) return "out of memory";
  frame_->format = encoder_->pix_fmt;
  frame_->width = encoder_->width;
  frame_->height = encoder_->height;
  frame_->interlaced_frame = picture.Scan != RecordedPicture::Fields::Progressive;
  frame_->top_field_first = picture.Scan == RecordedPicture::Fields::TopFirst;
  if ((error = av_frame_get_buffer(frame_, 0)) < 0) return ErrorText(error);
  keyframeForced_ = true;
  return {};
}

void VideoEncoder::Limit(const Rate& limits) {
  settings_.Limits = limits;
  if (encoder_ && IsH264(settings_.Encoder)) SetCap(*encoder_, limits);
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
      milliseconds - lastKeyframe_ >= int64_t{settings_.Limits.KeyframeSeconds} * 1000) {
    frame_->pict_type = AV_PICTURE_TYPE_I;
    lastKeyframe_ = milliseconds;
    keyframeForced_ = false;
  } else {
    frame_->pict_type = AV_PICTURE_TYPE_NONE;
  }
  if ((error = avcodec_send_frame(encoder_, frame_)) < 0) return ErrorText(error);
  return Receive(take);
}

std::string VideoEncoder::Drain(const PacketTaker& take) {
  if (!encoder_) return {};
  const int error = avcodec_send_frame(encoder_, nullptr);
  if (error < 0 && error != AVERROR_EOF) return ErrorText(error);
  return Receive(take);
}

std::string VideoEncoder::Receive(const PacketTaker& take) {
  for (;;) {
    const int error = avcodec_receive_packet(encoder_, packet_);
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
