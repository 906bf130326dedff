/*
 * Checks the Window menu of the main window: its place and access key, its fixed items' captions,
 * shortcuts and enabling, the list of open windows, Tile and Cascade, and full screen. The fixture
 * opens QLabel children through ShowChild at 160 x 120. It reads the window list by emitting
 * aboutToShow, which refills the menu, and then collecting the actions named "mnuWindowList". The
 * menu rules call ShowMenuFlags on each change, and the enabling checks depend on that.
 */
#include "app/window_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

#include "app/frm_main.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "display/full_screen_view.h"
#include "tests/display/picture_child.h"
#include "tests/support/main_window.h"

namespace {

class WindowMenuTest : public testing::Test {
 protected:
  // A small 160 x 120 frame leaves room inside the main window for the Tile and Cascade checks.
  QMdiSubWindow* Open(const QString& caption) {
    auto* child = new QLabel(caption);
    child->setWindowTitle(caption);
    QMdiSubWindow* frame = window_.ShowChild(child);
    frame->resize(160, 120);
    return frame;
  }
  // Finds an action by object name, so renaming an item's object breaks these tests.
  QAction* Item(const char* name) { return window_.findChild<QAction*>(name); }
  QMenu* Menu() { return window_.findChild<QMenu*>("mnuWindow"); }
  // The list as the menu shows it when opened: caption and check mark.
  std::vector<std::pair<QString, bool>> Listed() {
    // Emitting the signal refills the list without popping up the menu.
    emit Menu()->aboutToShow();
    std::vector<std::pair<QString, bool>> listed;
    for (QAction* action : Menu()->actions())
      if (action->objectName() == "mnuWindowList")
        listed.emplace_back(action->text(), action->isChecked());
    return listed;
  }

  ProgramState state_;
  MenuRules rules_{state_, [this] { window_.ShowMenuFlags(); }};
  frmMain window_{state_, rules_, NoCommands()};
};

TEST_F(WindowMenuTest, ComesAfterOptionsWithAnAccessKeyNoOtherMenuUses) {
  const QList<QAction*> menus = window_.menuBar()->actions();
  ASSERT_GE(menus.size(), 4);
  EXPECT_EQ(menus[2]->text(), "&Options");
  EXPECT_EQ(menus[3]->text(), "&Window");
  // Apart from Window itself, no top-level menu may use "&W", so Alt+W reaches only this menu.
  for (QAction* menu : menus) {
    if (menu->text() == "&Window") continue;
    EXPECT_FALSE(menu->text().contains("&W")) << menu->text().toStdString();
  }
}

struct WindowItemCase {
  const char* Name;
  const char* Caption;
  const char* Shortcut;
};

TEST_F(WindowMenuTest, ItemsHaveTheirCaptionsAndShortcutsAndRestWithoutWindows) {
  const WindowItemCase items[] = {
      {"mnuWindowTile", "&Tile", ""},
      {"mnuWindowCascade", "&Cascade", ""},
      {"mnuWindowNext", "Ne&xt", "Ctrl+F6"},
      {"mnuWindowPrevious", "Pre&vious", "Ctrl+Shift+F6"},
      {"mnuWindowFullScreen", "&Full Screen", "F11"},
  };
  // With no child window open, every fixed item must be disabled. Opening a single window then
  // enables Tile and Next.
  for (const WindowItemCase& item : items) {
    QAction* action = Item(item.Name);
    ASSERT_NE(action, nullptr) << item.Name;
    EXPECT_EQ(action->text(), item.Caption) << item.Name;
    EXPECT_EQ(action->shortcut().toString(), item.Shortcut) << item.Name;
    EXPECT_FALSE(action->isEnabled()) << item.Name;
  }
  EXPECT_TRUE(Listed().empty());
  Open("#1");
  EXPECT_TRUE(Item("mnuWindowTile")->isEnabled());
  EXPECT_TRUE(Item("mnuWindowNext")->isEnabled());
}

TEST_F(WindowMenuTest, ListsTheOpenWindowsWithTheActiveOneCheckedAndChoosingActivates) {
  window_.show();
  QMdiSubWindow* first = Open("Grabber 2, channel 2");
  Open("Grabber 1, channel 1");
  using Listing = std::vector<std::pair<QString, bool>>;
  EXPECT_EQ(Listed(),
            (Listing{{"&1 Grabber 2, channel 2", false}, {"&2 Grabber 1, channel 1", true}}));

  // Triggering an entry by its text must activate that window and move the check mark to it.
  for (QAction* action : Menu()->actions())
    if (action->text() == "&1 Grabber 2, channel 2") action->trigger();
  EXPECT_EQ(window_.MdiArea()->activeSubWindow(), first);
  EXPECT_EQ(Listed(),
            (Listing{{"&1 Grabber 2, channel 2", true}, {"&2 Grabber 1, channel 1", false}}));

  // With two windows, Next leaves the first window and Previous comes back to it.
  Item("mnuWindowNext")->trigger();
  EXPECT_NE(window_.MdiArea()->activeSubWindow(), first);
  Item("mnuWindowPrevious")->trigger();
  EXPECT_EQ(window_.MdiArea()->activeSubWindow(), first);
}

TEST_F(WindowMenuTest, TileAndCascadeMoveTheWindows) {
  window_.resize(800, 600);
  window_.show();
  QMdiSubWindow* a = Open("#1");
  QMdiSubWindow* b = Open("#2");
  // Both frames start at the same corner, so they overlap until Tile separates them. Cascade then
  // puts the second frame below and to the right of the first.
  a->move(0, 0);
  b->move(0, 0);
  Item("mnuWindowTile")->trigger();
  EXPECT_NE(a->geometry().topLeft(), b->geometry().topLeft());
  EXPECT_FALSE(a->geometry().intersects(b->geometry())) << "tiled side by side";
  Item("mnuWindowCascade")->trigger();
  EXPECT_LT(a->pos().x(), b->pos().x());
  EXPECT_LT(a->pos().y(), b->pos().y());
}

// Live and snapshot windows have a fixed size: four that do not fit side by side in the
// main window leave it at its size, and the area scrolls to reach them.
TEST_F(WindowMenuTest, TileAndCascadeOfFixedWindowsTooBigToFitLeaveTheMainWindowsSize) {
  // A normal window state keeps the main window from being maximised, so its size is a fixed 800 x
  // 600 to compare against.
  window_.setWindowState(Qt::WindowNoState);
  window_.resize(800, 600);
  window_.show();
  std::vector<QMdiSubWindow*> frames;
  for (const char* caption : {"#1", "#2", "#3", "#4"}) {
    frames.push_back(Open(caption));
    // Four 780 x 600 frames cannot sit side by side in 800 x 600, so Tile has to leave them
    // overlapping or scrolled rather than resizing the main window.
    frames.back()->setFixedSize(780, 600);
  }
  const QSize before = window_.size();
  for (const char* command : {"mnuWindowTile", "mnuWindowCascade", "mnuWindowTile"}) {
    Item(command)->trigger();
    // Processes events after each command, so any resize it triggers has happened before the size
    // is compared.
    QApplication::processEvents();
    EXPECT_EQ(window_.size(), before) << command;
  }
  EXPECT_TRUE(window_.MdiArea()->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(window_.MdiArea()->verticalScrollBar()->isVisible());
  for (QMdiSubWindow* frame : frames) EXPECT_EQ(frame->size(), QSize(780, 600));
}

// F11 shows the picture of the active child window, not of the last one opened.
TEST_F(WindowMenuTest, FullScreenShowsTheActiveWindowsPicture) {
  window_.show();
  auto* red = new PictureChild(Qt::red);
  QMdiSubWindow* first = window_.ShowChild(red);
  window_.ShowChild(new PictureChild(Qt::green));
  // The red window, opened first, is activated after the green one, so F11 must follow the active
  // window rather than the last one opened.
  window_.MdiArea()->setActiveSubWindow(first);
  Item("mnuWindowFullScreen")->trigger();
  auto* view = window_.findChild<FullScreenView*>();
  ASSERT_NE(view, nullptr);
  // Samples the centre pixel of a 40 x 30 view.
  view->resize(40, 30);
  EXPECT_EQ(view->grab().toImage().pixelColor(20, 15), QColor(Qt::red));
}

// The full-screen view takes the main window's shortcuts: F11 leaves it, and Del closes
// the active window, whose view goes with it.
TEST_F(WindowMenuTest, InFullScreenF11LeavesItAndTheMenuShortcutsWork) {
  window_.show();
  rules_.LiveStarted();
  window_.ShowChild(new PictureChild(Qt::red));
  window_.ShowChild(new PictureChild(Qt::green));
  // Each press opens full screen afresh and makes the view the active window before the key goes
  // to it. Flushing deferred deletions means a view removed through deleteLater no longer turns up
  // in findChild.
  const auto pressInView = [this](Qt::Key key) {
    Item("mnuWindowFullScreen")->trigger();
    auto* view = window_.findChild<FullScreenView*>();
    ASSERT_NE(view, nullptr);
    QApplication::setActiveWindow(view);
    QTest::keyClick(view, key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  pressInView(Qt::Key_F11);
  EXPECT_EQ(window_.findChild<FullScreenView*>(), nullptr) << "F11";
  // F11 closes only the view and leaves both windows open. Del then closes one window, and its
  // view closes with it.
  EXPECT_EQ(window_.MdiArea()->subWindowList().size(), 2);
  pressInView(Qt::Key_Delete);
  EXPECT_EQ(window_.findChild<FullScreenView*>(), nullptr) << "Del";
  EXPECT_EQ(window_.MdiArea()->subWindowList().size(), 1);
}

}  // namespace
