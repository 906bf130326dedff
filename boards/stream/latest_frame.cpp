/*
 * Passes pictures between threads by reference. Publish replaces the held picture under the mutex
 * and records when it arrived and how many have come. Take, Arrived and Count read the same state
 * under that lock.
 */
#include "boards/stream/latest_frame.h"

LatestFrame::LatestFrame() : frame_(av_frame_alloc()) {}

LatestFrame::~LatestFrame() {
  av_frame_free(&frame_);
}

void LatestFrame::Publish(AVFrame* frame) {
  const Clock::time_point now = Clock::now();
  const std::lock_guard lock(mutex_);
  // Releasing the picture replaced hands its buffer back to the decoder's pool.
  av_frame_unref(frame_);
  av_frame_move_ref(frame_, frame);
  arrived_ = now;
  ++count_;
}

bool LatestFrame::Take(AVFrame* into, Clock::time_point since) {
  // `into` is emptied before any check, so a false answer never leaves it holding an older
  // picture.
  av_frame_unref(into);
  const std::lock_guard lock(mutex_);
  if (count_ == 0 || arrived_ < since) return false;
  return av_frame_ref(into, frame_) == 0;
}

LatestFrame::Clock::time_point LatestFrame::Arrived() const {
  const std::lock_guard lock(mutex_);
  return arrived_;
}

uint64_t LatestFrame::Count() const {
  const std::lock_guard lock(mutex_);
  return count_;
}
