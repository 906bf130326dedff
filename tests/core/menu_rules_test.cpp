/*
 * Drives MenuRules through window and live-display events over a shared ProgramState. It checks
 * the resulting menu flags, the open-window count and the live-stop request.
 */
#include "core/menu_rules.h"

#include <gtest/gtest.h>

#include "tests/support/menu_flags.h"

namespace {

class MenuRulesTest : public testing::Test {
 protected:
  ProgramState state_;
  // rules_ is declared after state_, so it is constructed after the state it takes. Its second
  // argument is an empty callable.
  MenuRules rules_{state_, [] {}};
};

TEST_F(MenuRulesTest, StartsWithThePictureCommandsDisabledAndColorBarsUnchecked) {
  EXPECT_EQ(rules_.Flags(), Flags(false, false));
}

TEST_F(MenuRulesTest, ClosingLiveWindowsDisablesSnapshotAtOnceAndFileCommandsAtTheLast) {
  rules_.LiveWindowOpened();
  rules_.LiveWindowOpened();
  rules_.LiveStarted();
  rules_.SnapshotWindowOpened();
  // Two live windows and one snapshot window make three.
  EXPECT_EQ(state_.OpenWindowCount, 3);
  EXPECT_EQ(rules_.Flags(), Flags(true, true));

  rules_.LiveWindowClosed();
  // Closing a live window sets StopLive to -1 at once, even while another live window is still
  // open.
  EXPECT_EQ(state_.StopLive, -1);
  EXPECT_EQ(rules_.Flags(), Flags(true, false));
  rules_.LiveWindowClosed();
  EXPECT_EQ(rules_.Flags(), Flags(true, false));
  rules_.SnapshotWindowClosed();
  EXPECT_EQ(state_.OpenWindowCount, 0);
  EXPECT_EQ(rules_.Flags(), Flags(false, false));
}

TEST_F(MenuRulesTest, ClosingASnapshotKeepsSnapshotEnabledWhileOtherWindowsRemain) {
  rules_.LiveWindowOpened();
  rules_.LiveStarted();
  rules_.SnapshotWindowOpened();
  rules_.SnapshotWindowOpened();
  rules_.SnapshotWindowClosed();
  EXPECT_EQ(rules_.Flags(), Flags(true, true));
  EXPECT_EQ(state_.StopLive, 0) << "only live windows stop the live display";
}

TEST_F(MenuRulesTest, ClosingTheLastOfOnlySnapshotWindowsDisablesAllFour) {
  rules_.LiveWindowOpened();
  rules_.LiveStarted();
  rules_.SnapshotWindowOpened();
  rules_.LiveWindowClosed();
  rules_.SnapshotWindowOpened();
  rules_.SnapshotWindowClosed();
  // One snapshot window remains after the live window has closed, so the flags stay at (true,
  // false) until it closes too.
  EXPECT_EQ(rules_.Flags(), Flags(true, false));
  rules_.SnapshotWindowClosed();
  EXPECT_EQ(rules_.Flags(), Flags(false, false));
}

TEST_F(MenuRulesTest, LiveStartWithNoWindowStillEnablesTheFileCommands) {
  rules_.LiveStarted();
  EXPECT_EQ(rules_.Flags(), Flags(true, false));
}

}  // namespace
