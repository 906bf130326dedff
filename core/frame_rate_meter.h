#pragma once

#include <array>
#include <chrono>
#include <cstddef>

// The times at which a live window showed its last frames, and the figures read from
// them. Recording allocates nothing: the times go into a fixed ring.
class FrameRateMeter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kSpan = std::chrono::seconds(2);
  // Enough for 2 s at 256 frames per second; at a faster pace the figure is taken over
  // the frames the ring still holds.
  static constexpr size_t kCapacity = 512;

  void Record(Clock::time_point shown);

  // Frames per second over the `kSpan` before `now`: the frames shown in that time less
  // one, over the time from the first of them to the last. 0 with fewer than two.
  double FramesPerSecond(Clock::time_point now) const;
  // The time between the last two frames: the live loop paints every live window once a
  // pass, so this is how long its last pass took, its yield included. Zero before the
  // second frame.
  Clock::duration LastPass() const;

 private:
  Clock::time_point At(size_t back) const;  // 0: the newest

  std::array<Clock::time_point, kCapacity> times_{};
  size_t next_ = 0;
  size_t count_ = 0;
};
