#pragma once

#include <chrono>

// When a recording cut into files by the clock starts its next file: at the local clock's
// multiples of the split time since local midnight (every full hour for 60 minutes; :00,
// :15, :30 and :45 for 15), a new day always starting a new file. The local clock is the
// one the C library's time zone gives (TZ), daylight saving changes included: a split
// falls where the clock on the wall shows a multiple, so the hour skipped in spring has
// no cut of its own and the hour repeated in autumn has two.
using WallTime = std::chrono::system_clock::time_point;

// The first cut strictly after `after`; `splitMinutes` is 1 to 1440.
WallTime NextSplit(WallTime after, int splitMinutes);
// The last cut at or before `when` that is after `after`, or `after` when none is: the
// start of the file a frame taken at `when` belongs to, when the file before it started
// at `after`.
WallTime SplitAtOrBefore(WallTime after, WallTime when, int splitMinutes);
