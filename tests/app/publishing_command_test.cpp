#include "app/publishing_command.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/frm_live.h"
#include "acquisition/live_window_handle.h"
#include "acquisition/mdi_live_window_factory.h"
#include "app/frm_main.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "tests/support/fake_publishing.h"
#include "tests/support/main_window.h"

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 6;

class PublishingCommandTest : public testing::Test {
 protected:
  PublishingCommandTest() {
    state_.DisplayBitmap.bmiHeader.biWidth = kWidth;
    state_.DisplayBitmap.bmiHeader.biHeight = kHeight;
    state_.DisplayBitmap.bmiHeader.biBitCount = 24;
    command_->Options() = {"rtmp://server/live/g{grabber}c{channel}", 1500, 2};
  }

  // A live start as live start and the live loop make it: its windows, then the command
  // told, then the loop's first wait, in which the windows learn their live display.
  std::vector<std::shared_ptr<LiveWindowPort>> StartLive(std::vector<LiveSource> sources) {
    std::vector<std::shared_ptr<LiveWindowPort>> windows;
    for (const LiveSource& source : sources)
      windows.push_back(windows_.OpenLiveWindow(source,
                                                "Grabber " + std::to_string(source.Grabber) +
                                                    ", channel " + std::to_string(source.Channel),
                                                kWidth, kHeight));
    command_->LiveStarted();
    ++state_.LiveLoopStarts;
    for (const auto& window : windows) window->ServedBy(state_.LiveLoopStarts);
    QApplication::processEvents();
    return windows;
  }

  QAction& Action() { return *MenuItem(main_, "mnuFilePublishing"); }
  // The status bar is read a few times a second.
  void WaitForLabel(const QString& text) {
    for (int wait = 0; wait < 100 && Label().text() != text; ++wait) QTest::qWait(20);
    EXPECT_EQ(Label().text(), text);
  }
  QLabel& Label() { return *main_.findChild<QLabel*>("labPublishing"); }
  std::vector<std::string> Addresses() const {
    std::vector<std::string> addresses;
    for (const auto& stream : port_.Streams) addresses.push_back(stream.Asked.Address);
    return addresses;
  }
  static frmLive* Window(const std::shared_ptr<LiveWindowPort>& port) {
    return static_cast<LiveWindowHandle*>(port.get())->Window();
  }

  frmMain::Commands Wired() {
    frmMain::Commands commands = NoCommands();
    commands.Publishing = [this] { command_->Toggle(); };
    return commands;
  }

  // Outlive the main window, whose child the command is.
  FakePublishingPort port_;
  FakePasswordKeeper passwords_;
  ProgramState state_;
  MenuRules rules_{state_, [] {}};
  frmMain main_{state_, rules_, Wired()};
  MdiLiveWindowFactory windows_{main_, rules_};
  PublishingCommand* command_ =
      new PublishingCommand(main_, state_, main_.PublishingAction(), port_, passwords_);
};

TEST_F(PublishingCommandTest, EnabledWhileALiveDisplayRunsAndStoppedWhenTheLastEnds) {
  EXPECT_FALSE(Action().isEnabled());
  EXPECT_EQ(Action().text(), "Start &Publishing");
  StartLive({{1, 1}, {2, 1}});
  EXPECT_TRUE(Action().isEnabled());

  Action().trigger();
  ASSERT_TRUE(port_.Publishing());
  EXPECT_EQ(port_.Options, (PublishingOptions{"rtmp://server/live/g{grabber}c{channel}", 1500, 2}));
  EXPECT_EQ(Addresses(),
            (std::vector<std::string>{"rtmp://server/live/g1c1", "rtmp://server/live/g2c1"}));
  EXPECT_EQ(port_.Streams[1].Asked.Caption, "Grabber 2, channel 1");
  EXPECT_EQ(port_.Streams[1].Asked.Picture.Width, kWidth);
  EXPECT_FALSE(port_.Streams[1].Asked.Picture.Grey);
  EXPECT_EQ(Action().text(), "Stop &Publishing");

  command_->LiveEnded();
  EXPECT_FALSE(port_.Publishing());
  EXPECT_EQ(port_.Stops, 1);
  EXPECT_FALSE(Action().isEnabled());
  EXPECT_EQ(Action().text(), "Start &Publishing");
  EXPECT_FALSE(Label().isVisible());
}

TEST_F(PublishingCommandTest, APublishedWindowHandsItsFramesToItsStreamUntilStopped) {
  const auto windows = StartLive({{1, 1}});
  EXPECT_FALSE(windows[0]->Recording()) << "no frames handed over before publishing";
  command_->Toggle();
  ASSERT_EQ(port_.Streams.size(), 1u);
  const std::shared_ptr<FakePublishingPort::Sink> sink = port_.Streams[0].Publisher;
  EXPECT_TRUE(windows[0]->Recording());
  const std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight * 3);
  windows[0]->RecordFrame(frame.data(), std::chrono::steady_clock::now());
  EXPECT_EQ(sink->Offered, 1);

  command_->Toggle();
  EXPECT_FALSE(port_.Publishing());
  EXPECT_FALSE(windows[0]->Recording());
  windows[0]->RecordFrame(frame.data(), std::chrono::steady_clock::now());
  EXPECT_EQ(sink->Offered, 1);
}

TEST_F(PublishingCommandTest, ClosingAWindowEndsItsStreamAlone) {
  const auto windows = StartLive({{1, 1}, {1, 2}});
  command_->Toggle();
  ASSERT_EQ(port_.Streams.size(), 2u);
  Window(windows[0])->close();
  ASSERT_EQ(port_.Streams.size(), 1u);
  EXPECT_EQ(port_.Streams[0].Asked.Address, "rtmp://server/live/g1c2");
  EXPECT_TRUE(port_.Publishing());
}

// A later live start supersedes the running one: its windows are published as they
// open, the earlier windows, which get no more frames, end their streams.
TEST_F(PublishingCommandTest, WindowsOfALaterLiveStartArePublishedInPlaceOfTheEarlierOnes) {
  const auto first = StartLive({{1, 1}});
  command_->Toggle();
  const auto second = StartLive({{2, 1}, {2, 2}});
  EXPECT_EQ(Addresses(),
            (std::vector<std::string>{"rtmp://server/live/g2c1", "rtmp://server/live/g2c2"}));
  EXPECT_FALSE(Window(first[0])->Publishing());
  EXPECT_TRUE(Window(second[1])->Publishing());

  // The later display ends, then the earlier one it interrupted.
  command_->LiveEnded();
  EXPECT_TRUE(port_.Streams.empty());
  EXPECT_TRUE(Action().isEnabled());
  command_->LiveEnded();
  EXPECT_FALSE(port_.Publishing());
}

// Exit closes the main window, which then closes the live windows one by one.
TEST_F(PublishingCommandTest, ExitEndsEveryStreamInOneStop) {
  main_.show();
  StartLive({{1, 1}, {2, 1}, {3, 1}});
  command_->Toggle();
  main_.close();
  EXPECT_FALSE(port_.Publishing());
  EXPECT_EQ(port_.Stops, 1);
  EXPECT_EQ(port_.Removes, 0) << "streams ended one by one";
}

TEST_F(PublishingCommandTest, StatusBarCountsConnectedStreamsAndNeverShowsThePassword) {
  passwords_.Password = "hunter2";
  StartLive({{1, 1}, {2, 1}});
  command_->Options().AddressTemplate = "rtsp://cam@server/g{grabber}c{channel}";
  command_->Toggle();
  EXPECT_EQ(port_.Password, "hunter2");
  EXPECT_EQ(port_.Streams[0].Asked.Address, "rtsp://cam:hunter2@server/g1c1");
  EXPECT_EQ(port_.Streams[0].Asked.ShownAddress, "rtsp://cam:***@server/g1c1");
  EXPECT_TRUE(Label().isVisibleTo(&main_));
  EXPECT_EQ(Label().text(), "LIVE 2/2");

  port_.Connected = false;
  port_.Waiting = "not authorised as cam:hunter2";
  WaitForLabel("LIVE 0/2");
  EXPECT_EQ(
      Label().toolTip().toStdString(),
      "Grabber 1, channel 1 to rtsp://cam:***@server/g1c1: waiting, not authorised as cam:***\n"
      "Grabber 2, channel 1 to rtsp://cam:***@server/g2c1: waiting, not authorised as cam:***");
  EXPECT_TRUE(main_.findChildren<QMessageBox*>().isEmpty()) << "a network failure in a box";
}

// The keyring is asked once, when publishing first needs the password, and publishing
// starts when it answers; it never holds up the event loop.
TEST_F(PublishingCommandTest, ThePasswordIsReadOnceWhenFirstNeeded) {
  passwords_.Password = "k3y";
  passwords_.AnswerAtOnce = false;
  StartLive({{1, 1}});
  EXPECT_EQ(passwords_.Reads, 0);
  command_->Toggle();
  EXPECT_FALSE(port_.Publishing());
  passwords_.AnswerNow();
  EXPECT_TRUE(port_.Publishing());
  EXPECT_EQ(port_.Password, "k3y");
  command_->Toggle();
  command_->Toggle();
  EXPECT_EQ(passwords_.Reads, 1);
  EXPECT_EQ(port_.Starts, 2);
}

// --publish: its template for this run, the remembered options untouched.
TEST_F(PublishingCommandTest, TheTemplateForThisRunIsUsedAndNotRemembered) {
  command_->UseForThisRun("srt://127.0.0.1:9000?streamid=g{grabber}c{channel}");
  StartLive({{1, 1}});
  command_->Toggle();
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"srt://127.0.0.1:9000?streamid=g1c1"}));
  EXPECT_EQ(command_->Options().AddressTemplate, "rtmp://server/live/g{grabber}c{channel}");
}

}  // namespace
