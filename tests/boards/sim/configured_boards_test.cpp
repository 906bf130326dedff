// The simulated boards as their environment configures them, each configuration in a
// fresh process: the library reads its variables once, when it loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "tests/boards/contract/grab_helpers.h"

namespace {

using namespace board_test;

// One configuration under test: the values for the three MORVANE_SIM_* variables, the checks to
// run on the driver loaded with them, and a regular expression that the child's standard error
// must match, where an empty one matches any output.
struct ConfigurationCase {
  const char* Name;
  // Null leaves the variable unset.
  const char* Boards;
  // Boards are separated by ';' and each names its channels after ':', comma-separated:
  // "3:4,9;4:1" gives board 3 channels 4 and 9 and board 4 channel 1, as the SignalsOnlyWhereNamed
  // checks show.
  const char* Signals;
  // Entries are operation:grabber:code separated by ';', so "Set_Image:2:5" makes grabber 2's
  // Set_Image leave error 5 while the other grabbers' calls still succeed.
  const char* Fail;
  std::function<void(GrabberDriver&)> Check;
  // What the library must say on standard error while loading.
  const char* Message;
  // Lets gtest print the case's name in failure messages instead of a byte dump of the struct.
  friend void PrintTo(const ConfigurationCase& c, std::ostream* os) { *os << c.Name; }
};

class ConfiguredBoardsTest : public ::testing::TestWithParam<ConfigurationCase> {};

// A null value unsets the variable, so that variable cannot leak into the child and the library
// takes its default.
void SetOrUnset(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

// Set_Channel restarts the signal readings, so each call sees the sequence afresh. A live channel
// reads 2 and then 3, and a dead one reads 0.
bool HasSignal(GrabberDriver& driver, int16_t grabber, int16_t channel) {
  driver.Set_Channel(grabber, channel);
  const int16_t first = driver.Get_Signal_Status(grabber);
  // If the first read is not 2, short-circuiting skips the second read.
  return first == 2 && driver.Get_Signal_Status(grabber) == 3;
}

TEST_P(ConfiguredBoardsTest, LoadsWithTheConfiguration) {
  // The "threadsafe" style re-executes the test binary for the child, so every configuration loads
  // the library in a new process that reads its variables anew.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ConfigurationCase& c = GetParam();
  // The child exits with 1 if any expectation failed, so the parent sees a failed check as a wrong
  // exit code. fflush is needed because _Exit does not flush stdio buffers or run static
  // destructors.
  EXPECT_EXIT(
      {
        SetOrUnset("MORVANE_SIM_BOARDS", c.Boards);
        SetOrUnset("MORVANE_SIM_SIGNALS", c.Signals);
        SetOrUnset("MORVANE_SIM_FAIL", c.Fail);
        auto driver = LoadSimulatedBoards();
        if (driver) c.Check(*driver);
        std::fflush(stdout);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), c.Message);
}

// The last argument names each instantiation after its Name, so the names appear in test IDs.
INSTANTIATE_TEST_SUITE_P(
    Environments, ConfiguredBoardsTest,
    ::testing::Values(
        ConfigurationCase{"NothingSetGivesTwoBoardsAtTheirStartValues", nullptr, nullptr, nullptr,
                          [](GrabberDriver& d) {
                            // With no variables set, there are two boards with the same start
                            // values that ResetBoards restores.
                            EXPECT_EQ(d.Max_Device_Number(), 2);
                            for (int16_t g = 1; g <= 2; ++g) {
                              EXPECT_EQ(d.Get_Brightness(g), 0);
                              EXPECT_EQ(d.Get_Contrast(g), 216);
                              EXPECT_EQ(d.Get_Sat_U(g), 254);
                              EXPECT_EQ(d.Get_Sat_V(g), 214);
                              EXPECT_EQ(d.Get_HUE(g), 0);
                            }
                            EXPECT_EQ(d.Get_Error(), 0);
                          },
                          ""},
        ConfigurationCase{"SignalsOnlyWhereNamed", "4", "3:4,9;4:1", nullptr,
                          [](GrabberDriver& d) {
                            EXPECT_EQ(d.Max_Device_Number(), 4);
                            EXPECT_TRUE(HasSignal(d, 3, 4));
                            EXPECT_TRUE(HasSignal(d, 3, 9));
                            EXPECT_FALSE(HasSignal(d, 3, 1));
                            EXPECT_TRUE(HasSignal(d, 4, 1));
                            EXPECT_FALSE(HasSignal(d, 1, 1)) << "boards not named have none";
                            EXPECT_FALSE(HasSignal(d, 2, 2));
                            EXPECT_EQ(d.Get_Error(), 0);
                          },
                          ""},
        ConfigurationCase{"NoBoards", "0", nullptr, nullptr,
                          [](GrabberDriver& d) {
                            // Even with a count of zero, grabber 1's Set_Composite and Set_LDec
                            // leave code 0. Set_Channel on grabber 1 and Set_LDec on grabber 2
                            // leave 4, and Initialize leaves 3.
                            d.Set_Composite(1);
                            d.Set_LDec(1, 1, 0);
                            EXPECT_EQ(d.Get_Error(), 0) << "grabber 1's input settings are taken";
                            EXPECT_EQ(d.Max_Device_Number(), 0);
                            d.Set_Channel(1, 1);
                            EXPECT_EQ(d.Get_Error(), 4);
                            d.Set_LDec(2, 1, 0);
                            EXPECT_EQ(d.Get_Error(), 4);
                            d.Initialize(1);
                            EXPECT_EQ(d.Get_Error(), 3);
                          },
                          ""},
        ConfigurationCase{"InjectedFailuresHitTheirOperationAndGrabberOnly", nullptr, nullptr,
                          "Set_Image:2:5;Set_LDec:1:2;Set_Channel:3:1",
                          [](GrabberDriver& d) {
                            // Grabber 1's Set_LDec fails with code 2 on each call whatever its
                            // arguments. Grabber 2's Set_LDec and grabber 1's Set_Image, which
                            // have no entry, leave 0.
                            const FieldValues field = Window(320, 240, 320, 240, kGrey8);
                            d.Set_LDec(1, 1, 0);
                            EXPECT_EQ(d.Get_Error(), 2);
                            d.Set_LDec(1, 0, 0);
                            EXPECT_EQ(d.Get_Error(), 2) << "every call fails";
                            d.Set_LDec(2, 1, 0);
                            EXPECT_EQ(d.Get_Error(), 0);
                            SetImage(d, 2, field, Unused(kGrey8));
                            EXPECT_EQ(d.Get_Error(), 5);
                            SetImage(d, 1, field, Unused(kGrey8));
                            EXPECT_EQ(d.Get_Error(), 0);
                            // Injected failures take effect even on a board beyond the count:
                            // grabber 3 gets the injected code 1 rather than 4.
                            d.Set_Channel(3, 1);
                            EXPECT_EQ(d.Get_Error(), 1) << "even on a board beyond the count";
                          },
                          ""},
        ConfigurationCase{"MalformedValuesAreReportedAndTheDefaultsUsed", "7", "1:0", "Set_Image",
                          [](GrabberDriver& d) {
                            // Each malformed value is reported on standard error in the order the
                            // regex expects, and its default is used instead. That means two
                            // boards, signals on board 1 channel 3 and board 2 channel 5, and no
                            // injected failure, so Set_Image succeeds.
                            EXPECT_EQ(d.Max_Device_Number(), 2);
                            EXPECT_TRUE(HasSignal(d, 1, 3));
                            EXPECT_TRUE(HasSignal(d, 2, 5));
                            SetImage(d, 1, Window(320, 240, 320, 240, kGrey8), Unused(kGrey8));
                            EXPECT_EQ(d.Get_Error(), 0);
                          },
                          "MORVANE_SIM_BOARDS=\"7\" is malformed.*"
                          "MORVANE_SIM_SIGNALS=\"1:0\" is malformed.*"
                          "MORVANE_SIM_FAIL=\"Set_Image\" is malformed"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
