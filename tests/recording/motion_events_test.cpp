// When recording on motion starts and ends a window's event, with the frames' grab times
// set: 5 seconds after motion, frames every 200 ms.
#include "recording/motion_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Change = MotionEvents::Change;

struct EventsCase {
  const char* Name;
  // Per 200 ms frame: '#' motion, '.' none.
  std::string Frames;
  // Per frame: 'S' an event starts, 'E' the open one ends, 'B' both, '.' neither.
  std::string Expected;
};

class MotionEventsTest : public testing::TestWithParam<EventsCase> {};

TEST_P(MotionEventsTest, StartsEndsAndJoinsEvents) {
  const EventsCase& c = GetParam();
  MotionEvents events(1s);
  const MotionEvents::Clock::time_point start{100s};
  std::string changes;
  for (size_t i = 0; i < c.Frames.size(); ++i) {
    const Change change = events.Note(c.Frames[i] == '#', start + i * 200ms);
    changes += change.Started ? (change.Ended ? 'B' : 'S') : (change.Ended ? 'E' : '.');
  }
  EXPECT_EQ(changes, c.Expected);
}

// With 1 second after motion, an event ends with the fifth frame after its last motion;
// motion within the fourth joins it.
INSTANTIATE_TEST_SUITE_P(
    Frames, MotionEventsTest,
    testing::Values(EventsCase{"NoMotion", "..........", ".........."},
                    EventsCase{"OneEvent", ".##.........", ".S.....E...."},
                    EventsCase{"CloseMotionJoins", "#...#........", "S........E..."},
                    EventsCase{"AfterTheSecondSplits", "#.....#......", "S....ES....E."},
                    EventsCase{"AgainAtTheEndBeginsAnew", "#....#", "S....B"}),
    [](const testing::TestParamInfo<EventsCase>& info) { return info.param.Name; });

TEST(MotionEventsFinishTest, FinishingClosesTheOpenEventAndRemembersWhenItBegan) {
  MotionEvents events(10s);
  const MotionEvents::Clock::time_point start{5s};
  EXPECT_FALSE(events.Finish());
  events.Note(false, start);
  events.Note(true, start + 1s);
  events.Note(true, start + 2s);
  EXPECT_TRUE(events.Open());
  EXPECT_EQ(events.Began(), start + 1s);
  EXPECT_TRUE(events.Finish());
  EXPECT_FALSE(events.Open());
  EXPECT_EQ(events.Note(false, start + 3s), Change{});
}

}  // namespace
