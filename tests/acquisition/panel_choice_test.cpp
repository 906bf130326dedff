/*
 * Tests that RestoreChoice puts a saved PanelChoice back on a MultiOptionsModel and that ChoiceOf
 * reads the same choice back. Each test sets the driver's signals per grabber and input before
 * loading the model, so the probes have already chosen by the time a restore runs. A restore then
 * either replaces what the probes chose or, for a grabber beyond the device count or an input with
 * no signal, leaves it as it was. The shared CallLog lets a test check which driver and platform
 * calls a restore made.
 */
#include "acquisition/panel_choice.h"

#include <gtest/gtest.h>

#include <set>

#include "acquisition/multi_options_model.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class PanelChoiceTest : public testing::Test {
 protected:
  // Inputs 1 to 9 of the grabber get the value 2 if listed and 0 otherwise; with {2, 6} on grabber
  // 1, only inputs 2 and 6 get 2.
  void SignalsOn(int16_t grabber, std::set<int16_t> channels) {
    for (int16_t channel = 1; channel <= 9; ++channel)
      driver_.SetSignal(grabber, channel, channels.count(channel) ? 2 : 0, 0);
  }
  // The device count must be set before Load, because panels past the count stand for grabbers
  // that are gone; ASSERT_TRUE ends the test if loading fails.
  void Open(int16_t count) {
    driver_.DeviceCount = count;
    ASSERT_TRUE(model_.Load());
  }

  // Members are built in declaration order, so the log exists before the driver and platform that
  // hold it, and the model comes after both.
  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  MultiOptionsModel model_{driver_, platform_};
};

// What a panel shows after OK comes back on the next opening, whatever the probes chose.
TEST_F(PanelChoiceTest, AChoiceComesBackOnThePanelItWasMadeOn) {
  SignalsOn(1, {1, 2, 3});
  SignalsOn(2, {4, 6});
  Open(2);
  // Every channel named here carries a signal on its grabber (3 and 2 on grabber 1, 6 and 4 on
  // grabber 2), so nothing is passed over and each field must come back as given.
  const PanelChoice grabber1{.Chosen = false,
                             .TwoWindows = false,
                             .Channel1 = "3",
                             .Channel2 = "2",
                             .GroupedChannels = false};
  const PanelChoice grabber2{.Chosen = true,
                             .TwoWindows = true,
                             .Channel1 = "6",
                             .Channel2 = "4",
                             .GroupedChannels = false};
  RestoreChoice(model_, 1, grabber1);
  RestoreChoice(model_, 2, grabber2);
  EXPECT_EQ(ChoiceOf(model_, 1), grabber1);
  EXPECT_EQ(ChoiceOf(model_, 2), grabber2);
}

TEST_F(PanelChoiceTest, TheGroupedBoardModelIsChosenAgainAndProbesAgain) {
  SignalsOn(1, {2, 6});
  Open(1);
  // Drops the calls Load's probes made, so the next check sees only what the restore did.
  log_.Clear();
  RestoreChoice(model_, 1,
                {.Chosen = true,
                 .TwoWindows = true,
                 .Channel1 = "1",
                 .Channel2 = "5",
                 .GroupedChannels = true});
  EXPECT_TRUE(model_.PanelOf(1).optKRM.Selected());
  // A Set_Channel call in the log shows that choosing the grouped board model again probes the
  // board again.
  EXPECT_FALSE(log_.Only({"Set_Channel"}).empty());
  EXPECT_EQ(ChoiceOf(model_, 1).Channel2, "5");
}

// A grabber that is gone and an input without a signal keep what the probes decided.
TEST_F(PanelChoiceTest, WhatNoLongerFitsIsPassedOver) {
  SignalsOn(1, {2});
  Open(1);
  // These snapshots hold what the probes decided; panel 3 belongs to a grabber beyond the single
  // device opened.
  const PanelChoice before1 = ChoiceOf(model_, 1);
  const PanelChoice before3 = ChoiceOf(model_, 3);
  // Channel 7 has no signal on grabber 1, so this choice must be passed over whole, including the
  // second window.
  RestoreChoice(model_, 1,
                {.Chosen = true,
                 .TwoWindows = true,
                 .Channel1 = "2",
                 .Channel2 = "7",
                 .GroupedChannels = false});
  RestoreChoice(model_, 3,
                {.Chosen = true,
                 .TwoWindows = false,
                 .Channel1 = "4",
                 .Channel2 = "5",
                 .GroupedChannels = true});
  EXPECT_EQ(ChoiceOf(model_, 1), before1);
  EXPECT_FALSE(model_.PanelOf(1).optWindow2.Selected());
  EXPECT_EQ(ChoiceOf(model_, 3), before3);
  // No Message call is expected, so passing a choice over is silent.
  EXPECT_TRUE(log_.Only({"Message"}).empty());
}

}  // namespace
