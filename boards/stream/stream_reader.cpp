#include "boards/stream/stream_reader.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "boards/stream/ffmpeg_log.h"
#include "boards/stream/local_file_input.h"
#include "boards/stream/reconnect_backoff.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;

// How often the trace reports a source's frame rate.
constexpr std::chrono::seconds kRatePeriod{5};
// A local file's pace when it names no frame rate.
constexpr std::chrono::milliseconds kDefaultFrameTime{40};

struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

Clock::duration FrameTime(const AVStream& stream) {
  AVRational rate = stream.avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream.r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return kDefaultFrameTime;
  return duration_cast<Clock::duration>(microseconds(av_rescale(1'000'000, rate.den, rate.num)));
}

}  // namespace

StreamReader::StreamReader(StreamUrl url, std::string name, Settings settings, std::ostream& trace)
    : url_(std::move(url)), name_(std::move(name)), settings_(settings), trace_(trace) {
  thread_ = std::thread([this] { Run(); });
}

StreamReader::~StreamReader() {
  {
    const std::lock_guard lock(pauseMutex_);
    stopping_ = true;
  }
  pauseWake_.notify_all();
  thread_.join();
}

void StreamReader::Trace(const std::string& line) const {
  if (!settings_.Trace) return;
  static std::mutex traceMutex;
  const std::string text =
      StreamUrl::Redacted("libmorvane-stream: " + name_ + " (" + url_.Shown() + "): " + line) +
      "\n";
  const std::lock_guard lock(traceMutex);
  trace_ << text << std::flush;
}

void StreamReader::Arm() {
  deadline_ = (Clock::now() + settings_.Timeout).time_since_epoch().count();
}

int StreamReader::Interrupt(void* opaque) {
  const auto* reader = static_cast<const StreamReader*>(opaque);
  return reader->stopping_ || Clock::now().time_since_epoch().count() > reader->deadline_;
}

std::string StreamReader::Failure(int error) const {
  // What FFmpeg answers when the interrupt ends a call varies with the protocol.
  if (!stopping_ && Clock::now().time_since_epoch().count() > deadline_)
    return "no answer within " + std::to_string(settings_.Timeout.count()) + " ms";
  return ErrorText(error);
}

bool StreamReader::Pause(Clock::duration pause) {
  std::unique_lock lock(pauseMutex_);
  return !pauseWake_.wait_for(lock, pause, [this] { return stopping_.load(); });
}

void StreamReader::Run() {
  ReconnectBackoff backoff;
  bool first = true;
  while (!stopping_) {
    Trace(first ? "connecting" : "reconnecting");
    first = false;
    if (Connect()) backoff.Reset();
    if (stopping_) break;
    const auto pause = backoff.Next();
    Trace("lost; opening again in " + std::to_string(pause.count()) + " s");
    if (!Pause(pause)) break;
  }
}

bool StreamReader::Connect() {
  const AVIOInterruptCB interrupt{&StreamReader::Interrupt, this};
  // A local file is opened here rather than by FFmpeg, whose reading of a FIFO or a
  // terminal would wait in the kernel beyond any interrupt. It outlives the format
  // context that reads from it.
  std::optional<LocalFileInput> local;
  if (url_.Type() == StreamUrl::Kind::File) {
    std::string why;
    if (!local.emplace(interrupt).Open(url_.Address(), &why)) {
      Trace("cannot open: " + why);
      return false;
    }
  }
  AVFormatContext* opened = avformat_alloc_context();
  if (!opened) return false;
  opened->interrupt_callback = interrupt;
  if (local) opened->pb = local->Context();
  AVDictionary* options = nullptr;
  const std::string timeout =
      std::to_string(duration_cast<microseconds>(settings_.Timeout).count());
  if (url_.Type() == StreamUrl::Kind::Rtsp)
    av_dict_set(&options, "rtsp_transport", url_.Udp() ? "udp" : "tcp", 0);
  if (url_.Type() != StreamUrl::Kind::File) {
    // A live source's pictures as they come: the packets read while probing it are not
    // kept to be decoded late. A file's are, or its first pictures would be lost.
    opened->flags |= AVFMT_FLAG_NOBUFFER;
    // RTMP's "timeout" would make FFmpeg listen for a publisher rather than play.
    if (url_.Type() != StreamUrl::Kind::Rtmp) av_dict_set(&options, "timeout", timeout.c_str(), 0);
    av_dict_set(&options, "rw_timeout", timeout.c_str(), 0);
  }
  av_dict_set(&options, "analyzeduration", "1000000", 0);
  Arm();
  int error = avformat_open_input(&opened, url_.Address().c_str(), nullptr, &options);
  av_dict_free(&options);
  if (error < 0) {
    Trace("cannot open: " + Failure(error));
    return false;
  }
  const std::unique_ptr<AVFormatContext, FormatCloser> format(opened);

  Arm();
  if ((error = avformat_find_stream_info(format.get(), nullptr)) < 0) {
    Trace("no stream found: " + Failure(error));
    return false;
  }
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0 || !codec) {
    Trace("no video stream that FFmpeg decodes");
    return false;
  }
  const AVStream& stream = *format->streams[index];
  const std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0) return false;
  // Pictures as soon as they are decoded: no reordering delay, no frame threads.
  decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
  decoder->thread_type = FF_THREAD_SLICE;
  // The counts of the connection's repeated messages are written as it ends, before the
  // decoder and demuxer that sent them go.
  const struct LogForgetter {
    const void* Demuxer;
    const void* Decoder;
    ~LogForgetter() {
      ffmpeg_log::Forget(Decoder);
      ffmpeg_log::Forget(Demuxer);
    }
  } forgetter{format.get(), decoder.get()};
  if ((error = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
    Trace("cannot decode " + std::string(codec->name) + ": " + ErrorText(error));
    return false;
  }
  {
    std::ostringstream line;
    const char* pixels = av_get_pix_fmt_name(decoder->pix_fmt);
    line << "connected: " << format->iformat->name << ", " << codec->name << " " << decoder->width
         << "x" << decoder->height << " " << (pixels ? pixels : "?");
    if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0)
      line << " at " << av_q2d(stream.avg_frame_rate) << " frames/s";
    Trace(line.str());
  }

  const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  if (!packet || !frame) return false;
  // A FIFO's or a device's writer sets its pace, and it cannot be played again: only a
  // regular file is a recording.
  const bool file = local && !local->Streamed();
  const Clock::duration frameTime = FrameTime(stream);
  bool delivered = false;
  bool deliveredThisPass = false;
  Clock::time_point nextFrame = Clock::now();
  Clock::time_point lastFrame = Clock::now();
  Clock::time_point rateSince = Clock::now();
  int rateFrames = 0;

  while (!stopping_) {
    Arm();
    error = av_read_frame(format.get(), packet.get());
    if (error == AVERROR_EOF && file && deliveredThisPass) {
      // A local file plays again from its start, for demonstrations.
      deliveredThisPass = false;
      avcodec_flush_buffers(decoder.get());
      if ((error = avformat_seek_file(format.get(), -1, INT64_MIN, 0, 0, 0)) >= 0) continue;
    }
    if (error < 0) {
      Trace("read failed: " + Failure(error));
      return delivered;
    }
    if (packet->stream_index == index) error = avcodec_send_packet(decoder.get(), packet.get());
    av_packet_unref(packet.get());
    // A damaged packet costs its picture, not the connection.
    while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      if (file) {
        // A file would be read as fast as the disk goes: play it at its frame rate.
        nextFrame = std::max(nextFrame + frameTime, Clock::now() - frameTime);
        if (!Pause(nextFrame - Clock::now())) return delivered;
      }
      frames_.Publish(frame.get());
      delivered = deliveredThisPass = true;
      lastFrame = Clock::now();
      ++rateFrames;
    }
    ffmpeg_log::Settle();
    const Clock::time_point now = Clock::now();
    if (now - lastFrame > settings_.Timeout) {
      Trace("no picture decoded for " + std::to_string(settings_.Timeout.count()) + " ms");
      return delivered;
    }
    if (now - rateSince >= kRatePeriod) {
      const double seconds = std::chrono::duration<double>(now - rateSince).count();
      std::ostringstream line;
      line.precision(3);
      line << rateFrames / seconds << " frames/s";
      Trace(line.str());
      rateSince = now;
      rateFrames = 0;
    }
  }
  return delivered;
}
