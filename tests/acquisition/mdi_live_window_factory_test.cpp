/*
 * Tests that the factory puts each live picture into a fixed-size child of the main window's MDI
 * area, and that closing children, the main window or the program keeps the window count, the menu
 * flags and a running live loop consistent. Each test opens windows through the factory and
 * reaches the frmLive and its QMdiSubWindow frame through the returned port. Tests that close
 * windows flush deferred deletions before checking, so that both the closed-but-alive state and
 * the deleted state are covered. The loop tests drive RunLiveLoop with a recording driver and a
 * fake platform whose event pump hook closes windows or triggers Exit at a chosen pass.
 */
#include "acquisition/mdi_live_window_factory.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <vector>

#include "acquisition/frm_live.h"
#include "acquisition/live_loop.h"
#include "acquisition/live_window_handle.h"
#include "core/menu_rules.h"
#include "tests/support/fake_platform.h"
#include "tests/support/main_window.h"
#include "tests/support/recording_driver.h"

namespace {

class MdiLiveWindowFactoryTest : public testing::Test {
 protected:
  std::shared_ptr<LiveWindowPort> Open(const std::string& caption, int width, int height,
                                       LiveSource source = {1, 1}) {
    // Forwards to the factory; when no source is given, grabber 1, channel 1 is used.
    return factory_.OpenLiveWindow(source, caption, width, height);
  }
  static frmLive* WindowOf(const std::shared_ptr<LiveWindowPort>& port) {
    // Relies on the factory's ports being LiveWindowHandle objects; Window() yields the frmLive
    // behind the port.
    return static_cast<LiveWindowHandle&>(*port).Window();
  }
  static QMdiSubWindow* FrameOf(const std::shared_ptr<LiveWindowPort>& port) {
    // The MDI area wraps each frmLive in a QMdiSubWindow, so the frame is the window's parent
    // widget.
    return qobject_cast<QMdiSubWindow*>(WindowOf(port)->parentWidget());
  }
  // Lets Qt delete the windows that closed.
  static void DeleteClosedWindows() {
    // Closed windows are released with deleteLater; sending the posted DeferredDelete events
    // deletes them now, without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The driver and the platform share one log, so tests can check the order of their calls across
  // both.
  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  ProgramState state_;
  MenuRules rules_{state_, [this] { main_.ShowMenuFlags(); }};
  frmMain main_{state_, rules_, NoCommands()};
  MdiLiveWindowFactory factory_{main_, rules_};
};

TEST_F(MdiLiveWindowFactoryTest, OpensAFixedChildWhoseClientAreaIsThePictureSize) {
  main_.show();
  const auto port = Open("Grabber 3, channel 2", 101, 75, {3, 2});
  frmLive* window = WindowOf(port);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Source().Grabber, 3);
  EXPECT_EQ(window->Source().Channel, 2);
  QMdiSubWindow* frame = FrameOf(port);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->mdiArea(), main_.MdiArea());
  EXPECT_EQ(window->windowTitle(), "Grabber 3, channel 2");
  // The client area must be exactly the requested 101 by 75, so the frame grows around the picture
  // instead of squeezing it.
  EXPECT_EQ(window->size(), QSize(101, 75));
  EXPECT_EQ(window->geometry().size(), QSize(101, 75));
  EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "a fixed border";
  EXPECT_TRUE(frame->isVisible());
  // Processing events lets the MDI area lay out and show the child; the size is checked again
  // afterwards so that layout cannot shrink it.
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(101, 75)) << "still, once laid out on the screen";
  const Qt::WindowFlags flags = frame->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(frame->windowIcon().isNull());
  // Opening a window goes through the menu rules: the count rises to 1 and Snapshot becomes
  // available.
  EXPECT_EQ(state_.OpenWindowCount, 1);
  EXPECT_TRUE(MenuItem(main_, "mnuImageSnapshot")->isEnabled());
}

TEST_F(MdiLiveWindowFactoryTest, TheActiveChildIsAPictureWindow) {
  Open("Grabber 1, channel 1", 64, 48);
  // The window opened last becomes the active child, and main_ must see it as a PictureWindow.
  const auto second = Open("Grabber 1, channel 2", 64, 48);
  auto* picture = dynamic_cast<PictureWindow*>(main_.ActiveChild());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture, WindowOf(second));
}

TEST_F(MdiLiveWindowFactoryTest, ClosingTheFrameRunsTheClosingRulesOnceAndReleasesTheWindow) {
  const auto first = Open("Grabber 2, channel 1", 64, 48);
  const auto second = Open("Grabber 2, channel 4", 64, 48);
  // Closing a window while live display runs must also stop the loop, which is checked through
  // StopLive below.
  rules_.LiveStarted();
  FrameOf(first)->close();
  // IsOpen is false as soon as the frame closes, before deletion, so the loop stops drawing into a
  // window that is about to go.
  EXPECT_FALSE(first->IsOpen()) << "closed, though not yet deleted";
  DeleteClosedWindows();
  EXPECT_FALSE(first->IsOpen());
  // KeepFrame on a port whose window has been deleted must return 0 rather than touch freed
  // memory.
  EXPECT_EQ(first->KeepFrame(state_.DisplayBitmap, nullptr, 64, 48), 0)
      << "a window that is gone paints nothing";
  // The count goes from 2 to 1; Snapshot is off because live stopped, while Close stays on because
  // one window remains.
  EXPECT_EQ(state_.OpenWindowCount, 1);
  EXPECT_EQ(state_.StopLive, -1);
  EXPECT_FALSE(MenuItem(main_, "mnuImageSnapshot")->isEnabled());
  EXPECT_TRUE(MenuItem(main_, "mnuFileClose")->isEnabled());
  EXPECT_TRUE(second->IsOpen());
}

TEST_F(MdiLiveWindowFactoryTest, ClosingTheMainWindowClosesEveryLiveWindowOnce) {
  Open("Grabber 4, channel 1", 64, 48);
  Open("Grabber 3, channel 1", 64, 48);
  rules_.LiveStarted();
  // Closing the main window closes both children; each must be counted once, so the count ends at
  // 0 and not below it.
  main_.close();
  DeleteClosedWindows();
  EXPECT_EQ(state_.OpenWindowCount, 0);
  EXPECT_FALSE(MenuItem(main_, "mnuFileClose")->isEnabled());
  EXPECT_FALSE(MenuItem(main_, "mnuFileSave")->isEnabled());
  EXPECT_FALSE(MenuItem(main_, "mnuFileSaveas")->isEnabled());
}

TEST_F(MdiLiveWindowFactoryTest, ClosingAWindowEndsARunningLoopAndTheOthersKeepTheirLastFrame) {
  state_.Settings.ImageWidth = 6;
  state_.Settings.ImageHeight = 4;
  state_.Settings.BitsPerPixel = 8;
  // The driver is made to report the same value the settings expect, so the loop accepts each
  // frame on every pass.
  state_.Settings.ReadyStatus1 = 13;
  driver_.DataPresentDefault = 13;
  std::vector<uint8_t> buffer(8 * 4, 0);
  LiveSelection selection;
  // Grabber 2 serves two channels, each shown in its own live window; the last two entries are
  // left empty.
  selection.ForGrabber(2) = {2,
                             buffer.data(),
                             1,
                             2,
                             Open("Grabber 2, channel 1", 6, 4),
                             Open("Grabber 2, channel 2", 6, 4),
                             nullptr,
                             nullptr};
  rules_.LiveStarted();
  int passes = 0;
  platform_.OnPumpEvents = [&] {
    // Each pass fills the buffer with a new grey level: 50, 100, then 150. On the third pass,
    // window 2's frame is closed from inside the pump.
    buffer.assign(buffer.size(), static_cast<uint8_t>(++passes * 50));
    if (passes == 3) FrameOf(selection.ForGrabber(2).LiveWindow2)->close();
    QCoreApplication::processEvents();
  };
  RunLiveLoop(selection, state_, driver_, platform_);
  DeleteClosedWindows();

  EXPECT_EQ(passes, 3);
  // Two Set_Channel calls per pass over three passes give 6; a fourth pass would add more.
  EXPECT_EQ(log_.Count("Set_Channel"), 6) << "no grabber is served after the close";
  frmLive* remaining = WindowOf(selection.ForGrabber(2).LiveWindow1);
  ASSERT_NE(remaining, nullptr);
  // Pass 2 drew the grey level 100; the 150 written in pass 3's pump was never drawn, because the
  // close ended the loop first.
  EXPECT_EQ(remaining->PersistentImage().Image.pixel(5, 3), qRgb(100, 100, 100))
      << "the frame of the last pass";
  // The surviving window keeps its last frame as a persistent image, so it still shows that frame
  // after the loop ends.
  EXPECT_TRUE(remaining->PersistentDrawing());
  EXPECT_EQ(state_.OpenWindowCount, 1);
  EXPECT_FALSE(MenuItem(main_, "mnuImageSnapshot")->isEnabled());
  EXPECT_TRUE(MenuItem(main_, "mnuFileSave")->isEnabled());
}

// One Exit scenario; Name labels the test instance, and LiveWindow says whether grabber 1 gets a
// live window.
struct ExitCase {
  const char* Name;
  bool LiveWindow;
  friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.Name; }
};

class ExitTest : public MdiLiveWindowFactoryTest, public testing::WithParamInterface<ExitCase> {};

// Exit is handled in the loop's yield. The loop ends at its test right after it, even
// with no live window whose closing would stop it; the command that ran the loop returns
// to the event loop, which ends with status 0.
TEST_P(ExitTest, ExitStopsARunningLoopAndTheEventLoopEndsWithStatusZero) {
  state_.Settings.ImageWidth = 6;
  state_.Settings.ImageHeight = 4;
  state_.Settings.BitsPerPixel = 8;
  std::vector<uint8_t> buffer(8 * 4, 0);
  LiveSelection selection;
  if (GetParam().LiveWindow)
    selection.ForGrabber(1) = {
        1, buffer.data(), 3, 0, Open("Grabber 1, channel 3", 6, 4), nullptr, nullptr, nullptr};
  main_.show();
  int passes = 0;
  platform_.OnPumpEvents = [&] {
    // Exit is triggered from the second pass's yield; the events are then processed so that Exit
    // runs before the loop checks whether to go on.
    if (++passes == 2) MenuItem(main_, "mnuFileExit")->trigger();
    QCoreApplication::processEvents();
    // StopLive is set to -1 so that a loop that ignores Exit ends at pass 50 instead of hanging
    // the test.
    if (passes == 50) state_.StopLive = -1;  // a loop that spins on fails the test, not hangs it
  };
  bool loopEnded = false;
  // The loop is started from a zero-delay timer, so it runs inside QApplication::exec() the way a
  // menu command would.
  QTimer::singleShot(0, &main_, [&] {
    RunLiveLoop(selection, state_, driver_, platform_);
    loopEnded = true;
  });
  // exec() returns only after Exit has stopped the loop and the command has returned; the status
  // must be 0 in both cases.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(passes, 2);
  EXPECT_FALSE(main_.isVisible());
}

// The lambda gives each instance its case name as its test-name suffix.
INSTANTIATE_TEST_SUITE_P(Displays, ExitTest,
                         testing::Values(ExitCase{"WithoutLiveWindows", false},
                                         ExitCase{"WithALiveWindow", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
