#include "boards/stream/repeated_messages.h"

#include <algorithm>
#include <cstdio>

std::string RepeatedMessages::Count(const Run& run) {
  // Formatted from one literal into a buffer of known size: the words stay whole in the
  // library's text (pieced together, the compiler stores " more: " cut mid-word) and the
  // call is the checked form _FORTIFY_SOURCE makes of it.
  char head[32];
  const int length = std::snprintf(head, sizeof head, "… %d more: ", run.Repeats);
  return std::string(head, static_cast<size_t>(length)) + run.Latest;
}

std::string RepeatedMessages::Arrive(const void* source, std::string_view format,
                                     std::string_view line, Clock::time_point now) {
  std::string text = Settle(now);
  // A message passed on whole ("%s") is told from others by its words.
  if (format == "%s" || format == "%s\n") format = line;
  const auto run = std::find_if(runs_.begin(), runs_.end(), [&](const Run& r) {
    return r.Source == source && r.Format == format;
  });
  if (run == runs_.end()) {
    runs_.push_back({source, std::string(format), {}, 0, now});
    return text.append(line);
  }
  run->Latest = line;
  ++run->Repeats;
  return text;
}

std::string RepeatedMessages::Settle(Clock::time_point now) {
  std::string text;
  for (auto run = runs_.begin(); run != runs_.end();) {
    if (now - run->Since < kPeriod) {
      ++run;
    } else if (run->Repeats == 0) {
      run = runs_.erase(run);
    } else {
      text += Count(*run);
      run->Repeats = 0;
      run->Since = now;
      ++run;
    }
  }
  return text;
}

std::string RepeatedMessages::Forget(const void* source) {
  std::string text;
  std::erase_if(runs_, [&](const Run& run) {
    if (run.Source != source) return false;
    if (run.Repeats > 0) text += Count(run);
    return true;
  });
  return text;
}
