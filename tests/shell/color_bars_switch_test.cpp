/*
 * Checks SwitchColorBars: each call flips the check mark in MenuRules and sends the new state at
 * once, and a failing call reads the driver's error, shows its message, stops the grabber and ends
 * the program by throwing ProgramEnded.
 */
#include "shell/color_bars_switch.h"

#include <gtest/gtest.h>

#include "shell/menu_rules.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

// Driver and platform write into one log, so their calls are compared in the order they were made.
class ColorBarsSwitchTest : public testing::Test {
 protected:
  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  ProgramState state;
  MenuRules rules{state};
};

TEST_F(ColorBarsSwitchTest, EachSwitchIsCheckedAtOnce) {
  SwitchColorBars(rules, driver, platform);
  EXPECT_TRUE(rules.Flags().ColorBarsChecked);
  SwitchColorBars(rules, driver, platform);
  EXPECT_FALSE(rules.Flags().ColorBarsChecked);
  EXPECT_EQ(log.Entries(), EachChecked({"Set_ColorBars(1, 1)", "Set_ColorBars(1, 0)"}));
}

struct ColorBarsFault {
  const char* name;
  bool on;
  int16_t code;
  const char* message;
};

class ColorBarsFaultTest : public ColorBarsSwitchTest,
                           public testing::WithParamInterface<ColorBarsFault> {};

TEST_P(ColorBarsFaultTest, FailedSwitchEndsTheProgramWithItsMessageAtOnce) {
  const ColorBarsFault& c = GetParam();
  // For the off case the bars are switched on first, so that the failing call sends 0.
  if (!c.on) SwitchColorBars(rules, driver, platform);
  driver.FailOn("Set_ColorBars", 1, c.code);
  // Clearing drops the calls made so far, leaving only those of the failing switch.
  log.Clear();
  EXPECT_THROW(SwitchColorBars(rules, driver, platform), ProgramEnded);
  EXPECT_EQ(log.Entries(),
            (Calls{std::string("Set_ColorBars(1, ") + (c.on ? "1)" : "0)"), "Get_Error()",
                   std::string("Message(") + c.message + ")", "Stop_Grabber(1)", "EndProgram(3)"}));
}

// Each case pairs a switch direction and error code with the message expected on screen.
INSTANTIATE_TEST_SUITE_P(
    SwitchesAndCodes, ColorBarsFaultTest,
    testing::Values(ColorBarsFault{"OnCantFindGrabber", true, 4, "can't find grabber"},
                    ColorBarsFault{"OffCantFindGrabber", false, 4, "can't find grabber"},
                    ColorBarsFault{"OnRegisterNonExistent", true, 2, "register non-existent"},
                    ColorBarsFault{"OnUnexpected", true, 9, "unexpected error...have fun!"}),
    [](const testing::TestParamInfo<ColorBarsFault>& info) {
      return std::string(info.param.name);
    });

}  // namespace
