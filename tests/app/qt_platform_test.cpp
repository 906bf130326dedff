#include "app/qt_platform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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
  EXPECT_EQ(seen, (Seen{"outer serves", "inner over", "outer over", "served again", "served again",
                        "served again"}));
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

QMessageBox* OpenMessage() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) return box;
  return nullptr;
}

// A message box runs no event loop of its own: the caller goes on at once, with the box
// open and modal to the active window, and a live display's waits go on serving events.
// Ending the program waits until it has been read.
TEST(QtPlatformTest, AMessageLeavesTheCallerGoingAndEndingWaitsUntilItIsRead) {
  QtPlatform platform;
  QWidget main;
  main.show();
  QApplication::setActiveWindow(&main);
  bool returned = false;
  bool returnedBeforeTheBoxWasClosed = false;
  QTimer::singleShot(50, [&] {
    returnedBeforeTheBoxWasClosed = returned;
    if (QMessageBox* box = OpenMessage()) box->button(QMessageBox::Ok)->click();
  });
  platform.ShowMessage("no grabber chosen!", "Error Multi Options");
  returned = true;
  QMessageBox* box = OpenMessage();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "no grabber chosen!");
  EXPECT_EQ(box->windowTitle(), "Error Multi Options");
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_EQ(box->parentWidget(), &main);
  EXPECT_TRUE(platform.MessageOpen());

  platform.WaitForMessages();
  EXPECT_TRUE(returnedBeforeTheBoxWasClosed);
  EXPECT_FALSE(platform.MessageOpen());
  EXPECT_EQ(OpenMessage(), nullptr);

  platform.ShowMessage("can't find grabber", "");
  EXPECT_EQ(OpenMessage()->windowTitle(), "Grabber-Demo");
  OpenMessage()->button(QMessageBox::Ok)->click();
  platform.WaitForMessages();
  EXPECT_FALSE(platform.MessageOpen());
}

}  // namespace
