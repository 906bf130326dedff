#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

extern "C" {
#include <libavutil/frame.h>
}

// The newest decoded picture of one source, handed from its reader thread to the live
// loop. The reader replaces it, never waiting for the loop; the loop takes a reference to
// it, never waiting for the network. Both sides hold the lock only to move references.
class LatestFrame {
 public:
  using Clock = std::chrono::steady_clock;

  LatestFrame();
  ~LatestFrame();
  LatestFrame(const LatestFrame&) = delete;
  LatestFrame& operator=(const LatestFrame&) = delete;

  // Takes over `frame`'s picture, leaving `frame` empty for the next one.
  void Publish(AVFrame* frame);
  // Lets `into` refer to the newest picture, when there is one that arrived at `since`
  // or later; answers whether it does.
  bool Take(AVFrame* into, Clock::time_point since);
  // When the newest picture arrived; the clock's epoch before the first.
  Clock::time_point Arrived() const;
  // How many pictures have arrived.
  uint64_t Count() const;

 private:
  mutable std::mutex mutex_;
  AVFrame* frame_;
  Clock::time_point arrived_{};
  uint64_t count_ = 0;
};
