#pragma once

#include <chrono>

// When a window recording "On motion" has an event: from the first frame that shows motion
// until the seconds after motion have passed since the last frame that did. Motion again
// before then belongs to the same event, so events closer together than the seconds after
// join into one. Told each frame's verdict with its grab time, which tests set.
class MotionEvents {
 public:
  using Clock = std::chrono::steady_clock;

  // What a frame changed: the event open before it ended (its file is complete, this
  // frame no longer belongs to it), an event began with it (a file starts, with the
  // seconds before), or both.
  struct Change {
    bool Ended = false;
    bool Started = false;
    bool operator==(const Change&) const = default;
  };

  explicit MotionEvents(std::chrono::seconds after) : after_(after) {}

  Change Note(bool motion, Clock::time_point grabbed);
  // Whether the last frame noted belongs to an event.
  bool Open() const { return open_; }
  // The open event's first frame with motion.
  Clock::time_point Began() const { return began_; }
  // Ends the open event, at the end of the recording; true when one was open.
  bool Finish();

 private:
  std::chrono::seconds after_;
  bool open_ = false;
  Clock::time_point began_{};
  Clock::time_point lastMotion_{};
};
