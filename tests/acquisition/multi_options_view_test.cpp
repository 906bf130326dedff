/*
 * Tests the Qt dialog of the multi-grabber command through MultiOptionsCommand, which opens
 * frmMultiOptions over the model, runs probes under a busy cursor and a modal progress window, and
 * on OK opens live windows and hands a LiveSelection to the live loop. The fixture wires the
 * command to a fake window factory and to replaceable loop and image-options callbacks, so tests
 * can log them or take actions from inside them. Tests cover the widgets' names and captions, the
 * rescans started by clicks, reopening and re-entry, the three ways to cancel, and an OK with
 * nothing chosen. Closed dialogs go through deleteLater, so tests flush deferred deletions before
 * checking that a dialog is gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "acquisition/frm_multi_options.h"
#include "acquisition/multi_options_command.h"
#include "acquisition/multi_options_model.h"
#include "acquisition/probe_progress_dialog.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "tests/acquisition/live_start_fakes.h"
#include "tests/support/fake_platform.h"
#include "tests/support/main_window.h"
#include "tests/support/recording_driver.h"

namespace {

class MultiOptionsViewTest : public testing::Test {
 protected:
  // The live windows opened on OK take these settings as their picture size, as seen in the
  // 320x240 of the OK test.
  MultiOptionsViewTest() {
    state_.Settings.ImageWidth = 320;
    state_.Settings.ImageHeight = 240;
    state_.Settings.Field1.PixelFormat = kGrey8;
  }

  // Dialogs released with deleteLater are deleted here, so none is left over to be found by the
  // next test.
  ~MultiOptionsViewTest() override {
    // Dialogs let go with deleteLater go before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  template <typename W>
  W* Find(const char* name) {
    // Looks the widget up by object name in the dialog the command currently holds; returns null
    // when no dialog is open.
    frmMultiOptions* dialog = command_.Dialog();
    return dialog ? dialog->findChild<W*>(name) : nullptr;
  }

  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  ProgramState state_;
  MenuRules rules_{state_, [this] { owner_.ShowMenuFlags(); }};
  FakeLiveWindowFactory windows_{log_};
  frmMain owner_{state_, rules_, NoCommands()};
  // The default loop only logs and keeps the selection; tests may replace loop_, because the
  // command calls it through the lambda below at call time.
  std::function<void(const LiveSelection&)> loop_ = [this](const LiveSelection& selection) {
    log_.Add("RunLiveLoop()");
    handedToLoop_ = selection;
  };
  std::optional<LiveSelection> handedToLoop_;
  std::function<void()> showImageOptions_ = [this] { log_.Add("ShowImageOptionsModeless()"); };
  MultiOptionsCommand command_{&owner_,
                               state_,
                               driver_,
                               platform_,
                               windows_,
                               rules_,
                               [this](const LiveSelection& s) { loop_(s); },
                               [this] { showImageOptions_(); }};
};

struct ControlCase {
  QString Name;
  QString Caption;
};

TEST_F(MultiOptionsViewTest, TheDialogShowsItsPanelsWithTheirNamesAndCaptions) {
  driver_.DeviceCount = 1;
  command_.Open();
  frmMultiOptions* dialog = command_.Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Multi Options");
  EXPECT_EQ(dialog->parentWidget(), &owner_);
  EXPECT_FALSE(dialog->isModal());
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(dialog->isVisible());

  // Grabber g's channel label is named Label1(labelOf[g]): 0, 2, 1 and 3 for grabbers 1 to 4.
  // Index 0 of the array is unused.
  const int labelOf[] = {0, 0, 2, 1, 3};
  for (int g = 1; g <= 4; ++g) {
    const QString n = QString::number(g);
    const ControlCase buttons[] = {
        {"chkGrabber" + n, "Grabber " + n},  {"optGrabber" + n + "Window1", "1"},
        {"optGrabber" + n + "Window2", "2"}, {"opt" + n + "KR", "KR-210"},
        {"opt" + n + "KRM", "KR-210-M3"},
    };
    for (const ControlCase& c : buttons) {
      auto* button = dialog->findChild<QAbstractButton*>(c.Name);
      ASSERT_NE(button, nullptr) << c.Name.toStdString();
      EXPECT_EQ(button->text(), c.Caption) << c.Name.toStdString();
      // Every button must be reachable with Tab.
      EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0) << c.Name.toStdString();
    }
    for (const QString& list : {"comboGrabber" + n + "channel1", "comboGrabber" + n + "channel2"}) {
      auto* combo = dialog->findChild<QComboBox*>(list);
      ASSERT_NE(combo, nullptr) << list.toStdString();
      EXPECT_EQ(combo->count(), 9);
      EXPECT_FALSE(combo->isEditable());
      EXPECT_TRUE(combo->accessibleName().contains("channel")) << list.toStdString();
    }
    auto* label = dialog->findChild<QLabel*>(QString("Label1(%1)").arg(labelOf[g]));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "channel:");
    // The label must sit in the same container as its grabber's first channel list.
    EXPECT_TRUE(label->parentWidget()->isAncestorOf(
        dialog->findChild<QComboBox*>("comboGrabber" + n + "channel1")));
  }
  EXPECT_EQ(dialog->findChild<QLabel*>("Label2")->text(), "delay:");
  EXPECT_EQ(dialog->txtDelay->text(), "0");
  EXPECT_EQ(dialog->txtDelay->accessibleName(), "delay");
  EXPECT_EQ(dialog->cmdOK->text(), "&OK");
  EXPECT_TRUE(dialog->cmdOK->isDefault());
  EXPECT_EQ(dialog->cmdCancel->text(), "&Cancel");
}

TEST_F(MultiOptionsViewTest, TheWidgetsFollowTheOpeningScanAndABoardModelClickRescans) {
  driver_.DeviceCount = 2;
  // The first reading of 2 gives grabber 2 a signal on channel 3 only; grabber 1 has none.
  driver_.SetSignal(2, 3, 2, 0);
  command_.Open();
  EXPECT_TRUE(Find<QCheckBox>("chkGrabber2")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("chkGrabber2")->isEnabled());
  EXPECT_EQ(Find<QComboBox>("comboGrabber2channel1")->currentText(), "3");
  EXPECT_TRUE(Find<QRadioButton>("optGrabber2Window1")->isChecked());
  EXPECT_FALSE(Find<QComboBox>("comboGrabber2channel2")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("chkGrabber1")->isChecked());
  // Grabber 1 was scanned but found nothing, so its box is checked yet greyed.
  EXPECT_FALSE(Find<QCheckBox>("chkGrabber1")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("chkGrabber3")->isChecked());

  log_.Clear();
  Find<QRadioButton>("opt2KRM")->click();
  // Eight switches: channels 1-3 until the hit at 3, then 5-8, then 9.
  EXPECT_EQ(log_.Count("Set_Channel(2"), 8) << "groups 1-4 (left at 3), 5-8 and 9";
  EXPECT_TRUE(Find<QRadioButton>("opt2KRM")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("opt2KR")->isChecked());
}

TEST_F(MultiOptionsViewTest, TheBoardModelsOfAGrabberThatIsNotInstalledCannotBeClicked) {
  driver_.DeviceCount = 2;
  command_.Open();
  log_.Clear();
  for (const char* name : {"opt3KR", "opt3KRM", "opt4KR", "opt4KRM"}) {
    auto* option = Find<QRadioButton>(name);
    EXPECT_FALSE(option->isEnabled()) << name;
    // Clicking a disabled QAbstractButton does nothing, so no probe may follow.
    option->click();
  }
  EXPECT_TRUE(log_.Entries().empty()) << "no probe of a board that is not there";
  EXPECT_TRUE(Find<QRadioButton>("opt2KRM")->isEnabled());
}

TEST_F(MultiOptionsViewTest, ProbesRunUnderABusyCursorThatIsGoneForTheMessage) {
  std::vector<bool> busyAtSwitch;
  driver_.OnCall = [&](const std::string& call) {
    // Records, at each channel switch, whether the wait cursor is the application's override
    // cursor.
    if (call.rfind("Set_Channel", 0) == 0)
      busyAtSwitch.push_back(QGuiApplication::overrideCursor() != nullptr &&
                             QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
  };
  driver_.DeviceCount = 1;
  command_.Open();
  // One grabber means nine probes, each under the wait cursor; the cursor is restored once they
  // end.
  EXPECT_EQ(busyAtSwitch, std::vector<bool>(9, true));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  command_.Dialog()->cmdCancel->click();

  bool busyAtMessage = true;
  // With no grabber, the message must come after the busy cursor is gone.
  platform_.OnMessage = [&] { busyAtMessage = QGuiApplication::overrideCursor() != nullptr; };
  driver_.DeviceCount = 0;
  command_.Open();
  EXPECT_FALSE(busyAtMessage);
}

TEST_F(MultiOptionsViewTest, NoGrabberGivesTheMessageAndLeavesNoDialog) {
  driver_.DeviceCount = 0;
  command_.Open();
  EXPECT_EQ(log_.Entries(), (Calls{"Max_Device_Number()",
                                   "Message(can't find framegrabber! | Error Multi Options)"}));
  EXPECT_EQ(command_.Dialog(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // No frmMultiOptions child remains, even after deferred deletions run.
  EXPECT_EQ(owner_.findChild<frmMultiOptions*>(), nullptr);
}

TEST_F(MultiOptionsViewTest, OpeningAgainBringsTheOpenDialogForwardWithoutProbing) {
  driver_.DeviceCount = 1;
  command_.Open();
  frmMultiOptions* first = command_.Dialog();
  log_.Clear();
  command_.Open();
  // The second Open returns the same dialog and makes no driver call, so no rescan takes place.
  EXPECT_EQ(command_.Dialog(), first);
  EXPECT_TRUE(log_.Entries().empty());
  EXPECT_EQ(owner_.findChildren<frmMultiOptions*>().size(), 1);
}

TEST_F(MultiOptionsViewTest, OKTakesTheTypedDelayAndRunsTheLoopWithTheDialogClosed) {
  driver_.DeviceCount = 1;
  driver_.SetSignal(1, 2, 2, 0);
  command_.Open();
  const QPointer<frmMultiOptions> dialog = command_.Dialog();
  bool dialogHiddenButAliveInLoop = false;
  loop_ = [&](const LiveSelection& selection) {
    handedToLoop_ = selection;
    // At the moment the loop runs, the dialog must be hidden and dropped by the command, yet not
    // deleted.
    dialogHiddenButAliveInLoop = dialog && !dialog->isVisible() && command_.Dialog() == nullptr;
  };
  dialog->activateWindow();
  dialog->txtDelay->setFocus();
  // The delay field initially holds "0"; after typing, the loop must receive 40.
  QTest::keyClicks(dialog->txtDelay, "40");
  dialog->cmdOK->click();

  ASSERT_TRUE(handedToLoop_);
  EXPECT_EQ(handedToLoop_->LiveDelay, 40);
  EXPECT_EQ(handedToLoop_->ForGrabber(1).Channel1, 2);
  EXPECT_EQ(log_.Only({"OpenLiveWindow"}),
            (Calls{"OpenLiveWindow(Grabber 1, channel 2, 320x240)"}));
  EXPECT_TRUE(dialogHiddenButAliveInLoop);
  EXPECT_TRUE(rules_.Flags().FileSaveEnabled);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The dialog is deleted only after the loop has returned and deferred deletions run.
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(MultiOptionsViewTest, ALiveStartFromTheLoopsYieldOpensADialogOfItsOwn) {
  driver_.DeviceCount = 1;
  driver_.SetSignal(1, 1, 2, 0);
  command_.Open();
  const QPointer<frmMultiOptions> outer = command_.Dialog();
  int depth = 0;
  loop_ = [&](const LiveSelection&) {
    // The second entry returns at once, so the nesting stops at a depth of 2.
    if (++depth > 1) return;
    command_.Open();
    // Because the outer dialog was dropped before the loop ran, a new Open scans again and builds
    // a new dialog.
    frmMultiOptions* inner = command_.Dialog();
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, outer.data());
    inner->cmdOK->click();
  };
  outer->cmdOK->click();
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(log_.Count("Max_Device_Number"), 2);
}

// While the opening's probes run, the operator tries to get rid of the probe window and to
// open the dialog a second time; neither works, and the one dialog's OK starts live display.
TEST_F(MultiOptionsViewTest, TheProbeWindowStaysAndASecondOpeningDuringTheProbesDoesNothing) {
  driver_.DeviceCount = 2;
  driver_.SetSignal(1, 1, 2, 0);
  owner_.show();
  bool tried = false;
  bool closeButton = true;
  bool modal = false;
  bool stayed = false;
  driver_.OnCall = [&](const std::string& call) {
    // Only the first channel switch runs these checks; later calls pass through.
    if (tried || call.rfind("Set_Channel", 0) != 0) return;
    tried = true;
    ProbeProgressDialog* probe = command_.Progress().Window();
    ASSERT_NE(probe, nullptr);
    // The probe window is checked for a close button and for application modality while a probe
    // runs.
    closeButton = probe->windowFlags() & Qt::WindowCloseButtonHint;
    modal = probe->windowModality() == Qt::ApplicationModal;
    // Neither Escape nor close() may hide the probe window while probes run.
    QTest::keyClick(probe, Qt::Key_Escape);
    probe->close();
    stayed = probe->isVisible();
    // This Open during the probes must neither rescan nor create a second dialog.
    command_.Open();
  };
  command_.Open();
  ASSERT_TRUE(tried);
  EXPECT_FALSE(closeButton);
  EXPECT_TRUE(modal) << "no other window takes input while the probes run";
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(command_.Progress().Window()->isVisible());
  EXPECT_EQ(log_.Count("Max_Device_Number"), 1) << "one scan only";
  EXPECT_EQ(owner_.findChildren<frmMultiOptions*>().size(), 1);

  // The hook is removed so that it does not run during the live start.
  driver_.OnCall = nullptr;
  command_.Dialog()->cmdOK->click();
  EXPECT_EQ(log_.Count("RunLiveLoop"), 1);
}

TEST_F(MultiOptionsViewTest, TheProbeWindowShowsTheWholeOfItsLongestText) {
  driver_.DeviceCount = 4;
  std::vector<std::pair<QSize, QSize>> sizes;
  driver_.OnCall = [&](const std::string& call) {
    if (call.rfind("Set_Channel", 0) != 0) return;
    // Processing events lets the probe window apply its new text before its size is compared with
    // its size hint.
    QCoreApplication::processEvents();
    const ProbeProgressDialog* probe = command_.Progress().Window();
    sizes.emplace_back(probe->size(), probe->sizeHint());
  };
  command_.Open();
  ASSERT_FALSE(sizes.empty());
  for (const auto& [size, wanted] : sizes) {
    EXPECT_GE(size.width(), wanted.width());
    EXPECT_GE(size.height(), wanted.height());
  }
}

struct LeaveCase {
  const char* Name;
  // The action that leaves the dialog, given as one of three ways.
  std::function<void(frmMultiOptions&)> Leave;
  friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.Name; }
};

class CancelTest : public MultiOptionsViewTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(CancelTest, GoesBackToTheImageOptionsWithoutTouchingAGrabber) {
  driver_.DeviceCount = 1;
  command_.Open();
  const QPointer<frmMultiOptions> dialog = command_.Dialog();
  log_.Clear();
  GetParam().Leave(*dialog);
  // Leaving the dialog makes no driver call; it only reopens the image options.
  EXPECT_EQ(log_.Entries(), (Calls{"ShowImageOptionsModeless()"}));
  EXPECT_EQ(command_.Dialog(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelTest,
    testing::Values(LeaveCase{"CancelButton", [](frmMultiOptions& d) { d.cmdCancel->click(); }},
                    LeaveCase{"Escape",
                              [](frmMultiOptions& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                    LeaveCase{"WindowClose", [](frmMultiOptions& d) { d.close(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MultiOptionsViewTest, CancelWithoutImageOptionsLeavesJustTheMainWindow) {
  driver_.DeviceCount = 1;
  command_.Open();
  command_.Dialog()->cmdCancel->click();
  EXPECT_EQ(command_.Dialog(), nullptr);
  // Cancel never reaches the live loop.
  EXPECT_EQ(log_.Count("RunLiveLoop"), 0);
}

struct NothingChosenCase {
  const char* Name;
  bool WithSignals;
  friend void PrintTo(const NothingChosenCase& c, std::ostream* os) { *os << c.Name; }
};

class NothingChosenTest : public MultiOptionsViewTest,
                          public testing::WithParamInterface<NothingChosenCase> {};

// Either the operator unticks every grabber, or no input has a signal and every panel is
// greyed. OK then starts nothing, and Exit ends the program as in any other state.
TEST_P(NothingChosenTest, OKSaysSoAndKeepsTheDialogOpenThenExitEndsWithStatusZero) {
  driver_.DeviceCount = 2;
  if (GetParam().WithSignals) {
    driver_.SetSignal(1, 1, 2, 0);
    driver_.SetSignal(2, 4, 2, 0);
  }
  owner_.show();
  command_.Open();
  const QPointer<frmMultiOptions> dialog = command_.Dialog();
  for (const char* name : {"chkGrabber1", "chkGrabber2"}) {
    auto* box = Find<QCheckBox>(name);
    // With signals, the boxes are enabled and get unticked; without signals, both boxes are greyed
    // by the scan, so there is nothing to click.
    ASSERT_EQ(box->isEnabled(), GetParam().WithSignals) << name;
    if (box->isEnabled()) box->click();
  }
  log_.Clear();

  dialog->cmdOK->click();
  // OK shows only the message: no live window opens and the loop does not run.
  EXPECT_EQ(log_.Entries(), (Calls{"Message(no grabber chosen! | Error Multi Options)"}));
  EXPECT_EQ(command_.Dialog(), dialog.data());
  EXPECT_TRUE(dialog->isVisible());
  // Close stays disabled because no live window was opened.
  EXPECT_FALSE(MenuItem(owner_, "mnuFileClose")->isEnabled());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(dialog.isNull()) << "the open dialog is kept";

  // Exit is triggered from inside exec(), while the dialog is still open, and must end the event
  // loop with status 0.
  QTimer::singleShot(0, &owner_, [this] { MenuItem(owner_, "mnuFileExit")->trigger(); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(owner_.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Roads, NothingChosenTest,
                         testing::Values(NothingChosenCase{"EveryGrabberUnticked", true},
                                         NothingChosenCase{"NoSignalAnywhere", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
