#include "app/qt_platform.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <vector>

namespace {

using Seen = std::vector<std::string>;

// A wait serves the window system's events until its deadline: those already posted and
// those that come while it waits, in their order.
TEST(QtPlatformTest, AWaitServesEventsUntilItsDeadline) {
  QtPlatform platform;
  Seen seen;
  QTimer::singleShot(0, [&] { seen.push_back("posted before"); });
  QTimer::singleShot(5, [&] { seen.push_back("came during"); });
  platform.Sleep(50);
  seen.push_back("wait over");
  EXPECT_EQ(seen, (Seen{"posted before", "came during", "wait over"}));
}

// An event served by a wait may wait itself, as a live display started from a menu does:
// the inner wait runs to its own deadline, then the outer one returns, though its own
// deadline passed meanwhile. Every wait after that works as the first one did.
TEST(QtPlatformTest, AWaitInsideAServedEventEndsFirstAndWaitsGoOnWorking) {
  QtPlatform platform;
  Seen seen;
  QTimer::singleShot(0, [&] {
    seen.push_back("outer serves");
    platform.Sleep(20);
    seen.push_back("inner over");
  });
  platform.Sleep(5);
  seen.push_back("outer over");
  for (int again = 0; again < 3; ++again) {
    QTimer::singleShot(0, [&] { seen.push_back("served again"); });
    platform.Sleep(5);
  }
  EXPECT_EQ(seen, (Seen{"outer serves", "inner over", "outer over", "served again",
                        "served again", "served again"}));
}

TEST(QtPlatformTest, NoWaitForZeroOrLessServesNothing) {
  QtPlatform platform;
  Seen seen;
  QTimer::singleShot(0, [&] { seen.push_back("posted"); });
  platform.Sleep(0);
  platform.Sleep(-5);
  EXPECT_TRUE(seen.empty());
  QCoreApplication::processEvents();
}

}  // namespace
