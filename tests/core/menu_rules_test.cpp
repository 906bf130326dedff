#include "core/menu_rules.h"

#include <gtest/gtest.h>

#include "tests/support/menu_flags.h"

namespace {

class MenuRulesTest : public testing::Test {
 protected:
  ProgramState state;
  MenuRules rules{state, [] {}};
};

TEST_F(MenuRulesTest, StartsWithThePictureCommandsDisabledAndColorBarsUnchecked) {
  EXPECT_EQ(rules.Flags(), Flags(false, false));
}

TEST_F(MenuRulesTest, ClosingLiveWindowsDisablesSnapshotAtOnceAndFileCommandsAtTheLast) {
  rules.LiveWindowOpened();
  rules.LiveWindowOpened();
  rules.LiveStarted();
  rules.SnapshotWindowOpened();
  EXPECT_EQ(state.OpenWindowCount, 3);
  EXPECT_EQ(rules.Flags(), Flags(true, true));

  rules.LiveWindowClosed();
  EXPECT_EQ(state.StopLive, -1);
  EXPECT_EQ(rules.Flags(), Flags(true, false));
  rules.LiveWindowClosed();
  EXPECT_EQ(rules.Flags(), Flags(true, false));
  rules.SnapshotWindowClosed();
  EXPECT_EQ(state.OpenWindowCount, 0);
  EXPECT_EQ(rules.Flags(), Flags(false, false));
}

TEST_F(MenuRulesTest, ClosingASnapshotKeepsSnapshotEnabledWhileOtherWindowsRemain) {
  rules.LiveWindowOpened();
  rules.LiveStarted();
  rules.SnapshotWindowOpened();
  rules.SnapshotWindowOpened();
  rules.SnapshotWindowClosed();
  EXPECT_EQ(rules.Flags(), Flags(true, true));
  EXPECT_EQ(state.StopLive, 0) << "only live windows stop the live display";
}

TEST_F(MenuRulesTest, ClosingTheLastOfOnlySnapshotWindowsDisablesAllFour) {
  rules.LiveWindowOpened();
  rules.LiveStarted();
  rules.SnapshotWindowOpened();
  rules.LiveWindowClosed();
  rules.SnapshotWindowOpened();
  rules.SnapshotWindowClosed();
  EXPECT_EQ(rules.Flags(), Flags(true, false));
  rules.SnapshotWindowClosed();
  EXPECT_EQ(rules.Flags(), Flags(false, false));
}

TEST_F(MenuRulesTest, LiveStartWithNoWindowStillEnablesTheFileCommands) {
  rules.LiveStarted();
  EXPECT_EQ(rules.Flags(), Flags(true, false));
}

}  // namespace
