#include "recording/split_schedule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "tests/recording/local_time_zone.h"

namespace {

// Time zones as POSIX rules, which need no time zone database.
constexpr const char* kUtc = "UTC0";
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kNepal = "<+0545>-5:45";

struct SplitCase {
  const char* Name;
  const char* Zone;
  int Minutes;
  // UTC, "YYYY-MM-DD HH:MM:SS" with optional milliseconds ".mmm".
  const char* After;
  const char* Expected;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.Name; }
};

class SplitScheduleTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitScheduleTest, TheNextCutIsTheLocalClocksNextMultiple) {
  const SplitCase& c = GetParam();
  const LocalTimeZone zone(c.Zone);
  EXPECT_EQ(UtcText(NextSplit(Utc(c.After), c.Minutes)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, SplitScheduleTest,
    testing::Values(
        SplitCase{"EveryFullHour", kUtc, 60, "2026-06-01 13:07:12", "2026-06-01 14:00:00"},
        SplitCase{"OnACutIsTheNextOne", kUtc, 60, "2026-06-01 13:00:00", "2026-06-01 14:00:00"},
        SplitCase{"AFractionAfterACut", kUtc, 60, "2026-06-01 12:59:59.999", "2026-06-01 13:00:00"},
        SplitCase{"QuarterHours", kUtc, 15, "2026-06-01 13:15:00.001", "2026-06-01 13:30:00"},
        SplitCase{"EveryMinute", kUtc, 1, "2026-06-01 23:59:59.5", "2026-06-02 00:00:00"},
        // 1440 is no multiple of 7: the day's last file is shorter and midnight starts a new
        // one.
        SplitCase{"ASplitThatDoesNotDivideTheDay", kUtc, 7, "2026-06-01 23:56:00",
                  "2026-06-02 00:00:00"},
        SplitCase{"ADay", kUtc, 1440, "2026-06-01 00:00:00", "2026-06-02 00:00:00"},
        // Local midnight, not UTC's: 13:07 in Nepal is 07:22 UTC.
        SplitCase{"AQuarterHourZone", kNepal, 60, "2026-06-01 07:22:00", "2026-06-01 08:15:00"},
        SplitCase{"CentralEuropeanSummer", kCentralEurope, 60, "2026-06-01 11:30:00",
                  "2026-06-01 12:00:00"},
        // 01:30 CET; at 02:00 the clock goes to 03:00, a full hour.
        SplitCase{"TheHourSkippedInSpring", kCentralEurope, 60, "2026-03-29 00:30:00",
                  "2026-03-29 01:00:00"},
        SplitCase{"AfterTheHourSkipped", kCentralEurope, 60, "2026-03-29 01:00:00",
                  "2026-03-29 02:00:00"},
        // 02:30 CEST; at 03:00 the clock goes back to 02:00, a full hour, and on to 03:00 CET.
        SplitCase{"TheHourRepeatedInAutumn", kCentralEurope, 60, "2026-10-25 00:30:00",
                  "2026-10-25 01:00:00"},
        SplitCase{"AfterTheHourRepeated", kCentralEurope, 60, "2026-10-25 01:00:00",
                  "2026-10-25 02:00:00"},
        // A day of 23 hours: from 00:00 CET to 00:00 CEST.
        SplitCase{"ADayInSpring", kCentralEurope, 1440, "2026-03-28 23:00:00",
                  "2026-03-29 22:00:00"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A frame after a gap belongs to the file of the last cut before it.
TEST(SplitAtOrBeforeTest, TheLastCutBeforeAFrameAfterAGap) {
  const LocalTimeZone zone(kUtc);
  const WallTime start = Utc("2026-06-01 12:58:59.6");
  EXPECT_EQ(UtcText(SplitAtOrBefore(start, Utc("2026-06-01 12:58:59.9"), 1)),
            "2026-06-01 12:58:59.600");
  EXPECT_EQ(UtcText(SplitAtOrBefore(start, Utc("2026-06-01 12:59:00"), 1)), "2026-06-01 12:59:00");
  EXPECT_EQ(UtcText(SplitAtOrBefore(start, Utc("2026-06-01 13:02:04.6"), 1)),
            "2026-06-01 13:02:00");
}

}  // namespace
