#include "display/motion_hold.h"

void MotionHold::Note(bool motion, Clock::time_point now) {
  if (!motion) return;
  seen_ = true;
  lastMotion_ = now;
}

bool MotionHold::Shown(Clock::time_point now) const {
  return seen_ && now < Until();
}
