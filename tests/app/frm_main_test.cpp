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
  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  ProgramState state;
  MenuRules rules{state, [this] { window.ShowMenuFlags(); }};
  ColorBarsCommand colorBars{rules, driver, platform};
  Calls ran;
  frmMain window{state, rules,
                 frmMain::Commands{.LiveImages = [this] { ran.push_back("LiveImages"); },
                                   .ImageControl = [this] { ran.push_back("ImageControl"); },
                                   .Snapshot = [this] { ran.push_back("Snapshot"); },
                                   .Save = [this] { ran.push_back("Save"); },
                                   .SaveAs = [this] { ran.push_back("SaveAs"); },
                                   .BasicSettings = [this] { ran.push_back("BasicSettings"); },
                                   .ColorBars = [this] { colorBars.Toggle(); }}};
};

struct MenuItemCase {
  const char* name;
  const char* caption;
  const char* shortcut;
  bool enabledAtStart;
};

TEST_F(FrmMainTest, MenuItemsHaveTheirCaptionsShortcutsAndStartStates) {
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
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text(), item.caption) << item.name;
    EXPECT_EQ(action->shortcut().toString(), item.shortcut) << item.name;
    EXPECT_EQ(action->isEnabled(), item.enabledAtStart) << item.name;
  }
  EXPECT_FALSE(MenuItem(window, "mnuOptionsColorBars")->isChecked());
}

TEST_F(FrmMainTest, StartsTitledWithItsMenusAndColorSystemPal) {
  EXPECT_EQ(window.windowTitle(), "Grabber-Demo");
  QStringList menus;
  for (QAction* menu : window.menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Image", "&Options", "&Window", "&Info"}));
  EXPECT_EQ(state.Settings.ColorSystem, 1);
  EXPECT_TRUE(log.Entries().empty()) << "no driver call at start";
}

TEST_F(FrmMainTest, ColorBarsMenuTwiceSendsOnThenOffAndShowsTheCheckMark) {
  MenuItem(window, "mnuOptionsColorBars")->trigger();
  EXPECT_TRUE(MenuItem(window, "mnuOptionsColorBars")->isChecked());
  MenuItem(window, "mnuOptionsColorBars")->trigger();
  EXPECT_FALSE(MenuItem(window, "mnuOptionsColorBars")->isChecked());
  EXPECT_EQ(log.Entries(), EachChecked({"Set_ColorBars(1, 1)", "Set_ColorBars(1, 0)"}));
}

TEST_F(FrmMainTest, MenuItemsFollowTheRules) {
  rules.LiveWindowOpened();
  rules.LiveStarted();
  EXPECT_TRUE(MenuItem(window, "mnuFileClose")->isEnabled());
  EXPECT_TRUE(MenuItem(window, "mnuFileSave")->isEnabled());
  EXPECT_TRUE(MenuItem(window, "mnuFileSaveas")->isEnabled());
  EXPECT_TRUE(MenuItem(window, "mnuImageSnapshot")->isEnabled());
  rules.LiveWindowClosed();
  EXPECT_FALSE(MenuItem(window, "mnuFileClose")->isEnabled());
  EXPECT_FALSE(MenuItem(window, "mnuImageSnapshot")->isEnabled());
}

TEST_F(FrmMainTest, CloseClosesTheActiveChildAndDoesNothingWithoutOne) {
  window.show();
  rules.LiveStarted();
  MenuItem(window, "mnuFileClose")->trigger();  // no child: nothing happens
  window.ShowChild(new QLabel("first"));
  window.ShowChild(new QLabel("second"));
  ASSERT_EQ(window.MdiArea()->subWindowList().size(), 2);
  MenuItem(window, "mnuFileClose")->trigger();
  QApplication::processEvents();
  const auto remaining = window.MdiArea()->subWindowList();
  ASSERT_EQ(remaining.size(), 1);
  EXPECT_EQ(static_cast<QLabel*>(remaining.front()->widget())->text(), "first");
}

TEST_F(FrmMainTest, AboutBoxOpensOnceAndComesToTheFront) {
  MenuItem(window, "mnuInfoAboutGrabber")->trigger();
  MenuItem(window, "mnuInfoAboutGrabber")->trigger();
  const auto boxes = window.findChildren<frmAboutGrabber*>();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes.front()->windowTitle(), "About Tavolin");
  EXPECT_FALSE(boxes.front()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(boxes.front()->cmdOK->isDefault());
  boxes.front()->cmdOK->click();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.findChildren<frmAboutGrabber*>().isEmpty());
}

TEST_F(FrmMainTest, CommandsHandedInRunFromTheirMenuItems) {
  rules.LiveWindowOpened();
  rules.LiveStarted();
  MenuItem(window, "mnuLiveImages")->trigger();
  MenuItem(window, "mnuImageControl")->trigger();
  MenuItem(window, "mnuImageSnapshot")->trigger();
  MenuItem(window, "mnuFileSave")->trigger();
  MenuItem(window, "mnuFileSaveas")->trigger();
  MenuItem(window, "mnuOptionsBasic")->trigger();
  EXPECT_EQ(ran,
            (Calls{"LiveImages", "ImageControl", "Snapshot", "Save", "SaveAs", "BasicSettings"}));
}

}  // namespace
