#pragma once

#include <chrono>
#include <string>

// Whether a live window shows motion: at once when its detector sees it, and until a
// second after the last frame that did, so a mark does not flicker with every frame.
// Asked with the time, which tests set.
class MotionHold {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kHold{1000};

  // A frame's verdict at `now`.
  void Note(bool motion, Clock::time_point now);
  bool Shown(Clock::time_point now) const;
  // When the mark goes, if nothing moves again; meaningful while Shown.
  Clock::time_point Until() const { return lastMotion_ + kHold; }

 private:
  bool seen_ = false;
  Clock::time_point lastMotion_{};
};

// A window's caption with the red mark before it while it shows motion: "● Grabber 1,
// channel 3". The mark is in the title itself, so screen readers read it with the caption.
std::string MarkedCaption(const std::string& caption, bool motion);
