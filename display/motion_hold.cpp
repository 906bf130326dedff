/*
 * Records when motion was last noted so that a marker can stay shown for a while.
 */
#include "display/motion_hold.h"

void MotionHold::Note(bool motion, Clock::time_point now) {
  if (!motion) return;
  seen_ = true;
  lastMotion_ = now;
}

std::string MarkedCaption(const std::string& caption, bool motion) {
  return motion ? "\u25CF " + caption : caption;
}

// This is false until motion has been noted at least once.
bool MotionHold::Shown(Clock::time_point now) const {
  return seen_ && now < Until();
}
