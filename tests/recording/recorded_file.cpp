/*
 * Opens a media file with libavformat, picks its best video stream and decodes every packet of it.
 * Each decoded picture is converted through libswscale into an unpadded buffer in the requested
 * pixel format, laid out by Layout. Read fills the metadata strings and the coded and shown sizes
 * before decoding, then appends one Frame per picture with its time stamp in milliseconds.
 * Yuv444Planes uses the same Layout and scaler flags to convert a packed BGR buffer.
 */
#include "tests/recording/recorded_file.h"

#include <array>
#include <map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

namespace {

// A key that is not in the dictionary gives an empty string.
std::string MetadataValue(AVDictionary* metadata, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
  return entry ? entry->value : "";
}

// Yuv444 breaks out of the switch to the final return, so any value not listed also maps to planar
// YUV444.
AVPixelFormat FormatOf(RecordedFile::Pixels pixels) {
  switch (pixels) {
    case RecordedFile::Pixels::Grey:
      return AV_PIX_FMT_GRAY8;
    case RecordedFile::Pixels::Bgr:
      return AV_PIX_FMT_BGR24;
    case RecordedFile::Pixels::Yuv444:
      break;
  }
  return AV_PIX_FMT_YUV444P;
}

// Unpadded rows, one plane after the other.
struct Layout {
  // Entries past the plane count stay zero, and Planes relies on a zero stride to leave that
  // pointer null.
  std::array<int, 4> Strides{};
  std::array<size_t, 4> Offsets{};
  size_t Bytes = 0;
  Layout(AVPixelFormat format, int width, int height) {
    const bool planar = format == AV_PIX_FMT_YUV444P;
    const int planes = planar ? 3 : 1;
    // For example, BGR at width 128 gives 384 bytes a row, while grey and each YUV plane give 128.
    const int rowBytes = planar || format == AV_PIX_FMT_GRAY8 ? width : 3 * width;
    for (int plane = 0; plane < planes; ++plane) {
      Strides[plane] = rowBytes;
      Offsets[plane] = Bytes;
      // For YUV444 at 128x96, the planes start at 0, 12288 and 24576, and Bytes ends at 36864.
      Bytes += static_cast<size_t>(rowBytes) * height;
    }
  }
  std::array<uint8_t*, 4> Planes(std::vector<uint8_t>& bytes) const {
    std::array<uint8_t*, 4> planes{};
    for (size_t plane = 0; plane < 4; ++plane)
      if (Strides[plane]) planes[plane] = bytes.data() + Offsets[plane];
    return planes;
  }
};

// The picture within the coded one: the coded size, or that less the line or column of
// padding its display aspect ratio leaves out.
void PictureSize(int codedWidth, int codedHeight, AVRational sampleAspect, int& width,
                 int& height) {
  width = codedWidth;
  height = codedHeight;
  // An unknown or non-positive sample aspect keeps the coded size.
  if (sampleAspect.num <= 0 || sampleAspect.den <= 0) return;
  AVRational display{};
  av_reduce(&display.num, &display.den, int64_t{codedWidth} * sampleAspect.num,
            int64_t{codedHeight} * sampleAspect.den, INT32_MAX);
  for (const int w : {codedWidth, codedWidth - 1})
    for (const int h : {codedHeight, codedHeight - 1})
      if (int64_t{w} * display.den == int64_t{h} * display.num) {
        width = w;
        height = h;
        return;
      }
}

}  // namespace

std::vector<uint8_t> Yuv444Planes(const std::vector<uint8_t>& bgr, int width, int height) {
  const Layout layout(AV_PIX_FMT_YUV444P, width, height);
  std::vector<uint8_t> planes(layout.Bytes);
  SwsContext* scaler =
      sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, AV_PIX_FMT_YUV444P,
                     SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  // The BGR input is one packed plane of 3 * width bytes a row, and the output is written straight
  // into the vector through Layout's plane pointers.
  const uint8_t* const rows[1] = {bgr.data()};
  const int strides[1] = {3 * width};
  sws_scale(scaler, rows, strides, 0, height, layout.Planes(planes).data(), layout.Strides.data());
  sws_freeContext(scaler);
  return planes;
}

bool RecordedFile::Read(const std::string& path, Pixels pixels, int width, int height) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    Why = "cannot open " + path;
    return false;
  }
  // The return value is not checked, so a file whose stream info cannot be found still goes on to
  // be decoded.
  avformat_find_stream_info(format, nullptr);
  Title = MetadataValue(format->metadata, "title");
  CreationTime = MetadataValue(format->metadata, "creation_time");
  // This is negative when the file has no video stream, and the file is then closed before
  // returning.
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    Why = "no video stream";
    avformat_close_input(&format);
    return false;
  }
  AVStream* stream = format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, stream->codecpar);
  avcodec_open2(decoder, codec, nullptr);
  CodecName = codec->name;
  const char* profile = avcodec_profile_name(decoder->codec_id, decoder->profile);
  Profile = profile ? profile : "";
  const char* pixelFormat = av_get_pix_fmt_name(decoder->pix_fmt);
  PixelFormat = pixelFormat ? pixelFormat : "";
  const std::map<AVFieldOrder, const char*> fieldOrders{{AV_FIELD_PROGRESSIVE, "progressive"},
                                                        {AV_FIELD_TT, "tt"},
                                                        {AV_FIELD_BB, "bb"},
                                                        {AV_FIELD_TB, "tb"},
                                                        {AV_FIELD_BT, "bt"}};
  const auto order = fieldOrders.find(stream->codecpar->field_order);
  // A field order outside the map, including an undetermined one, is reported as "unknown".
  FieldOrder = order == fieldOrders.end() ? "unknown" : order->second;
  CodedWidth = decoder->width;
  CodedHeight = decoder->height;
  PictureSize(CodedWidth, CodedHeight, av_guess_sample_aspect_ratio(format, stream, nullptr), Width,
              Height);
  // A zero width or height takes the shown size found by PictureSize, so the scaler reads only the
  // top-left width x height of each decoded picture.
  if (width == 0) width = Width;
  if (height == 0) height = Height;
  const AVPixelFormat wanted = FormatOf(pixels);
  const Layout layout(wanted, width, height);
  SwsContext* scaler = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Takes every frame the decoder has ready and stops at the first non-zero return, which means it
  // needs more input or has reached the end.
  auto receive = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      // The picture's own lines and columns, left of and above the padding.
      scaler = sws_getCachedContext(
          scaler, width, height, static_cast<AVPixelFormat>(frame->format), width, height, wanted,
          SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
      Frame out;
      // The time stamp is rescaled from the stream's time base, so 90000 ticks in 1/90000 gives
      // 1000 ms.
      out.Milliseconds = av_rescale_q(frame->best_effort_timestamp, stream->time_base, {1, 1000});
      out.Pixels.resize(layout.Bytes);
      sws_scale(scaler, frame->data, frame->linesize, 0, height, layout.Planes(out.Pixels).data(),
                layout.Strides.data());
      Frames.push_back(std::move(out));
    }
  };
  bool first = true;
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index) {
      // Only the first packet of the video stream decides this; packets of other streams are just
      // unreferenced.
      if (first) StartsWithKeyFrame = (packet->flags & AV_PKT_FLAG_KEY) != 0;
      first = false;
      avcodec_send_packet(decoder, packet);
      receive();
    }
    av_packet_unref(packet);
  }
  // A null packet drains the decoder, so the last receive collects the frames it still held back.
  avcodec_send_packet(decoder, nullptr);
  receive();
  av_frame_free(&frame);
  av_packet_free(&packet);
  sws_freeContext(scaler);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return true;
}
