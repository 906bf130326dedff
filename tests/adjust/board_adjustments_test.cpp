#include "adjust/board_adjustments.h"

#include <gtest/gtest.h>

#include "core/acquisition_settings.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class BoardAdjustmentsTest : public testing::Test {
 protected:
  // Both grabbers report the standard values, 0, 100, 100, 100, 0 on the sliders, but
  // for a brightness or hue a test gave them.
  void Open() {
    driver_.DeviceCount = 2;
    for (int16_t grabber = 1; grabber <= 2; ++grabber) {
      driver_.Brightness.try_emplace(grabber, 0);
      driver_.Contrast[grabber] = 216;
      driver_.SatU[grabber] = 254;
      driver_.SatV[grabber] = 214;
      driver_.Hue.try_emplace(grabber, 0);
    }
    model_.Form_Load();
  }

  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  AcquisitionSettings settings_;
  ImageControlModel model_{driver_, platform_, settings_, [] {}};
};

// What the dialog leaves on each grabber it showed, put on a board at a later live start,
// sends that board the very values the dialog's sliders sent.
TEST_F(BoardAdjustmentsTest, WhatTheDialogLeftGoesBackOnTheBoardAsTheSlidersSentIt) {
  Open();
  model_.HScrollBrightness.SetValue(-17);
  model_.HScrollContrast.SetValue(150);
  model_.HScrollSatU.SetValue(33);
  model_.HScrollSatV.SetValue(201);
  model_.HScrollHue.SetValue(-88);
  model_.chkLuma.Toggle();
  model_.comboGrabberNumber.SetText("2");
  model_.comboGrabberNumber.OnClick();

  const std::map<int16_t, BoardAdjustments> shown = model_.Adjustments();
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown.at(1).Positions, (SliderPositions{-17, 150, 33, 201, -88}));
  EXPECT_EQ(shown.at(1).Luma, std::optional<int16_t>(0));
  EXPECT_EQ(shown.at(2), BoardAdjustments{});

  log_.Clear();
  PutAdjustments(1, shown.at(1), driver_, platform_);
  EXPECT_EQ(
      log_.Entries(),
      EachChecked({"Set_Brightness(1, " + std::to_string(driver_.Brightness[1]) + ")",
                   "Set_Contrast(1, " + std::to_string(driver_.Contrast[1]) + ")",
                   "Set_Saturation(1, " + std::to_string(driver_.SatU[1]) + ", " +
                       std::to_string(driver_.SatV[1]) + ")",
                   "Set_Hue(1, " + std::to_string(driver_.Hue[1]) + ")", "Set_LDec(1, 0, 0)"}));
}

// A board may report a value beyond a slider's range; the slider shows it at its end, and
// that is what is kept, so the value can be read back.
TEST_F(BoardAdjustmentsTest, AValueBeyondASlidersRangeIsKeptAtItsEnd) {
  driver_.Brightness[1] = 200;
  driver_.Hue[1] = -300;
  Open();
  EXPECT_EQ(model_.Adjustments().at(1).Positions[0], ImageControlModel::kHighestPositions[0]);
  EXPECT_EQ(model_.Adjustments().at(1).Positions[4], ImageControlModel::kLowestPositions[4]);
}

TEST_F(BoardAdjustmentsTest, ALumaFilterNeverSwitchedIsLeftAsTheBoardHasIt) {
  PutAdjustments(3, BoardAdjustments{}, driver_, platform_);
  EXPECT_TRUE(log_.Only({"Set_LDec"}).empty());
  EXPECT_EQ(log_.Only({"Set_"}), (Calls{"Set_Brightness(3, 0)", "Set_Contrast(3, 216)",
                                        "Set_Saturation(3, 254, 214)", "Set_Hue(3, 0)"}));
}

}  // namespace
