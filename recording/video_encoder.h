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

// One window's encoder: frames in the picture buffer's layout in, packets out, with the
// stream's headers kept apart (the codec parameters' extradata), as every muxer that
// takes the packets wants them. libx264 is High profile 4:2:0 with no B-frames and
// zero-latency tuning, at a constant quality (CRF 18) capped by the rate: a published
// window's bit rate, or while the window is only recorded a cap so high that it never
// binds, so a recording keeps its quality. A keyframe comes every few seconds of the
// frames' time and on request. FFV1 keeps the buffer's pixels (gray, bgr0), every frame a
// keyframe. A picture of odd width or height is coded a column or line larger with its
// last one repeated, and the sample aspect ratio gives the picture's own shape; a full
// frame is coded interlaced with its field order. Used by one thread from Open to the
// end; the time base is the millisecond.
class VideoEncoder {
 public:
  // What the stream is for: its rate cap and keyframe interval, which can change while
  // the encoder runs (Limit).
  struct Rate {
    // 0: recorded only, kept at its quality.
    int BitRateKbits = 0;
    int KeyframeSeconds = 2;
    bool operator==(const Rate&) const = default;
  };
  struct Settings {
    RecordedPicture Picture;
    // A libavcodec encoder name: "libx264" or "ffv1".
    std::string Encoder = "libx264";
    Rate Limits;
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
  // Hands what the encoder still holds to `take`; no frame follows.
  std::string Drain(const PacketTaker& take);
  // The next frame encoded is a keyframe that a decoder can start from.
  void ForceKeyframe() { keyframeForced_ = true; }
  // Takes a new rate cap and keyframe interval from the next frame on, without a new
  // encoder: libx264 is told of the cap with that frame.
  void Limit(const Rate& limits);

  // How many encoders have been opened in this process.
  static uint64_t Opens() { return opens_.load(std::memory_order_relaxed); }

 private:
  std::string Receive(const PacketTaker& take);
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
