#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>

// The pauses before a destination is connected again: after a lost or refused connection
// 1, 2, 4, 8, then every 10 units; after "not authorised" every 10 units only, since a
// password does not mend itself. A unit is a second; tests make it shorter.
class PublishRetry {
 public:
  explicit PublishRetry(std::chrono::milliseconds unit) : unit_(unit) {}

  std::chrono::milliseconds Next(bool notAuthorised) {
    if (notAuthorised) return unit_ * kSteps.back();
    const int steps = kSteps[step_];
    step_ = std::min(step_ + 1, kSteps.size() - 1);
    return unit_ * steps;
  }
  // A connection came up: the next loss starts from the shortest pause.
  void Reset() { step_ = 0; }

 private:
  static constexpr std::array<int, 5> kSteps{1, 2, 4, 8, 10};
  const std::chrono::milliseconds unit_;
  size_t step_ = 0;
};
