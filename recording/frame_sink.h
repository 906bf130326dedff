#pragma once

#include <chrono>
#include <cstdint>

// Where a live window hands its frames besides its recording: the publisher of its
// stream. The live loop offers each frame it painted, in the picture buffer's layout;
// Offer never waits and never allocates, a frame that finds no room is dropped and
// counted by the sink.
class FrameSink {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~FrameSink() = default;
  virtual void Offer(const uint8_t* bits, Clock::time_point grabbed) = 0;
};
