#include "boards/v4l2/frame_freshness.h"

#include <algorithm>

void FrameFreshness::RequireBeginAfter(int64_t micros) {
  required_ = std::max(required_, micros);
}

void FrameFreshness::StreamStarted() {
  last_.reset();
}

void FrameFreshness::FoundNone(int64_t micros) {
  foundNoneAt_ = std::max(foundNoneAt_, micros);
}

bool FrameFreshness::Fresh(uint32_t sequence, int64_t queuedAt, int64_t framePeriodMicros) {
  int64_t began = queuedAt;
  int64_t ended = foundNoneAt_;
  if (last_) {
    // Frames come out in the order they were taken, so this one began and ended no earlier
    // than the last; a count that went back (a device numbering anew) tells nothing more.
    const auto frames = static_cast<int32_t>(sequence - last_->Sequence);
    const int64_t since = std::max(frames, 0) * framePeriodMicros;
    began = std::max(began, last_->BeganBy + since);
    ended = std::max(ended, last_->EndedBy + since);
  }
  ended = std::max(ended, began);
  last_ = Earlier{sequence, began, ended};
  return began >= required_;
}
