#include "tests/recording/recorded_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace {

std::string MetadataValue(AVDictionary* metadata, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
  return entry ? entry->value : "";
}

}  // namespace

bool RecordedFile::Read(const std::string& path, bool grey) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    Why = "cannot open " + path;
    return false;
  }
  avformat_find_stream_info(format, nullptr);
  Title = MetadataValue(format->metadata, "title");
  CreationTime = MetadataValue(format->metadata, "creation_time");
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
  Width = decoder->width;
  Height = decoder->height;
  const AVPixelFormat wanted = grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24;
  const int rowBytes = Width * (grey ? 1 : 3);
  SwsContext* scaler = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto receive = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      scaler = sws_getCachedContext(
          scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), Width,
          Height, wanted, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
      Frame out;
      out.Milliseconds = av_rescale_q(frame->best_effort_timestamp, stream->time_base, {1, 1000});
      out.Pixels.resize(static_cast<size_t>(rowBytes) * Height);
      uint8_t* rows[1] = {out.Pixels.data()};
      const int strides[1] = {rowBytes};
      sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rows, strides);
      Frames.push_back(std::move(out));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index) {
      avcodec_send_packet(decoder, packet);
      receive();
    }
    av_packet_unref(packet);
  }
  avcodec_send_packet(decoder, nullptr);
  receive();
  av_frame_free(&frame);
  av_packet_free(&packet);
  sws_freeContext(scaler);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return true;
}
