/*
 * Tests BasicSettingsModel, the model behind the colour-system dialog, against a plain
 * AcquisitionSettings and a close callback that increments closed_. Form_Load selects the option
 * for the current code and remembers that code in SavedColorSystem. Each later selection writes
 * its code to the settings at once; OK keeps it, and Cancel puts the remembered code back. Each
 * test that leaves by OK or Cancel expects exactly one close. The model sends nothing to a driver,
 * so a chosen code reaches a board only through ApplyImageSettings.
 */
#include "adjust/basic_settings_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/acquisition_settings.h"
#include "driver/grabber_error_check.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class BasicSettingsModelTest : public testing::Test {
 protected:
  AcquisitionSettings settings_;
  int closed_ = 0;
  // The callback only counts closes, so tests can expect exactly one per OK or Cancel.
  BasicSettingsModel model_{settings_, [this] { ++closed_; }};
};

struct OpeningCase {
  int16_t ColorSystem;
  // A pointer to member names the option expected to be selected, so one table covers every
  // option.
  OptionButtonModel BasicSettingsModel::*Selected;
  friend void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << "colour system " << c.ColorSystem;
  }
};

class BasicSettingsOpeningTest : public BasicSettingsModelTest,
                                 public testing::WithParamInterface<OpeningCase> {};

TEST_P(BasicSettingsOpeningTest, SelectsTheOptionOfTheCurrentCodeAndRemembersIt) {
  settings_.ColorSystem = GetParam().ColorSystem;
  model_.Form_Load();
  // Addresses are compared, so the frame must report that very option object, not merely one with
  // the same caption.
  EXPECT_EQ(model_.ColorSystemFrame.Selected(), &(model_.*GetParam().Selected));
  EXPECT_EQ(model_.SavedColorSystem, GetParam().ColorSystem);
  EXPECT_EQ(settings_.ColorSystem, GetParam().ColorSystem) << "opening changes no code";
}

// A code without an option keeps the initial selection.
INSTANTIATE_TEST_SUITE_P(Codes, BasicSettingsOpeningTest,
                         testing::Values(OpeningCase{0, &BasicSettingsModel::optNTSC_M},
                                         OpeningCase{1, &BasicSettingsModel::optPAL_BDGHI},
                                         OpeningCase{5, &BasicSettingsModel::optAUTO},
                                         OpeningCase{3, &BasicSettingsModel::optPAL_BDGHI}));

using Step = std::function<void(BasicSettingsModel&)>;

struct SelectionCase {
  const char* Name;
  int16_t Opening;
  std::vector<Step> Picks;
  // Index-aligned with Picks: entry i is the code expected right after pick i, so it must be at
  // least as long as Picks.
  std::vector<int16_t> CodesAfterEachPick;
  Step Leave;
  int16_t CodeAfterLeaving;
  friend void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.Name; }
};

class BasicSettingsSelectionTest : public BasicSettingsModelTest,
                                   public testing::WithParamInterface<SelectionCase> {};

TEST_P(BasicSettingsSelectionTest, EverySelectionIsStoredAtOnce) {
  const SelectionCase& c = GetParam();
  settings_.ColorSystem = c.Opening;
  model_.Form_Load();
  for (size_t i = 0; i < c.Picks.size(); ++i) {
    c.Picks[i](model_);
    EXPECT_EQ(settings_.ColorSystem, c.CodesAfterEachPick[i]) << "after pick " << i;
  }
  c.Leave(model_);
  EXPECT_EQ(settings_.ColorSystem, c.CodeAfterLeaving);
  EXPECT_EQ(closed_, 1);
}

const Step kPickNTSC = [](BasicSettingsModel& m) { m.optNTSC_M.Select(); };
const Step kPickPAL = [](BasicSettingsModel& m) { m.optPAL_BDGHI.Select(); };
const Step kPickAUTO = [](BasicSettingsModel& m) { m.optAUTO.Select(); };
const Step kOK = [](BasicSettingsModel& m) { m.cmdOK_Click(); };
const Step kCancel = [](BasicSettingsModel& m) { m.cmdCancel_Click(); };

// Traced: CancelRestoresTheOpeningNotTheLastChoice opens on 1, NTSC stores 0, AUTO stores 5, and
// Cancel returns to the saved 1, not to 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BasicSettingsSelectionTest,
    testing::Values(SelectionCase{"PalToAutoThenOk", 1, {kPickAUTO}, {5}, kOK, 5},
                    SelectionCase{"AutoToNtscThenCancel", 5, {kPickNTSC}, {0}, kCancel, 5},
                    SelectionCase{"CancelRestoresTheOpeningNotTheLastChoice",
                                  1,
                                  {kPickNTSC, kPickAUTO},
                                  {0, 5},
                                  kCancel,
                                  1},
                    SelectionCase{"NtscToPalThenOk", 0, {kPickPAL}, {1}, kOK, 1}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.Name); });

// Besides the disabled options, the grabber-type frame still shows KR210 as selected even though
// that option is disabled.
TEST_F(BasicSettingsModelTest, UnsupportedSystemsAndTheBoardTypesCannotBeChosen) {
  model_.Form_Load();
  for (const OptionButtonModel* option :
       {&model_.optSECAM, &model_.optPAL_M, &model_.optPAL_N, &model_.optKR210, &model_.optPB440,
        &model_.NT520, &model_.NT520M3})
    EXPECT_FALSE(option->Enabled());
  for (const OptionButtonModel* option : {&model_.optNTSC_M, &model_.optPAL_BDGHI, &model_.optAUTO})
    EXPECT_TRUE(option->Enabled());
  EXPECT_EQ(model_.GrabbertypeFrame.Selected(), &model_.optKR210);
}

TEST_F(BasicSettingsModelTest, ChosenSystemReachesTheBoardAtTheNextSetUp) {
  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  settings_.ColorSystem = kPAL_BDGHI;
  settings_.Field1 = {0, 0, 640, 480, 640, 480, kRgb24};
  model_.Form_Load();
  model_.optAUTO.Select();
  model_.cmdOK_Click();
  // OK only changes the settings; the board learns the code later, in the call below.
  EXPECT_EQ(log.Entries(), Calls{}) << "the dialog sends nothing itself";

  // The chosen AUTO code 5 reaches the board twice, once inside Set_Image and once as
  // Set_Color_System(2, 5), and each call is followed by an error check.
  ApplyImageSettings(2, settings_, driver, platform);
  EXPECT_EQ(log.Entries(),
            (Calls{"Set_Image(2, 0, 0, 640, 480, 640, 480, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 1)",
                   "Get_Error()", "Set_Color_System(2, 5)", "Get_Error()"}));
}

}  // namespace
