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
  void SetUp() override {
    model.Close = [this] { ++closed; };
  }

  AcquisitionSettings settings;
  BasicSettingsModel model{settings};
  int closed = 0;
};

struct OpeningCase {
  int16_t colorSystem;
  OptionButtonModel BasicSettingsModel::*selected;
  friend void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << "colour system " << c.colorSystem;
  }
};

class BasicSettingsOpeningTest : public BasicSettingsModelTest,
                                 public testing::WithParamInterface<OpeningCase> {};

TEST_P(BasicSettingsOpeningTest, SelectsTheOptionOfTheCurrentCodeAndRemembersIt) {
  settings.ColorSystem = GetParam().colorSystem;
  model.Form_Load();
  EXPECT_EQ(model.ColorSystemFrame.Selected(), &(model.*GetParam().selected));
  EXPECT_EQ(model.SavedColorSystem, GetParam().colorSystem);
  EXPECT_EQ(settings.ColorSystem, GetParam().colorSystem) << "opening changes no code";
}

// A code without an option keeps the initial selection.
INSTANTIATE_TEST_SUITE_P(Codes, BasicSettingsOpeningTest,
                         testing::Values(OpeningCase{0, &BasicSettingsModel::optNTSC_M},
                                         OpeningCase{1, &BasicSettingsModel::optPAL_BDGHI},
                                         OpeningCase{5, &BasicSettingsModel::optAUTO},
                                         OpeningCase{3, &BasicSettingsModel::optPAL_BDGHI}));

using Step = std::function<void(BasicSettingsModel&)>;

struct SelectionCase {
  const char* name;
  int16_t opening;
  std::vector<Step> picks;
  std::vector<int16_t> codesAfterEachPick;
  Step leave;
  int16_t codeAfterLeaving;
  friend void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }
};

class BasicSettingsSelectionTest : public BasicSettingsModelTest,
                                   public testing::WithParamInterface<SelectionCase> {};

TEST_P(BasicSettingsSelectionTest, EverySelectionIsStoredAtOnce) {
  const SelectionCase& c = GetParam();
  settings.ColorSystem = c.opening;
  model.Form_Load();
  for (size_t i = 0; i < c.picks.size(); ++i) {
    c.picks[i](model);
    EXPECT_EQ(settings.ColorSystem, c.codesAfterEachPick[i]) << "after pick " << i;
  }
  c.leave(model);
  EXPECT_EQ(settings.ColorSystem, c.codeAfterLeaving);
  EXPECT_EQ(closed, 1);
}

const Step kPickNTSC = [](BasicSettingsModel& m) { m.optNTSC_M.Select(); };
const Step kPickPAL = [](BasicSettingsModel& m) { m.optPAL_BDGHI.Select(); };
const Step kPickAUTO = [](BasicSettingsModel& m) { m.optAUTO.Select(); };
const Step kOK = [](BasicSettingsModel& m) { m.cmdOK_Click(); };
const Step kCancel = [](BasicSettingsModel& m) { m.cmdCancel_Click(); };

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
    [](const testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(BasicSettingsModelTest, UnsupportedSystemsAndTheBoardTypesCannotBeChosen) {
  model.Form_Load();
  for (const OptionButtonModel* option :
       {&model.optSECAM, &model.optPAL_M, &model.optPAL_N, &model.optKR210, &model.optPB440,
        &model.NT520, &model.NT520M3})
    EXPECT_FALSE(option->Enabled());
  for (const OptionButtonModel* option : {&model.optNTSC_M, &model.optPAL_BDGHI, &model.optAUTO})
    EXPECT_TRUE(option->Enabled());
  EXPECT_EQ(model.GrabbertypeFrame.Selected(), &model.optKR210);
}

TEST_F(BasicSettingsModelTest, ChosenSystemReachesTheBoardAtTheNextSetUp) {
  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  settings.ColorSystem = kPAL_BDGHI;
  settings.Field1 = {0, 0, 640, 480, 640, 480, kRgb24};
  model.Form_Load();
  model.optAUTO.Select();
  model.cmdOK_Click();
  EXPECT_EQ(log.Entries(), Calls{}) << "the dialog sends nothing itself";

  ApplyImageSettings(2, settings, driver, platform);
  EXPECT_EQ(log.Entries(),
            (Calls{"Set_Image(2, 0, 0, 640, 480, 640, 480, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 1)",
                   "Get_Error()", "Set_Color_System(2, 5)", "Get_Error()"}));
}

}  // namespace
