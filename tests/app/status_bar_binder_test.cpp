/*
 * Checks that the status bar binder, on each Refresh, writes the active child window's caption and
 * live figures, or a stopped notice, into the "labActiveWindow" label, and a count of live windows
 * showing motion into "labMotion". The fixture builds one program state, its menu rules, the main
 * window and a binder over the window and state. Tests change the state or the active window and
 * then read a label back through an explicit Refresh. The second test runs one live loop inside
 * the fake platform's event pump of another, so it can read an earlier display's window while a
 * later one runs.
 */
#include "app/status_bar_binder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <vector>

#include "acquisition/frm_live.h"
#include "acquisition/live_loop.h"
#include "acquisition/live_window_handle.h"
#include "acquisition/mdi_live_window_factory.h"
#include "core/frame_rate_meter.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "tests/display/picture_child.h"
#include "tests/support/fake_platform.h"
#include "tests/support/main_window.h"
#include "tests/support/recording_driver.h"

namespace {

// A live window whose last two frames were shown 40 ms apart.
class LiveChild : public PictureChild {
 public:
  // Two frames recorded 40 ms apart make the meter's last pass 40 ms, the "last pass 40 ms" the
  // tests expect. The tests check only the caption and this ending, so the rate between them is
  // never compared.
  LiveChild() : PictureChild(Qt::gray) {
    const FrameRateMeter::Clock::time_point now = FrameRateMeter::Clock::now();
    meter_.Record(now - std::chrono::milliseconds(40));
    meter_.Record(now);
  }
  // Hands the binder this window's own meter, so the figures come from the two recorded frames.
  const FrameRateMeter* FrameRate() const override { return &meter_; }

 private:
  FrameRateMeter meter_;
};

class StatusBarBinderTest : public testing::Test {
 protected:
  // As the program does, the main window is closed before it goes: the binder reads it
  // while its child windows close.
  ~StatusBarBinderTest() override { window_.close(); }

  // Refreshes before reading, so each read reflects the state or activation set just before it.
  QString Shown() {
    binder_->Refresh();
    return window_.statusBar()->findChild<QLabel*>("labActiveWindow")->text();
  }

  ProgramState state_;
  MenuRules rules_{state_, [] {}};
  frmMain window_{state_, rules_, NoCommands()};
  // Declared after window_ and state_, and members are built in declaration order, so both exist
  // when the binder is constructed.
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
  // With StopLive at -1 the whole figure part becomes "live display stopped". Setting it back to 0
  // brings back the 40 ms pass, because the meter still holds it.
  state_.StopLive = -1;
  EXPECT_EQ(Shown(), "Grabber 1, channel 1 | live display stopped");
  state_.StopLive = 0;
  EXPECT_TRUE(Shown().endsWith(" | last pass 40 ms")) << Shown().toStdString();
}

// A live start while a live display runs: the windows of the earlier one no longer get
// frames, and read as stopped, as every window does once its live display has ended,
// rather than showing a rate that runs down to 0.0 while the later one runs.
TEST_F(StatusBarBinderTest, AWindowOfAnEarlierLiveDisplayReadsAsStoppedWhileALaterOneRuns) {
  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  MdiLiveWindowFactory windows{window_, rules_};
  state_.Settings.ImageWidth = 6;
  state_.Settings.ImageHeight = 4;
  state_.Settings.BitsPerPixel = 8;
  // The ready status in the settings and the driver's default data-present value are both 13, so
  // the driver reports the value the settings name as ready.
  state_.Settings.ReadyStatus1 = 13;
  driver.DataPresentDefault = 13;
  std::vector<uint8_t> buffer(8 * 4, 77);
  window_.show();
  // Each call opens a new 6 x 4 live window through the factory under the given caption and places
  // it as grabber 1's first live window.
  const auto open = [&](const char* caption) {
    LiveSelection selection;
    selection.ForGrabber(1) = {
        1,       buffer.data(), 1,      0, windows.OpenLiveWindow({1, 1}, caption, 6, 4),
        nullptr, nullptr,       nullptr};
    return selection;
  };
  // The handle's Window() is the child widget, and its parent is the QMdiSubWindow that must be
  // activated before the text is read.
  const auto activate = [this](const LiveSelection& selection) {
    QWidget* live = static_cast<LiveWindowHandle&>(*selection.ForGrabber(1).LiveWindow1).Window();
    window_.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(live->parentWidget()));
    return Shown();
  };

  const LiveSelection earlier = open("Grabber 1, channel 1");
  const LiveSelection later = open("Grabber 1, channel 1 (2)");
  int earlierPasses = 0;
  int laterPasses = 0;
  QString earlierWhileLaterRuns;
  QString laterWhileItRuns;
  // Trace: the earlier loop's 3rd pump checks that its window shows a rate, sets laterPasses to 1
  // and starts the later loop inside this pump. The later loop's pumps then raise laterPasses to
  // 2, 3 and 4. At 4 both windows are read and StopLive is set to -1, after which both loops
  // return.
  platform.OnPumpEvents = [&] {
    QCoreApplication::processEvents();
    if (laterPasses > 0) {
      if (++laterPasses == 4) {
        earlierWhileLaterRuns = activate(earlier);
        laterWhileItRuns = activate(later);
        state_.StopLive = -1;
      }
      return;
    }
    if (++earlierPasses == 3) {
      EXPECT_TRUE(activate(earlier).contains(" frames/s")) << activate(earlier).toStdString();
      laterPasses = 1;
      RunLiveLoop(later, state_, driver, platform);
    }
  };
  RunLiveLoop(earlier, state_, driver, platform);

  EXPECT_EQ(earlierWhileLaterRuns.toStdString(), "Grabber 1, channel 1 | live display stopped");
  EXPECT_TRUE(laterWhileItRuns.startsWith("Grabber 1, channel 1 (2) | "))
      << laterWhileItRuns.toStdString();
  EXPECT_TRUE(laterWhileItRuns.contains(" frames/s")) << laterWhileItRuns.toStdString();
  // Once both loops have ended, each window reads as stopped, whichever ended first.
  EXPECT_EQ(activate(earlier).toStdString(), "Grabber 1, channel 1 | live display stopped");
  EXPECT_EQ(activate(later).toStdString(), "Grabber 1, channel 1 (2) | live display stopped");
}

// Every live window that shows motion counts, whichever is active; none leaves the place
// empty.
TEST_F(StatusBarBinderTest, CountsTheLiveWindowsShowingMotion) {
  // Three windows on channels 1 to 3. No motion gives an empty label, two windows noting motion
  // give "motion in 2", and closing one of them drops the count to 1, so a closed window no longer
  // counts.
  MdiLiveWindowFactory windows{window_, rules_};
  std::vector<std::shared_ptr<LiveWindowPort>> open;
  for (int16_t channel = 1; channel <= 3; ++channel)
    open.push_back(windows.OpenLiveWindow({1, channel},
                                          "Grabber 1, channel " + std::to_string(channel), 6, 4));
  window_.show();
  const auto motion = [this] {
    binder_->Refresh();
    return window_.statusBar()->findChild<QLabel*>("labMotion")->text();
  };
  EXPECT_EQ(motion(), "");
  const auto now = std::chrono::steady_clock::now();
  open[0]->NoteMotion(true, now);
  open[2]->NoteMotion(true, now);
  open[1]->NoteMotion(false, now);
  EXPECT_EQ(motion(), "motion in 2");
  static_cast<LiveWindowHandle&>(*open[2]).Window()->close();
  EXPECT_EQ(motion(), "motion in 1");
}

}  // namespace
