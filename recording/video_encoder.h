#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "recording/recorded_picture.h"

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// One window's H.264 encoder: frames in the picture buffer's layout in, packets out.
// libx264 High profile 4:2:0, no B-frames, zero-latency tuning, a keyframe every few
// seconds of the frames' time and on request, the rate capped at the bit rate. The
// stream's headers are kept apart (the codec parameters' extradata), as every muxer that
// takes the packets wants them. Used by one thread from Open to the end; the time base is
// the millisecond.
class VideoEncoder {
 public:
  struct Settings {
    RecordedPicture Picture;
    int BitRateKbits = 2000;
    int KeyframeSeconds = 1;
  };
  using PacketTaker = std::function<void(const AVPacket&)>;

  VideoEncoder() = default;
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Sets up the encoder. Returns the reason when that fails, else an empty string.
  std::string Open(const Settings& settings);
  // What a muxer's stream needs to carry the packets; valid once Open succeeded.
  const AVCodecParameters* Parameters() const { return parameters_; }
  // Encodes one frame stamped `milliseconds` (rising) and hands each packet it makes to
  // `take`, in its order. Returns the reason when encoding fails.
  std::string Encode(const uint8_t* bits, int64_t milliseconds, const PacketTaker& take);
  // The next frame encoded is a keyframe that a decoder can start from.
  void ForceKeyframe() { keyframeForced_ = true; }

  // How many encoders have been opened in this process.
  static uint64_t Opens() { return opens_.load(std::memory_order_relaxed); }

 private:
  void Free();

  Settings settings_;
  AVCodecContext* encoder_ = nullptr;
  AVCodecParameters* parameters_ = nullptr;
  SwsContext* scaler_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int64_t lastKeyframe_ = 0;
  bool keyframeForced_ = true;
  static std::atomic<uint64_t> opens_;
};
