/*
 * Exercises the control models alone, with no widgets. It checks when each model runs its reaction
 * (OnChange, OnClick or OnLostFocus), how values stay inside their ranges, how an option group
 * keeps a single selection, and how a combo list maps text to its entries. Reactions are plain
 * callables assigned after construction, and the tests count or log their calls.
 */
#include <gtest/gtest.h>

#include "controls/check_box_model.h"
#include "controls/combo_list_model.h"
#include "controls/option_button_model.h"
#include "controls/scroll_bar_model.h"
#include "controls/text_box_model.h"
#include "tests/support/call_log.h"

namespace {

TEST(ScrollBarModelTest, ChangesRaiseTheReactionOnceAndSameValueRaisesNothing) {
  // Trace of the count: StepUp from 256 to 260 is one, PageDown back to 256 is two, and DragTo
  // clamped at 720 is three. Setting 256 at the start and StepUp at 720 change nothing.
  ScrollBarModel bar(256, 60, 720, 4, 4);
  int changes = 0;
  bar.OnChange = [&] { ++changes; };
  bar.SetValue(256);
  EXPECT_EQ(changes, 0);
  bar.StepUp();
  EXPECT_EQ(bar.Value(), 260);
  bar.PageDown();
  EXPECT_EQ(bar.Value(), 256);
  bar.DragTo(5000);
  EXPECT_EQ(bar.Value(), 720) << "the value never leaves the range";
  bar.StepUp();
  EXPECT_EQ(changes, 3) << "an arrow at the bound changes nothing";
}

TEST(ScrollBarModelTest, ABoundMovedPastTheValueTakesTheValueWithIt) {
  ScrollBarModel bar(100, 0, 200, 2, 2);
  int changes = 0;
  bar.OnChange = [&] { ++changes; };
  // An upper bound of 150 still holds the value 100, so nothing runs. An upper bound of 40 is
  // below 100 and carries the value down with it, which is one change.
  bar.SetUpper(150);
  EXPECT_EQ(changes, 0);
  bar.SetUpper(40);
  EXPECT_EQ(bar.Value(), 40);
  EXPECT_EQ(changes, 1);
}

TEST(ScrollBarModelTest, CrossedBoundsMakeTheRangeRunBetweenThem) {
  ScrollBarModel bar(0, 0, 0, 4, 4);
  // An upper bound of -60 under a lower bound of 0 makes the range run from -60 to 0, so 0 stays
  // valid. Later, an upper bound of 10 makes the range 0 to 10 and clamps -4 up to 0.
  bar.SetUpper(-60);
  EXPECT_EQ(bar.RangeMin(), -60);
  EXPECT_EQ(bar.RangeMax(), 0);
  EXPECT_EQ(bar.Value(), 0);
  bar.StepDown();
  EXPECT_EQ(bar.Value(), -4);
  bar.SetUpper(10);
  EXPECT_EQ(bar.Value(), 0) << "back above the lower bound once the upper bound returns";
}

TEST(ScrollBarModelTest, ReactionsNestInsideTheReactionThatCausedThem) {
  CallLog log;
  ScrollBarModel outer(0, 0, 10, 1, 1), inner(0, 0, 10, 1, 1);
  outer.OnChange = [&] {
    log.Add("outer begins");
    // The inner reaction runs inside this call, before the outer reaction logs its end.
    inner.SetValue(outer.Value());
    log.Add("outer ends");
  };
  inner.OnChange = [&] { log.Add("inner"); };
  outer.SetValue(3);
  EXPECT_EQ(log.Entries(), (Calls{"outer begins", "inner", "outer ends"}));
}

TEST(CheckBoxModelTest, ClickRunsOnEveryChangeOfValueOnly) {
  CheckBoxModel box(1);
  Calls clicks;
  box.OnClick = [&] { clicks.push_back(std::to_string(box.Value())); };
  box.SetValue(1);
  box.Toggle();
  // Setting 1 when the value is already 1 clicks nothing. Toggling to 0 and setting back to 1
  // click once each.
  box.SetValue(1);
  EXPECT_EQ(clicks, (Calls{"0", "1"}));
}

TEST(OptionButtonModelTest, SelectingIsExclusiveAndClicksOnlyWhenNewlySelected) {
  OptionButtonModel one, two(true), three;
  OptionGroup group{&one, &two, &three};
  Calls clicks;
  one.OnClick = [&] { clicks.push_back("one"); };
  two.OnClick = [&] { clicks.push_back("two"); };
  // Selecting two, which is already selected, runs no click. Selecting one clicks one and clears
  // two without any click for two.
  two.Select();
  one.Select();
  EXPECT_TRUE(one.Selected());
  EXPECT_FALSE(two.Selected());
  EXPECT_EQ(group.Selected(), &one);
  EXPECT_EQ(clicks, (Calls{"one"}));
}

TEST(OptionButtonModelTest, ADisabledButtonKeepsItsSelection) {
  OptionButtonModel field(true);
  OptionGroup group{&field};
  field.SetEnabled(false);
  EXPECT_TRUE(field.Selected());
}

TEST(TextBoxModelTest, TypingRaisesNothingAndLosingFocusValidates) {
  TextBoxModel box("256");
  int validations = 0;
  box.OnLostFocus = [&] { ++validations; };
  box.Type("300.5");
  EXPECT_EQ(validations, 0);
  EXPECT_EQ(box.Text(), "300.5");
  box.LoseFocus();
  EXPECT_EQ(validations, 1);
}

TEST(ComboListModelTest, TextSelectsAnEntryAndOnlyThePickClicks) {
  ComboListModel list({"1", "2", "3"});
  int clicks = 0;
  list.OnClick = [&] { ++clicks; };
  EXPECT_EQ(list.Text(), "");
  list.SetText("2");
  EXPECT_EQ(list.Text(), "2");
  list.SetText("7");
  EXPECT_EQ(list.Text(), "2") << "a text that is no entry changes nothing";
  EXPECT_EQ(clicks, 0);
  // Pick takes a zero-based index, so 2 is the entry "3".
  list.Pick(2);
  EXPECT_EQ(list.Text(), "3");
  EXPECT_EQ(clicks, 1);
}

}  // namespace
