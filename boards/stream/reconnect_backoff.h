#pragma once

#include <algorithm>
#include <chrono>

// The pauses before a lost source is opened again: 1 s, doubling up to 10 s, and 1 s
// again once a connection has delivered pictures.
class ReconnectBackoff {
 public:
  static constexpr std::chrono::seconds kFirst{1};
  static constexpr std::chrono::seconds kLongest{10};

  std::chrono::seconds Next() {
    const std::chrono::seconds pause = next_;
    next_ = std::min(next_ * 2, kLongest);
    return pause;
  }
  void Reset() { next_ = kFirst; }

 private:
  std::chrono::seconds next_ = kFirst;
};
