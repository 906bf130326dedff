#include "adjust/color_bars_command.h"

#include <gtest/gtest.h>

#include "core/menu_rules.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class ColorBarsCommandTest : public testing::Test {
 protected:
  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  ProgramState state;
  MenuRules rules{state, [] {}};
  ColorBarsCommand colorBars{rules, driver, platform};
};

TEST_F(ColorBarsCommandTest, EachSwitchIsCheckedAtOnce) {
  colorBars.Toggle();
  EXPECT_TRUE(rules.Flags().ColorBarsChecked);
  colorBars.Toggle();
  EXPECT_FALSE(rules.Flags().ColorBarsChecked);
  EXPECT_EQ(log.Entries(), EachChecked({"Set_ColorBars(1, 1)", "Set_ColorBars(1, 0)"}));
}

struct ColorBarsFault {
  const char* name;
  bool on;
  int16_t code;
  const char* message;
  friend void PrintTo(const ColorBarsFault& c, std::ostream* os) { *os << c.name; }
};

class ColorBarsFaultTest : public ColorBarsCommandTest,
                           public testing::WithParamInterface<ColorBarsFault> {};

TEST_P(ColorBarsFaultTest, FailedSwitchEndsTheProgramWithItsMessageAtOnce) {
  const ColorBarsFault& c = GetParam();
  if (!c.on) colorBars.Toggle();
  driver.FailOn("Set_ColorBars", 1, c.code);
  log.Clear();
  EXPECT_THROW(colorBars.Toggle(), ProgramEnded);
  EXPECT_EQ(log.Entries(),
            (Calls{std::string("Set_ColorBars(1, ") + (c.on ? "1)" : "0)"), "Get_Error()",
                   std::string("Message(") + c.message + ")", "Stop_Grabber(1)", "EndProgram(3)"}));
}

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
