#include "adjust/color_bars_command.h"

#include <gtest/gtest.h>

#include "core/menu_rules.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

TEST(ColorBarsCommandTest, TwiceSwitchesGrabberOneOnThenOffAndEndsUnchecked) {
  CallLog log;
  RecordingDriver driver(log);
  FakePlatform platform(log);
  ProgramState state;
  MenuRules rules{state, [] {}};
  ColorBarsCommand colorBars{rules, driver, platform};
  colorBars.Toggle();
  EXPECT_TRUE(rules.Flags().ColorBarsChecked);
  colorBars.Toggle();
  EXPECT_FALSE(rules.Flags().ColorBarsChecked);
  EXPECT_EQ(log.Entries(),
            (Calls{"Set_ColorBars(1, 1)", "Get_Error()", "Set_ColorBars(1, 0)", "Get_Error()"}));
}

}  // namespace
