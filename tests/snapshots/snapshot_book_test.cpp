/*
 * Checks SnapshotBook on its own, against a ProgramState and MenuRules that show nothing: snapshot
 * numbers start at 1 and are never reused, and the window list keeps a slot for every number, with
 * slot 0 unused. It also checks that loading and unloading snapshot windows keep the open-window
 * count and the menu flags in step with the live window's state.
 */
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
  SnapshotWindow* StandIn(int number) { return &standIns_.at(static_cast<size_t>(number)); }

  ProgramState state_;
  MenuRules rules_{state_, [] {}};
  SnapshotBook book_{state_, rules_};
  std::array<StandInWindow, 8> standIns_;
};

TEST_F(SnapshotBookTest, NumbersGoOnAfterAClosedSnapshotAndTheListNeverShrinks) {
  const int first = book_.TakeNumber();
  book_.Keep(first, StandIn(first));
  book_.Loaded();
  book_.Unloaded(first, StandIn(first));
  const int second = book_.TakeNumber();
  book_.Keep(second, StandIn(second));

  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(SnapshotBook::Caption(second), "#2");
  EXPECT_EQ(state_.SnapshotCount, 2);
  // Slot 1 was cleared by Unloaded but stays in the list, so the vector has length 3 after the
  // second number.
  EXPECT_EQ(state_.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr, StandIn(2)}));
}

TEST_F(SnapshotBookTest, ForgettingLeavesAnotherWindowAtThatNumberAlone) {
  book_.Keep(book_.TakeNumber(), StandIn(1));
  // Window 5 is not the one kept at number 1, so nothing changes. Number 7 lies past the end of
  // the two-slot list, and the list does not grow.
  book_.Forget(1, StandIn(5));
  book_.Forget(7, StandIn(7));
  EXPECT_EQ(state_.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, StandIn(1)}));
  book_.Forget(1, StandIn(1));
  EXPECT_EQ(state_.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr}));
}

TEST_F(SnapshotBookTest, LoadCountsTheWindowAndChangesNoMenuItem) {
  rules_.LiveWindowOpened();
  rules_.LiveStarted();
  book_.Loaded();
  EXPECT_EQ(state_.OpenWindowCount, 2);
  EXPECT_EQ(rules_.Flags(), Flags(true, true));
}

TEST_F(SnapshotBookTest, UnloadWhileALiveWindowIsOpenChangesNoMenuItem) {
  rules_.LiveWindowOpened();
  rules_.LiveStarted();
  book_.Keep(book_.TakeNumber(), StandIn(1));
  book_.Loaded();
  // The live window is still open, so unloading the snapshot lowers the count from 2 to 1 and
  // leaves the flags as they were.
  book_.Unloaded(1, StandIn(1));
  EXPECT_EQ(state_.OpenWindowCount, 1);
  EXPECT_EQ(rules_.Flags(), Flags(true, true));
  EXPECT_EQ(state_.StopLive, 0);
}

TEST_F(SnapshotBookTest, UnloadOfTheLastChildWindowDisablesAllFourCommands) {
  rules_.LiveWindowOpened();
  rules_.LiveStarted();
  book_.Keep(book_.TakeNumber(), StandIn(1));
  book_.Loaded();
  rules_.LiveWindowClosed();
  // With only the snapshot left open, the flags already read (true, false). Unloading it as well
  // brings them to (false, false).
  EXPECT_EQ(rules_.Flags(), Flags(true, false));
  book_.Unloaded(1, StandIn(1));
  EXPECT_EQ(state_.OpenWindowCount, 0);
  EXPECT_EQ(rules_.Flags(), Flags(false, false));
}

}  // namespace
