#include "snapshots/snapshot_book.h"

#include <gtest/gtest.h>

#include "tests/support/menu_flags.h"

namespace {

class SnapshotBookTest : public testing::Test {
 protected:
  frmSingle* StandIn(int number) { return reinterpret_cast<frmSingle*>(&standIns[number]); }

  ProgramState state;
  MenuRules rules{state};
  SnapshotBook book{state, rules};
  char standIns[8] = {};
};

TEST_F(SnapshotBookTest, NumbersGoOnAfterAClosedSnapshotAndTheListNeverShrinks) {
  const int first = book.TakeNumber();
  book.Keep(first, StandIn(first));
  book.Loaded();
  book.Unloaded(first, StandIn(first));
  const int second = book.TakeNumber();
  book.Keep(second, StandIn(second));

  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(SnapshotBook::Caption(second), "#2");
  EXPECT_EQ(state.SnapshotCount, 2);
  EXPECT_EQ(state.SnapshotWindows, (std::vector<frmSingle*>{nullptr, nullptr, StandIn(2)}));
}

TEST_F(SnapshotBookTest, ForgettingLeavesAnotherWindowAtThatNumberAlone) {
  book.Keep(book.TakeNumber(), StandIn(1));
  book.Forget(1, StandIn(5));
  book.Forget(7, StandIn(7));
  EXPECT_EQ(state.SnapshotWindows, (std::vector<frmSingle*>{nullptr, StandIn(1)}));
  book.Forget(1, StandIn(1));
  EXPECT_EQ(state.SnapshotWindows, (std::vector<frmSingle*>{nullptr, nullptr}));
}

TEST_F(SnapshotBookTest, LoadCountsTheWindowAndChangesNoMenuItem) {
  rules.LiveWindowOpened();
  rules.LiveStarted();
  book.Loaded();
  EXPECT_EQ(state.OpenWindowCount, 2);
  EXPECT_EQ(rules.Flags(), Flags(true, true));
}

TEST_F(SnapshotBookTest, UnloadWhileALiveWindowIsOpenChangesNoMenuItem) {
  rules.LiveWindowOpened();
  rules.LiveStarted();
  book.Keep(book.TakeNumber(), StandIn(1));
  book.Loaded();
  book.Unloaded(1, StandIn(1));
  EXPECT_EQ(state.OpenWindowCount, 1);
  EXPECT_EQ(rules.Flags(), Flags(true, true));
  EXPECT_EQ(state.StopLive, 0);
}

TEST_F(SnapshotBookTest, UnloadOfTheLastChildWindowDisablesAllFourCommands) {
  rules.LiveWindowOpened();
  rules.LiveStarted();
  book.Keep(book.TakeNumber(), StandIn(1));
  book.Loaded();
  rules.LiveWindowClosed();
  EXPECT_EQ(rules.Flags(), Flags(true, false));
  book.Unloaded(1, StandIn(1));
  EXPECT_EQ(state.OpenWindowCount, 0);
  EXPECT_EQ(rules.Flags(), Flags(false, false));
}

}  // namespace
