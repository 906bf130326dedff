/*
 * Tests the main window built over shared program state, menu rules, a recording driver and a fake
 * platform: its menus' names, captions, shortcuts and start states, that building it calls no
 * driver, that rule changes enable items, and that menu items close children, open the about box
 * once and run commands handed in.
 */
#include "shell/frm_main.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>

#include "shell/frm_about_grabber.h"
#include "shell/menu_rules.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

// Members are built in declaration order, so state exists before the rules and the window that are
// given it.
class FrmMainTest : public testing::Test {
 protected:
  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  ProgramState state;
  MenuRules rules{state};
  frmMain window{state, rules, driver, platform};
};

struct MenuItemCase {
  const char* name;
  const char* caption;
  const char* shortcut;
  bool enabledAtStart;
};

TEST_F(FrmMainTest, MenuItemsHaveTheirCaptionsShortcutsAndStartStates) {
  // An empty shortcut means none is set, since an empty key sequence converts to an empty string.
  const MenuItemCase items[] = {
      {"mnuFileClose", "&Close", "Del", false},
      {"mnuFileSave", "&Save", "Ctrl+V", false},
      {"mnuFileSaveas", "Save &as...", "", false},
      {"mnuFileExit", "&Exit", "Ctrl+X", true},
      {"mnuLiveImages", "&Live Images...", "Ctrl+L", true},
      {"mnuImageControl", "&Image Control...", "", true},
      {"mnuImageSnapshot", "Sna&pshot", "Ctrl+H", false},
      {"mnuOptionsBasic", "&Basic Settings...", "", true},
      {"mnuOptionsColorBars", "&Color Bars", "", true},
      {"mnuInfoAboutGrabber", "&About Grabber...", "", true},
  };
  for (const MenuItemCase& item : items) {
    auto* action = window.findChild<QAction*>(item.name);
    // Items are found by object name; a missing one stops the test before its null pointer is
    // used.
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text(), item.caption) << item.name;
    EXPECT_EQ(action->shortcut().toString(), item.shortcut) << item.name;
    EXPECT_EQ(action->isEnabled(), item.enabledAtStart) << item.name;
  }
  EXPECT_FALSE(window.mnuOptionsColorBars->isChecked());
}

TEST_F(FrmMainTest, StartsTitledWithItsMenusAndColorSystemPal) {
  EXPECT_EQ(window.windowTitle(), "Grabber-Demo");
  QStringList menus;
  for (QAction* menu : window.menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Image", "&Options", "&Window", "&Info"}));
  // Colour system 1 is the start value the test's name calls PAL.
  EXPECT_EQ(state.Settings.ColorSystem, 1);
  EXPECT_TRUE(log.Entries().empty()) << "no driver call at start";
}

TEST_F(FrmMainTest, ColorBarsMenuTwiceSendsOnThenOffAndShowsTheCheckMark) {
  window.mnuOptionsColorBars->trigger();
  EXPECT_TRUE(window.mnuOptionsColorBars->isChecked());
  window.mnuOptionsColorBars->trigger();
  EXPECT_FALSE(window.mnuOptionsColorBars->isChecked());
  EXPECT_EQ(log.Entries(), EachChecked({"Set_ColorBars(1, 1)", "Set_ColorBars(1, 0)"}));
}

TEST_F(FrmMainTest, MenuItemsFollowTheRules) {
  // Opening the live window and starting live enable Close, Save, Save as and Snapshot together.
  rules.LiveWindowOpened();
  rules.LiveStarted();
  EXPECT_TRUE(window.mnuFileClose->isEnabled());
  EXPECT_TRUE(window.mnuFileSave->isEnabled());
  EXPECT_TRUE(window.mnuFileSaveas->isEnabled());
  EXPECT_TRUE(window.mnuImageSnapshot->isEnabled());
  // Closing the live window disables Close and Snapshot again.
  rules.LiveWindowClosed();
  EXPECT_FALSE(window.mnuFileClose->isEnabled());
  EXPECT_FALSE(window.mnuImageSnapshot->isEnabled());
}

TEST_F(FrmMainTest, CloseClosesTheActiveChildAndDoesNothingWithoutOne) {
  window.show();
  rules.LiveStarted();
  window.mnuFileClose->trigger();  // no child: nothing happens
  window.ShowChild(new QLabel("first"));
  window.ShowChild(new QLabel("second"));
  ASSERT_EQ(window.MdiArea()->subWindowList().size(), 2);
  window.mnuFileClose->trigger();
  // The child closes through the event loop, so pending events are run before the children are
  // counted.
  QApplication::processEvents();
  const auto remaining = window.MdiArea()->subWindowList();
  ASSERT_EQ(remaining.size(), 1);
  // The child shown last was the active one, so only "first" stays.
  EXPECT_EQ(static_cast<QLabel*>(remaining.front()->widget())->text(), "first");
}

TEST_F(FrmMainTest, AboutBoxOpensOnceAndComesToTheFront) {
  window.mnuInfoAboutGrabber->trigger();
  // A second trigger must bring the same box forward instead of opening another.
  window.mnuInfoAboutGrabber->trigger();
  const auto boxes = window.findChildren<frmAboutGrabber*>();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes.front()->windowTitle(), "About Tavolin");
  EXPECT_FALSE(boxes.front()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(boxes.front()->cmdOK->isDefault());
  // With no close button, OK is the way out; the closed box goes by a deferred delete, which
  // sendPostedEvents delivers so it leaves the child list.
  boxes.front()->cmdOK->click();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.findChildren<frmAboutGrabber*>().isEmpty());
}

TEST_F(FrmMainTest, CommandsHandedInRunFromTheirMenuItems) {
  Calls ran;
  window.SetCommands({.LiveImages = [&] { ran.push_back("LiveImages"); },
                      .ImageControl = [&] { ran.push_back("ImageControl"); },
                      .Snapshot = [&] { ran.push_back("Snapshot"); },
                      .Save = [&] { ran.push_back("Save"); },
                      .SaveAs = [&] { ran.push_back("SaveAs"); },
                      .BasicSettings = [&] { ran.push_back("BasicSettings"); }});
  // Snapshot, Save and Save as start disabled, and a disabled QAction ignores trigger, so the
  // rules enable them first.
  rules.LiveWindowOpened();
  rules.LiveStarted();
  window.mnuLiveImages->trigger();
  window.mnuImageControl->trigger();
  window.mnuImageSnapshot->trigger();
  window.mnuFileSave->trigger();
  window.mnuFileSaveas->trigger();
  window.mnuOptionsBasic->trigger();
  EXPECT_EQ(ran,
            (Calls{"LiveImages", "ImageControl", "Snapshot", "Save", "SaveAs", "BasicSettings"}));
}

}  // namespace
