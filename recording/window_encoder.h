#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "recording/frame_ring.h"
#include "recording/packet_sink.h"
#include "recording/recorded_picture.h"
#include "recording/video_encoder.h"

class TimeStamp;

// One live window's encoding, shared by its recording and its published streams: a
// bounded queue of frames, one encoder thread that owns the VideoEncoder, and the list of
// outputs (the file's recorder, each server's sender) to which it hands every packet.
// The window's recorder and publisher each attach an output and offer the window's
// frames; a frame offered by both (the same grab) is queued once. The encoder lives while
// any output is attached: the first opens it, the last one's leaving ends its thread.
// While a published stream is attached the encoder takes that stream's rate cap and
// keyframe interval, otherwise a recording's (VideoEncoder::Rate's defaults). Everything
// but the encoder thread runs on the owner's (main) thread.
class WindowEncoder {
 public:
  using Clock = std::chrono::steady_clock;
  // About a second of frames at the video rate.
  static constexpr size_t kQueueSlots = 25;

  // Frames are stamped with their grab time less `origin`, in milliseconds.
  WindowEncoder(RecordedPicture picture, std::string encoder, Clock::time_point origin);
  ~WindowEncoder();
  WindowEncoder(const WindowEncoder&) = delete;
  WindowEncoder& operator=(const WindowEncoder&) = delete;

  const RecordedPicture& Picture() const { return picture_; }
  const std::string& Encoder() const { return encoderName_; }
  Clock::time_point Origin() const { return origin_; }

  // Sets up the encoder unless it is already, with the rate of the output about to
  // attach. Returns why it cannot be set up, else an empty string.
  std::string Open(const VideoEncoder::Rate& limits);
  // The packets' codec parameters; valid once Open succeeded.
  const AVCodecParameters& Parameters() const { return *encoder_.Parameters(); }
  // Hands every packet from the next frame on to `output`, whose TakeKeyframeRequest is
  // asked before each frame; starts the encoder thread for the first output. `publishing`:
  // the rate a published stream wants, which the encoder takes from the next frame.
  void Attach(PacketSink& output, std::optional<VideoEncoder::Rate> publishing = std::nullopt);
  // `output` gets no packet once this returns. The last output's leaving ends the thread:
  // with `encodeQueued` after the frames queued are encoded and handed to it and the
  // encoder drained, else at once.
  void Leave(PacketSink& output, bool encodeQueued);
  // Draws `stamp` into each frame before it is encoded, at `wallAtOrigin` plus the
  // frame's milliseconds; none leaves the frames as grabbed.
  void Stamp(std::shared_ptr<TimeStamp> stamp, std::chrono::system_clock::time_point wallAtOrigin);

  // Queues a frame in the picture buffer's layout, grabbed at `grabbed`, unless it is the
  // frame offered last. Never waits and never allocates.
  void Offer(const uint8_t* bits, Clock::time_point grabbed);

  // True once the thread ended; no output can attach any more.
  bool Ended() const { return ended_; }
  uint64_t Dropped() const { return ring_.Dropped(); }
  uint64_t Encoded() const { return encoded_.load(std::memory_order_relaxed); }
  // Why encoding stopped; empty while it runs.
  std::string Failure() const;

 private:
  struct Output {
    PacketSink* Sink;
    std::optional<VideoEncoder::Rate> Publishing;
  };
  void Work();
  void Hand(const AVPacket& packet);
  // The rate the outputs attached want; under mutex_.
  VideoEncoder::Rate WantedLimits() const;
  void Fail(const std::string& reason);

  const RecordedPicture picture_;
  const std::string encoderName_;
  const Clock::time_point origin_;
  FrameRing ring_;
  // The main thread's until the thread starts, then the thread's alone.
  VideoEncoder encoder_;
  bool opened_ = false;
  bool ended_ = false;
  Clock::time_point lastOffered_{};
  std::atomic<bool> discard_{false};

  // Guards what the main thread changes and the thread reads per frame and per packet.
  mutable std::mutex mutex_;
  std::vector<Output> outputs_;
  std::optional<VideoEncoder::Rate> newLimits_;
  std::shared_ptr<TimeStamp> stamp_;
  std::chrono::system_clock::time_point wallAtOrigin_{};
  std::string failure_;

  std::atomic<uint64_t> encoded_{0};
  std::thread thread_;
};
