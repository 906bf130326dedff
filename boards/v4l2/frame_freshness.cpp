#include "boards/v4l2/frame_freshness.h"

#include <algorithm>

void FrameFreshness::RequireBeginAfter(int64_t micros) {
  required_ = std::max(required_, micros);
}

void FrameFreshness::StreamStarted() {
  last_.reset();
}

bool FrameFreshness::Fresh(uint32_t sequence, int64_t queuedAt, int64_t framePeriodMicros) {
  int64_t began = queuedAt;
  if (last_) {
    // Frames come out in the order they were taken, so this one began no earlier than the
    // last; a count that went back (a device numbering anew) tells nothing more.
    const auto frames = static_cast<int32_t>(sequence - last_->Sequence);
    began = std::max(began, last_->BeganBy + std::max(frames, 0) * framePeriodMicros);
  }
  last_ = Earlier{sequence, began};
  return began >= required_;
}
