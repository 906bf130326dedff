/*
 * Tests ColorBarsCommand, which switches colour bars on grabber 1 through the driver and mirrors
 * the state in the ColorBarsChecked flag of MenuRules. Each switch is checked for an error at
 * once. A failure shows the code's message, stops grabber 1 and ends the program with code 3,
 * which surfaces as ProgramEnded.
 */
#include "adjust/color_bars_command.h"

#include <gtest/gtest.h>

#include "core/menu_rules.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class ColorBarsCommandTest : public testing::Test {
 protected:
  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  ProgramState state_;
  MenuRules rules_{state_, [] {}};
  ColorBarsCommand colorBars_{rules_, driver_, platform_};
};

TEST_F(ColorBarsCommandTest, EachSwitchIsCheckedAtOnce) {
  colorBars_.Toggle();
  EXPECT_TRUE(rules_.Flags().ColorBarsChecked);
  colorBars_.Toggle();
  EXPECT_FALSE(rules_.Flags().ColorBarsChecked);
  // Two toggles send on and then off, each followed by its own error check.
  EXPECT_EQ(log_.Entries(), EachChecked({"Set_ColorBars(1, 1)", "Set_ColorBars(1, 0)"}));
}

struct ColorBarsFault {
  const char* Name;
  bool On;
  int16_t Code;
  const char* Message;
  friend void PrintTo(const ColorBarsFault& c, std::ostream* os) { *os << c.Name; }
};

class ColorBarsFaultTest : public ColorBarsCommandTest,
                           public testing::WithParamInterface<ColorBarsFault> {};

TEST_P(ColorBarsFaultTest, FailedSwitchEndsTheProgramWithItsMessageAtOnce) {
  const ColorBarsFault& c = GetParam();
  // For the off case the bars are switched on first, so the failing toggle sends 0.
  if (!c.On) colorBars_.Toggle();
  // Grabber 1's Set_ColorBars is made to fail with this case's code.
  driver_.FailOn("Set_ColorBars", 1, c.Code);
  // Clearing leaves only the failing switch and its consequences in the log.
  log_.Clear();
  EXPECT_THROW(colorBars_.Toggle(), ProgramEnded);
  EXPECT_EQ(log_.Entries(),
            (Calls{std::string("Set_ColorBars(1, ") + (c.On ? "1)" : "0)"), "Get_Error()",
                   std::string("Message(") + c.Message + ")", "Stop_Grabber(1)", "EndProgram(3)"}));
}

// Codes 4 and 2 each have their own message, while 9 gets the catch-all unexpected-error message.
INSTANTIATE_TEST_SUITE_P(
    SwitchesAndCodes, ColorBarsFaultTest,
    testing::Values(ColorBarsFault{"OnCantFindGrabber", true, 4, "can't find grabber"},
                    ColorBarsFault{"OffCantFindGrabber", false, 4, "can't find grabber"},
                    ColorBarsFault{"OnRegisterNonExistent", true, 2, "register non-existent"},
                    ColorBarsFault{"OnUnexpected", true, 9, "unexpected error...have fun!"}),
    [](const testing::TestParamInfo<ColorBarsFault>& info) {
      return std::string(info.param.Name);
    });

}  // namespace
