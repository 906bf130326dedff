/*
 * Tracks one event at a time: each frame may first end the open event, then motion opens one if
 * none is open and moves the last-motion time.
 */
#include "recording/motion_events.h"

MotionEvents::Change MotionEvents::Note(bool motion, Clock::time_point grabbed) {
  Change change;
  if (open_ && grabbed - lastMotion_ >= after_) {
    open_ = false;
    change.Ended = true;
  }
  if (!motion) return change;
  if (!open_) {
    open_ = true;
    began_ = grabbed;
    change.Started = true;
  }
  lastMotion_ = grabbed;
  return change;
}

bool MotionEvents::Finish() {
  const bool wasOpen = open_;
  open_ = false;
  return wasOpen;
}
