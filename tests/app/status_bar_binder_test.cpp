#include "app/status_bar_binder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>

#include "core/frame_rate_meter.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "tests/display/picture_child.h"
#include "tests/support/main_window.h"

namespace {

// A live window whose last two frames were shown 40 ms apart.
class LiveChild : public PictureChild {
 public:
  LiveChild() : PictureChild(Qt::gray) {
    const FrameRateMeter::Clock::time_point now = FrameRateMeter::Clock::now();
    meter_.Record(now - std::chrono::milliseconds(40));
    meter_.Record(now);
  }
  const FrameRateMeter* FrameRate() const override { return &meter_; }

 private:
  FrameRateMeter meter_;
};

class StatusBarBinderTest : public testing::Test {
 protected:
  // As the program does, the main window is closed before it goes: the binder reads it
  // while its child windows close.
  ~StatusBarBinderTest() override { window_.close(); }

  QString Shown() {
    binder_->Refresh();
    return window_.statusBar()->findChild<QLabel*>("labActiveWindow")->text();
  }

  ProgramState state_;
  MenuRules rules_{state_, [] {}};
  frmMain window_{state_, rules_, NoCommands()};
  StatusBarBinder* binder_ = new StatusBarBinder(window_, state_);
};

TEST_F(StatusBarBinderTest, ALiveWindowSaysSoOnceTheLiveDisplayHasStoppedAndAgainAtARestart) {
  auto* live = new LiveChild;
  live->setWindowTitle("Grabber 1, channel 1");
  window_.ShowChild(live);
  window_.show();
  ASSERT_EQ(window_.ActiveChild(), live);

  EXPECT_TRUE(Shown().startsWith("Grabber 1, channel 1 | ")) << Shown().toStdString();
  EXPECT_TRUE(Shown().endsWith(" | last pass 40 ms")) << Shown().toStdString();
  state_.StopLive = -1;
  EXPECT_EQ(Shown(), "Grabber 1, channel 1 | live display stopped");
  state_.StopLive = 0;
  EXPECT_TRUE(Shown().endsWith(" | last pass 40 ms")) << Shown().toStdString();
}

}  // namespace
