#include "recording/stream_sender.h"

#include <cctype>
#include <cerrno>

#include "recording/publish_retry.h"
#include "recording/secret_mask.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace {

constexpr AVRational kMilliseconds{1, 1000};
// How long the sender waits for a packet before it looks whether it is asked to stop.
constexpr std::chrono::milliseconds kPacketWait{100};

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Takes the "transport=udp" or "transport=tcp" parameter out of an RTSP address's query,
// which is the program's, not the server's; answers whether it asks for UDP.
bool TakeUdp(std::string& address) {
  const size_t query = address.find('?');
  if (query == std::string::npos) return false;
  std::string kept;
  bool udp = false;
  size_t begin = query + 1;
  while (begin <= address.size()) {
    size_t end = address.find('&', begin);
    if (end == std::string::npos) end = address.size();
    const std::string part = address.substr(begin, end - begin);
    if (part == "transport=udp")
      udp = true;
    else if (part != "transport=tcp" && !part.empty())
      kept += (kept.empty() ? "" : "&") + part;
    begin = end + 1;
  }
  address.resize(query);
  if (!kept.empty()) address += "?" + kept;
  return udp;
}

// The muxer each kind of server takes; none for an address of another kind, which is
// never opened (libavformat would otherwise guess one from it).
const char* MuxerFor(const std::string& address) {
  if (StartsWith(address, "rtsp://")) return "rtsp";
  if (StartsWith(address, "rtmp://")) return "flv";
  if (StartsWith(address, "srt://")) return "mpegts";
  return nullptr;
}

// What servers answer when the password or stream key is wrong: RTSP's 401 and 403, and
// RTMP's refusal (Connect).
bool NotAuthorised(int error) {
  return error == AVERROR_HTTP_UNAUTHORIZED || error == AVERROR_HTTP_FORBIDDEN;
}

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  std::string reason = text;
  if (!reason.empty())
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

int64_t Ticks(StreamSender::Clock::time_point at) {
  return at.time_since_epoch().count();
}

}  // namespace

StreamSender::StreamSender(std::string address, std::vector<std::string> secrets,
                           const AVCodecParameters& parameters, Timing timing)
    : address_(std::move(address)),
      secrets_(std::move(secrets)),
      parameters_(avcodec_parameters_alloc()),
      timing_(timing) {
  if (StartsWith(address_, "rtsp://")) udp_ = TakeUdp(address_);
  if (parameters_) avcodec_parameters_copy(parameters_, &parameters);
  waiting_ = "connecting";
}

StreamSender::~StreamSender() {
  RequestStop();
  Join();
  avcodec_parameters_free(&parameters_);
}

void StreamSender::Start() {
  thread_ = std::thread([this] { Run(); });
}

void StreamSender::RequestStop() {
  const int64_t closeBy = Ticks(Clock::now() + timing_.Closing);
  int64_t earlier = closeBy_.load();
  while (closeBy < earlier && !closeBy_.compare_exchange_weak(earlier, closeBy)) {
  }
  {
    const std::lock_guard lock(pauseMutex_);
    stopping_ = true;
  }
  pauseWake_.notify_all();
  queue_.Wake();
}

void StreamSender::Join() {
  if (thread_.joinable()) thread_.join();
}

StreamSender::State StreamSender::Read() const {
  State state;
  {
    const std::lock_guard lock(stateMutex_);
    state.Connected = connected_;
    state.Waiting = waiting_;
  }
  state.Sent = sent_.load(std::memory_order_relaxed);
  state.Dropped = queue_.Dropped();
  state.Attempts = attempts_.load(std::memory_order_relaxed);
  return state;
}

void StreamSender::SetWaiting(const std::string& reason) {
  const std::lock_guard lock(stateMutex_);
  connected_ = reason.empty();
  waiting_ = MaskSecrets(reason, secrets_);
}

void StreamSender::Arm(std::chrono::milliseconds within) {
  armedFor_ = within;
  deadline_ = Ticks(Clock::now() + within);
}

bool StreamSender::TimedOut() const {
  const int64_t now = Ticks(Clock::now());
  return now > deadline_ || now > closeBy_;
}

int StreamSender::Interrupt(void* opaque) {
  return static_cast<const StreamSender*>(opaque)->TimedOut() ? 1 : 0;
}

std::string StreamSender::Describe(int error) const {
  if (NotAuthorised(error)) return "not authorised";
  // What FFmpeg answers when the interrupt ends a call varies with the protocol.
  if (TimedOut()) return "no answer within " + std::to_string(armedFor_.count()) + " ms";
  if (error == AVERROR(ECONNREFUSED)) return "connection refused";
  if (error == AVERROR_PROTOCOL_NOT_FOUND) return "not an rtsp://, rtmp:// or srt:// address";
  if (error == AVERROR(EPIPE) || error == AVERROR(ECONNRESET) || error == AVERROR_EOF ||
      error == AVERROR(EIO))
    return "connection lost";
  return ErrorText(error);
}

bool StreamSender::Pause(std::chrono::milliseconds pause) {
  std::unique_lock lock(pauseMutex_);
  return !pauseWake_.wait_for(lock, pause, [this] { return stopping_.load(); });
}

void StreamSender::Run() {
  PublishRetry retry(timing_.RetryUnit);
  while (!stopping_) {
    attempts_.fetch_add(1, std::memory_order_relaxed);
    AVFormatContext* format = nullptr;
    const uint64_t sentBefore = sent_.load(std::memory_order_relaxed);
    const int error = Connect(format);
    queue_.Shut();
    const std::string reason = stopping_ ? std::string("stopped") : Describe(error);
    Close(format, error == 0);
    if (stopping_) break;
    if (sent_.load(std::memory_order_relaxed) > sentBefore) retry.Reset();
    SetWaiting(reason);
    if (!Pause(retry.Next(NotAuthorised(error)))) break;
  }
  const std::lock_guard lock(stateMutex_);
  connected_ = false;
  waiting_ = "stopped";
}

int StreamSender::Connect(AVFormatContext*& format) {
  Arm(timing_.OpenTimeout);
  if (!parameters_) return AVERROR(ENOMEM);
  const char* muxer = MuxerFor(address_);
  if (!muxer) return AVERROR_PROTOCOL_NOT_FOUND;
  int error = avformat_alloc_output_context2(&format, nullptr, muxer, address_.c_str());
  if (error < 0) return error;
  format->interrupt_callback = {&StreamSender::Interrupt, this};
  format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
  format->flush_packets = 1;
  AVStream* stream = avformat_new_stream(format, nullptr);
  if (!stream || avcodec_parameters_copy(stream->codecpar, parameters_) < 0) return AVERROR(ENOMEM);
  stream->time_base = kMilliseconds;
  stream->sample_aspect_ratio = parameters_->sample_aspect_ratio;

  if (!(format->oformat->flags & AVFMT_NOFILE) &&
      (error = avio_open2(&format->pb, address_.c_str(), AVIO_FLAG_WRITE,
                          &format->interrupt_callback, nullptr)) < 0) {
    // An RTMP server that refuses the stream key (nginx's on_publish answered no) closes
    // the connection once "publish" is asked, which FFmpeg's client reports as an I/O
    // error of the open; a server that is not there is refused before.
    if (error == AVERROR(EIO) && StartsWith(address_, "rtmp://") && !TimedOut())
      return AVERROR_HTTP_FORBIDDEN;
    return error;
  }
  AVDictionary* options = nullptr;
  if (StartsWith(address_, "rtsp://"))
    av_dict_set(&options, "rtsp_transport", udp_ ? "udp" : "tcp", 0);
  // A live stream has no length to write back at its end, and the connection no seeking.
  if (StartsWith(address_, "rtmp://")) av_dict_set(&options, "flvflags", "no_duration_filesize", 0);
  error = avformat_write_header(format, &options);
  av_dict_free(&options);
  if (error < 0) return error;
  headerWritten_ = true;

  SetWaiting({});
  queue_.Open();
  keyframeWanted_.store(true, std::memory_order_release);
  AVPacket* packet = av_packet_alloc();
  if (!packet) return AVERROR(ENOMEM);
  // Each connection's time starts at its first packet, a keyframe.
  int64_t origin = AV_NOPTS_VALUE;
  error = 0;
  while (!stopping_) {
    if (!queue_.Pop(packet, kPacketWait)) continue;
    const int64_t milliseconds = packet->pts;
    if (origin == AV_NOPTS_VALUE) origin = packet->dts;
    packet->pts -= origin;
    packet->dts -= origin;
    av_packet_rescale_ts(packet, kMilliseconds, stream->time_base);
    packet->stream_index = stream->index;
    Arm(timing_.WriteTimeout);
    error = av_write_frame(format, packet);
    av_packet_unref(packet);
    if (error < 0) break;
    sent_.fetch_add(1, std::memory_order_relaxed);
    if (observer_) observer_(milliseconds, Clock::now());
  }
  av_packet_free(&packet);
  return error;
}

void StreamSender::Close(AVFormatContext*& format, bool graceful) {
  if (!format) return;
  // The trailer ends the stream as the protocol says (RTSP's TEARDOWN, RTMP's
  // deleteStream), and frees what the muxer holds; on a lost connection it only gets the
  // little time closing has.
  if (headerWritten_) {
    Arm(graceful ? timing_.Closing : timing_.Closing / 5);
    av_write_trailer(format);
  }
  headerWritten_ = false;
  if (!(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
  avformat_free_context(format);
  format = nullptr;
}
