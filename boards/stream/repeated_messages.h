#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// Keeps a flood of like messages to a trickle: a camera whose pictures fail to decode
// would otherwise have FFmpeg write a line or more a picture, without end. A message is
// written the first time; its repeats (from the same source in the same wording, whatever
// numbers they hold: the same format, or the same text for a message formatted as a bare
// string) are counted, and the count is written with the latest of them ("… 250 more: …")
// a period after the first, then each period while they go on. A message not repeated
// for a whole period is forgotten: it is written afresh when it comes back. Answers the
// text to write: whole lines, or nothing.
class RepeatedMessages {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kPeriod{10};

  // `line` (one whole line, with its newline) from `source` in `format`, at `now`; the
  // counts of the periods ended come first.
  std::string Arrive(const void* source, std::string_view format, std::string_view line,
                     Clock::time_point now);
  // The counts of the periods ended by `now`.
  std::string Settle(Clock::time_point now);
  // The counts of `source`'s messages, which it will send no more: it goes away.
  std::string Forget(const void* source);

 private:
  struct Run {
    const void* Source;
    std::string Format;
    // The latest repeat, and how many there have been since the last count written.
    std::string Latest;
    int Repeats = 0;
    Clock::time_point Since;
  };
  static std::string Count(const Run& run);

  std::vector<Run> runs_;
};
