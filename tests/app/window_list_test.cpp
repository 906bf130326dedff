/*
 * Checks WindowList, which takes window captions and the zero-based index of the active one. It
 * numbers each caption as a menu entry with a checked flag and reports whether the window commands
 * are enabled. For example, index 1 checks the second entry, and -1 checks none. Only the first
 * nine numbers carry an "&" access key, and an ampersand inside a caption is doubled.
 */
#include "app/window_list.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<WindowList::Entry>;

TEST(WindowList, NumbersTheWindowsInOrderAndChecksTheActiveOne) {
  const WindowList list({"Grabber 2, channel 2", "Grabber 1, channel 1", "#1"}, 1);
  EXPECT_EQ(list.Entries(), (Entries{{"&1 Grabber 2, channel 2", false},
                                     {"&2 Grabber 1, channel 1", true},
                                     {"&3 #1", false}}));
  EXPECT_TRUE(list.CommandsEnabled());
}

// Nine access keys 1 to 9; the tenth window on has its number without one.
TEST(WindowList, OnlyTheFirstNineEntriesHaveAnAccessKey) {
  std::vector<std::string> captions;
  for (int i = 1; i <= 11; ++i) captions.push_back("#" + std::to_string(i));
  // An active index of 10 checks the eleventh entry, the last one.
  const Entries entries = WindowList(captions, 10).Entries();
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries[8].Text, "&9 #9");
  EXPECT_EQ(entries[9].Text, "10 #10");
  EXPECT_EQ(entries[10], (WindowList::Entry{"11 #11", true}));
}

TEST(WindowList, AnAmpersandInACaptionIsShownNotTakenAsAccessKey) {
  // The caption's "&" is doubled so Qt shows it as a literal ampersand, while the leading "&1"
  // stays an access key.
  EXPECT_EQ(WindowList({"R&D"}, 0).Entries(), (Entries{{"&1 R&&D", true}}));
}

TEST(WindowList, WithoutWindowsNothingIsListedNorCheckedAndTheCommandsRest) {
  // An empty list with index -1 gives no entries and disables the commands.
  const WindowList none({}, -1);
  EXPECT_TRUE(none.Entries().empty());
  EXPECT_FALSE(none.CommandsEnabled());
  // The main window inactive: windows listed, none checked.
  EXPECT_EQ(WindowList({"#1"}, -1).Entries(), (Entries{{"&1 #1", false}}));
}

}  // namespace
