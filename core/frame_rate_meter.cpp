/*
 * Records frame times into a ring that overwrites the oldest, and reads them back newest first.
 */
#include "core/frame_rate_meter.h"

void FrameRateMeter::Record(Clock::time_point shown) {
  times_[next_] = shown;
  next_ = (next_ + 1) % kCapacity;
  if (count_ < kCapacity) ++count_;
}

FrameRateMeter::Clock::time_point FrameRateMeter::At(size_t back) const {
  // Steps back from the slot before next_, wrapping: next_ 0 with back 0 reads slot 511.
  return times_[(next_ + kCapacity - 1 - back) % kCapacity];
}

double FrameRateMeter::FramesPerSecond(Clock::time_point now) const {
  size_t inSpan = 0;
  while (inSpan < count_ && At(inSpan) > now - kSpan && At(inSpan) <= now) ++inSpan;
  if (inSpan < 2) return 0.0;
  const std::chrono::duration<double> elapsed = At(0) - At(inSpan - 1);
  if (elapsed.count() <= 0.0) return 0.0;
  // Intervals, not frames, are counted: 61 frames spread over 2 s give 30 per second.
  return static_cast<double>(inSpan - 1) / elapsed.count();
}

FrameRateMeter::Clock::duration FrameRateMeter::LastPass() const {
  if (count_ < 2) return Clock::duration::zero();
  return At(0) - At(1);
}
