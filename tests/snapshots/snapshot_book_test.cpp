#include "snapshots/snapshot_book.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/menu_flags.h"

namespace {

class SnapshotBookTest : public testing::Test {
 protected:
  struct StandInWindow final : SnapshotWindow {
    int Number() const override { return 0; }
  };
  SnapshotWindow* StandIn(int number) { return &standIns.at(static_cast<size_t>(number)); }

  ProgramState state;
  MenuRules rules{state, [] {}};
  SnapshotBook book{state, rules};
  std::array<StandInWindow, 8> standIns;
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
  EXPECT_EQ(state.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr, StandIn(2)}));
}

TEST_F(SnapshotBookTest, ForgettingLeavesAnotherWindowAtThatNumberAlone) {
  book.Keep(book.TakeNumber(), StandIn(1));
  book.Forget(1, StandIn(5));
  book.Forget(7, StandIn(7));
  EXPECT_EQ(state.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, StandIn(1)}));
  book.Forget(1, StandIn(1));
  EXPECT_EQ(state.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr}));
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
