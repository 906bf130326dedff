#include "recording/split_schedule.h"

#include <ctime>

namespace {

using Seconds = std::chrono::seconds;
constexpr long long kDaySeconds = 24 * 60 * 60;

long long FloorDiv(long long a, long long b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The local clock's offset from UTC at `seconds` since the epoch.
long long OffsetAt(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

// The cut that follows `seconds` while the clock keeps `offset`: the next multiple of the
// split on the wall clock since its midnight, or that next midnight.
long long NextWithOffset(long long seconds, long long offset, long long split) {
  const long long wall = seconds + offset;
  const long long midnight = FloorDiv(wall, kDaySeconds) * kDaySeconds;
  long long next = midnight + (FloorDiv(wall - midnight, split) + 1) * split;
  if (next > midnight + kDaySeconds) next = midnight + kDaySeconds;
  return next - offset;
}

bool IsCut(long long seconds, long long split) {
  const long long wall = seconds + OffsetAt(seconds);
  const long long sinceMidnight = wall - FloorDiv(wall, kDaySeconds) * kDaySeconds;
  return sinceMidnight % split == 0;
}

// The first whole second after `from` and at most `to` whose offset differs from
// `offset`, found by halving (a day holds at most one change of the clock); 0 when none.
long long ChangeWithin(long long from, long long to, long long offset) {
  if (OffsetAt(to) == offset) return 0;
  while (to - from > 1) {
    const long long middle = from + (to - from) / 2;
    if (OffsetAt(middle) == offset)
      from = middle;
    else
      to = middle;
  }
  return to;
}

long long NextSplitSeconds(long long after, long long split) {
  for (int changes = 0;; ++changes) {
    const long long offset = OffsetAt(after);
    const long long next = NextWithOffset(after, offset, split);
    const long long change = changes < 4 ? ChangeWithin(after, next, offset) : 0;
    if (change == 0 || change > next) return next;
    if (IsCut(change, split)) return change;
    after = change;
  }
}

}  // namespace

WallTime NextSplit(WallTime after, int splitMinutes) {
  const long long split = static_cast<long long>(splitMinutes) * 60;
  // The whole second at or before `after`: a cut at a later fraction of it is still after.
  const long long seconds = FloorDiv(
      std::chrono::duration_cast<std::chrono::milliseconds>(after.time_since_epoch()).count(),
      1000);
  long long next = NextSplitSeconds(seconds, split);
  if (WallTime(Seconds(next)) <= after) next = NextSplitSeconds(next, split);
  return WallTime(Seconds(next));
}

WallTime SplitAtOrBefore(WallTime after, WallTime when, int splitMinutes) {
  WallTime start = after;
  for (WallTime next = NextSplit(start, splitMinutes); next <= when;
       next = NextSplit(next, splitMinutes))
    start = next;
  return start;
}
