/*
 * Drives frmMain through its menu actions, using a fixture that builds the whole graph. A
 * RecordingDriver and a FakePlatform share one CallLog, and MenuRules sits over ProgramState.
 * ColorBarsCommand is real, while every other command is a lambda that records its name in ran_.
 * MenuRules calls back into window_.ShowMenuFlags, so each rule change redraws the enabled flags,
 * and the tests read them back from QActions found by object name.
 */
#include "app/frm_main.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>

#include "adjust/color_bars_command.h"
#include "app/frm_about_grabber.h"
#include "core/menu_rules.h"
#include "tests/support/fake_platform.h"
#include "tests/support/main_window.h"
#include "tests/support/recording_driver.h"

namespace {

class FrmMainTest : public testing::Test {
 protected:
  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  ProgramState state_;
  // The callback captures this and reaches window_, which is declared later and so built after
  // rules_. It may only run once the fixture is fully built.
  MenuRules rules_{state_, [this] { window_.ShowMenuFlags(); }};
  // The one command that is not stubbed, so the color-bar menu item reaches the driver and its
  // calls appear in log_.
  ColorBarsCommand colorBars_{rules_, driver_, platform_};
  Calls ran_;
  // Designated initializers must follow the declaration order of frmMain::Commands' members, or
  // the fixture will not compile.
  frmMain window_{
      state_, rules_,
      frmMain::Commands{.LiveImages = [this] { ran_.push_back("LiveImages"); },
                        .ImageControl = [this] { ran_.push_back("ImageControl"); },
                        .Snapshot = [this] { ran_.push_back("Snapshot"); },
                        .Save = [this] { ran_.push_back("Save"); },
                        .SaveAs = [this] { ran_.push_back("SaveAs"); },
                        .BasicSettings = [this] { ran_.push_back("BasicSettings"); },
                        .ColorBars = [this] { colorBars_.Toggle(); },
                        .Recording = [this] { ran_.push_back("Recording"); },
                        .RecordingOptions = [this] { ran_.push_back("RecordingOptions"); },
                        .Publishing = [this] { ran_.push_back("Publishing"); },
                        .PublishingOptions = [this] { ran_.push_back("PublishingOptions"); }}};
};

struct MenuItemCase {
  const char* Name;
  const char* Caption;
  const char* Shortcut;
  // Shortcut is compared with QKeySequence::toString, so an empty string means the item has no
  // shortcut.
  bool EnabledAtStart;
};

TEST_F(FrmMainTest, MenuItemsHaveTheirCaptionsShortcutsAndStartStates) {
  const MenuItemCase items[] = {
      {"mnuFileClose", "&Close", "Del", false},
      {"mnuFileSave", "&Save", "Ctrl+V", false},
      {"mnuFileSaveas", "Save &as...", "", false},
      {"mnuFileRecording", "Start &Recording", "Ctrl+R", false},
      {"mnuFilePublishing", "Start &Publishing", "Ctrl+P", false},
      {"mnuFileExit", "&Exit", "Ctrl+X", true},
      {"mnuLiveImages", "&Live Images...", "Ctrl+L", true},
      {"mnuImageControl", "&Image Control...", "", true},
      {"mnuImageSnapshot", "Sna&pshot", "Ctrl+H", false},
      {"mnuOptionsBasic", "&Basic Settings...", "", true},
      {"mnuOptionsColorBars", "&Color Bars", "", true},
      {"mnuOptionsRecording", "&Recording...", "", true},
      {"mnuOptionsPublishing", "&Publishing...", "", true},
      {"mnuInfoAboutGrabber", "&About Grabber...", "", true},
  };
  for (const MenuItemCase& item : items) {
    // Items are found by object name, so renaming an action breaks this lookup as well as every
    // MenuItem call in the other tests.
    auto* action = window_.findChild<QAction*>(item.Name);
    ASSERT_NE(action, nullptr) << item.Name;
    EXPECT_EQ(action->text(), item.Caption) << item.Name;
    EXPECT_EQ(action->shortcut().toString(), item.Shortcut) << item.Name;
    EXPECT_EQ(action->isEnabled(), item.EnabledAtStart) << item.Name;
  }
  EXPECT_FALSE(MenuItem(window_, "mnuOptionsColorBars")->isChecked());
}

TEST_F(FrmMainTest, StartsTitledWithItsMenusAndColorSystemPal) {
  EXPECT_EQ(window_.windowTitle(), "Grabber-Demo");
  QStringList menus;
  for (QAction* menu : window_.menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Image", "&Options", "&Window", "&Info"}));
  QStringList file;
  for (QAction* item : window_.menuBar()->actions().front()->menu()->actions())
    file << item->text();
  // The empty entry is the separator that stands before Exit.
  EXPECT_EQ(file, (QStringList{"&Close", "&Save", "Save &as...", "Start &Recording",
                               "Start &Publishing", "", "&Exit"}));
  EXPECT_EQ(state_.Settings.ColorSystem, 1);
  EXPECT_TRUE(log_.Entries().empty()) << "no driver call at start";
}

TEST_F(FrmMainTest, ColorBarsMenuTwiceSendsOnThenOffAndShowsTheCheckMark) {
  MenuItem(window_, "mnuOptionsColorBars")->trigger();
  EXPECT_TRUE(MenuItem(window_, "mnuOptionsColorBars")->isChecked());
  MenuItem(window_, "mnuOptionsColorBars")->trigger();
  EXPECT_FALSE(MenuItem(window_, "mnuOptionsColorBars")->isChecked());
  // The first trigger turns the bars on and the second turns them off. The driver must see exactly
  // these two calls, in this order.
  EXPECT_EQ(log_.Entries(), EachChecked({"Set_ColorBars(1, 1)", "Set_ColorBars(1, 0)"}));
}

TEST_F(FrmMainTest, MenuItemsFollowTheRules) {
  // Opening the live window and starting live images together enable Close, Save, Save as and
  // Snapshot. Closing the window must disable Close and Snapshot again through the ShowMenuFlags
  // callback.
  rules_.LiveWindowOpened();
  rules_.LiveStarted();
  EXPECT_TRUE(MenuItem(window_, "mnuFileClose")->isEnabled());
  EXPECT_TRUE(MenuItem(window_, "mnuFileSave")->isEnabled());
  EXPECT_TRUE(MenuItem(window_, "mnuFileSaveas")->isEnabled());
  EXPECT_TRUE(MenuItem(window_, "mnuImageSnapshot")->isEnabled());
  rules_.LiveWindowClosed();
  EXPECT_FALSE(MenuItem(window_, "mnuFileClose")->isEnabled());
  EXPECT_FALSE(MenuItem(window_, "mnuImageSnapshot")->isEnabled());
}

TEST_F(FrmMainTest, CloseClosesTheActiveChildAndDoesNothingWithoutOne) {
  window_.show();
  rules_.LiveStarted();
  MenuItem(window_, "mnuFileClose")->trigger();  // no child: nothing happens
  window_.ShowChild(new QLabel("first"));
  window_.ShowChild(new QLabel("second"));
  ASSERT_EQ(window_.MdiArea()->subWindowList().size(), 2);
  MenuItem(window_, "mnuFileClose")->trigger();
  // Processes pending events so the closed sub-window has left subWindowList before the remaining
  // ones are counted.
  QApplication::processEvents();
  const auto remaining = window_.MdiArea()->subWindowList();
  ASSERT_EQ(remaining.size(), 1);
  EXPECT_EQ(static_cast<QLabel*>(remaining.front()->widget())->text(), "first");
}

// Del after Del walks back through the windows in the order they were active, not in the
// order they were made.
TEST_F(FrmMainTest, CloseActivatesTheWindowActiveBeforeTheClosedOne) {
  window_.show();
  rules_.LiveStarted();
  window_.ShowChild(new QLabel("first"));
  QMdiSubWindow* second = window_.ShowChild(new QLabel("second"));
  QMdiSubWindow* third = window_.ShowChild(new QLabel("third"));
  QMdiSubWindow* fourth = window_.ShowChild(new QLabel("fourth"));
  // Activation order is now first, second, third, fourth, then second again.
  window_.MdiArea()->setActiveSubWindow(second);
  const auto close = [this] {
    MenuItem(window_, "mnuFileClose")->trigger();
    // Closed sub-windows are deleted later, so flushing DeferredDelete removes them before the
    // active one is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  };
  // Closing second returns to fourth, the window active just before it. Closing fourth then
  // returns to third.
  close();
  EXPECT_EQ(window_.MdiArea()->activeSubWindow(), fourth);
  close();
  EXPECT_EQ(window_.MdiArea()->activeSubWindow(), third);
}

TEST_F(FrmMainTest, AboutBoxOpensOnceAndComesToTheFront) {
  MenuItem(window_, "mnuInfoAboutGrabber")->trigger();
  // The second trigger must bring the existing box forward rather than open another one.
  MenuItem(window_, "mnuInfoAboutGrabber")->trigger();
  const auto boxes = window_.findChildren<frmAboutGrabber*>();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes.front()->windowTitle(), "About Tavolin");
  EXPECT_FALSE(boxes.front()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(boxes.front()->cmdOK->isDefault());
  boxes.front()->cmdOK->click();
  QApplication::processEvents();
  // OK closes the box, but it is deleted later, so deferred deletion is flushed before checking
  // that no box remains.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window_.findChildren<frmAboutGrabber*>().isEmpty());
}

TEST_F(FrmMainTest, CommandsHandedInRunFromTheirMenuItems) {
  rules_.LiveWindowOpened();
  rules_.LiveStarted();
  MenuItem(window_, "mnuLiveImages")->trigger();
  MenuItem(window_, "mnuImageControl")->trigger();
  MenuItem(window_, "mnuImageSnapshot")->trigger();
  MenuItem(window_, "mnuFileSave")->trigger();
  MenuItem(window_, "mnuFileSaveas")->trigger();
  MenuItem(window_, "mnuOptionsBasic")->trigger();
  // Recording and Publishing are enabled directly on their actions, bypassing the rules, so that
  // their commands can be triggered here.
  window_.RecordingAction().setEnabled(true);
  MenuItem(window_, "mnuFileRecording")->trigger();
  MenuItem(window_, "mnuOptionsRecording")->trigger();
  window_.PublishingAction().setEnabled(true);
  MenuItem(window_, "mnuFilePublishing")->trigger();
  MenuItem(window_, "mnuOptionsPublishing")->trigger();
  EXPECT_EQ(ran_,
            (Calls{"LiveImages", "ImageControl", "Snapshot", "Save", "SaveAs", "BasicSettings",
                   "Recording", "RecordingOptions", "Publishing", "PublishingOptions"}));
}

}  // namespace
