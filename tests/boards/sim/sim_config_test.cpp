// Reading the simulated boards' configuration from its environment variables.
#include "boards/sim/sim_config.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

// Expected is nullopt when the text must be rejected.
struct BoardCountCase {
  const char* Text;
  std::optional<int> Expected;
  friend void PrintTo(const BoardCountCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }
};

class BoardCountTest : public ::testing::TestWithParam<BoardCountCase> {};

TEST_P(BoardCountTest, AcceptsZeroToFourOnly) {
  EXPECT_EQ(SimConfig::ParseBoardCount(GetParam().Text), GetParam().Expected);
}

// Surrounding spaces are allowed. Numbers past 4, negative numbers, trailing characters and words
// are all rejected.
INSTANTIATE_TEST_SUITE_P(
    Texts, BoardCountTest,
    ::testing::Values(BoardCountCase{"0", 0}, BoardCountCase{"4", 4}, BoardCountCase{" 3 ", 3},
                      BoardCountCase{"5", std::nullopt}, BoardCountCase{"-1", std::nullopt},
                      BoardCountCase{"2x", std::nullopt}, BoardCountCase{"two", std::nullopt},
                      BoardCountCase{"", std::nullopt}));

// Builds a SignalMap of four channel masks, board 1 first. Boards not given get 0.
SimConfig::SignalMap Signals(uint16_t board1, uint16_t board2 = 0, uint16_t board3 = 0,
                             uint16_t board4 = 0) {
  return {board1, board2, board3, board4};
}
// Sets bit `channel` in the mask. For example, Ch(1) | Ch(3) = 2 + 8 = 10.
constexpr uint16_t Ch(int channel) {
  return static_cast<uint16_t>(1u << channel);
}

struct SignalsCase {
  const char* Text;
  std::optional<SimConfig::SignalMap> Expected;
  friend void PrintTo(const SignalsCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }
};

class SignalsTest : public ::testing::TestWithParam<SignalsCase> {};

TEST_P(SignalsTest, ParsesBoardsAndTheirChannels) {
  EXPECT_EQ(SimConfig::ParseSignals(GetParam().Text), GetParam().Expected);
}

// The syntax is board:channel,channel, with boards separated by ';'. A repeated board merges its
// channels, so " 1 : 1 , 2 ; 1:4" gives 2 + 4 + 16 = 22. Rejected: a board outside 1..4, a channel
// of 0 or 10, an empty item, a trailing ';', a missing channel list, and a non-numeric board.
INSTANTIATE_TEST_SUITE_P(
    Texts, SignalsTest,
    ::testing::Values(SignalsCase{"1:1,3;2:2,5", Signals(Ch(1) | Ch(3), Ch(2) | Ch(5))},
                      SignalsCase{"4:9", Signals(0, 0, 0, Ch(9))},
                      SignalsCase{" 1 : 1 , 2 ; 1:4", Signals(Ch(1) | Ch(2) | Ch(4))},
                      SignalsCase{"", Signals(0)}, SignalsCase{"1", std::nullopt},
                      SignalsCase{"1:", std::nullopt}, SignalsCase{"5:1", std::nullopt},
                      SignalsCase{"0:1", std::nullopt}, SignalsCase{"1:0", std::nullopt},
                      SignalsCase{"1:10", std::nullopt}, SignalsCase{"1:1,,2", std::nullopt},
                      SignalsCase{"1:1;", std::nullopt}, SignalsCase{"x:1", std::nullopt}));

// The default masks are 10 for board 1 (channels 1 and 3) and 36 for board 2 (channels 2 and 5).
// Board 3 has no channels in the map.
TEST(SimConfigTest, DefaultSignalsAreBoardOneChannelsOneAndThreeBoardTwoTwoAndFive) {
  const SimConfig config;
  EXPECT_EQ(config.BoardCount, 2);
  EXPECT_EQ(config.Signals, Signals(Ch(1) | Ch(3), Ch(2) | Ch(5)));
  EXPECT_TRUE(config.HasSignal(2, 5));
  EXPECT_FALSE(config.HasSignal(2, 3));
  EXPECT_FALSE(config.HasSignal(3, 1));
  EXPECT_TRUE(config.Failures.empty());
}

using Failures = std::vector<SimConfig::Failure>;

struct FailuresCase {
  const char* Text;
  std::optional<Failures> Expected;
  friend void PrintTo(const FailuresCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }
};

class FailuresTest : public ::testing::TestWithParam<FailuresCase> {};

TEST_P(FailuresTest, ParsesOperationGrabberAndCode) {
  EXPECT_EQ(SimConfig::ParseFailures(GetParam().Text), GetParam().Expected);
}

// The syntax is operation:grabber:code, separated by ';', with spaces allowed and negative codes
// accepted. Rejected: a missing or extra part, an unknown or misspelt operation, Get_Error,
// grabber 0, code 0, a non-numeric code and 40000.
INSTANTIATE_TEST_SUITE_P(
    Texts, FailuresTest,
    ::testing::Values(
        FailuresCase{"Set_Image:3:5;Set_LDec:1:2",
                     Failures{{SimOperation::Set_Image, 3, 5}, {SimOperation::Set_LDec, 1, 2}}},
        FailuresCase{" Data_Present : 2 : -1 ", Failures{{SimOperation::Data_Present, 2, -1}}},
        FailuresCase{"", Failures{}}, FailuresCase{"Set_Image:3", std::nullopt},
        FailuresCase{"Set_Image:1:5:7", std::nullopt}, FailuresCase{"Set_Imag:1:5", std::nullopt},
        FailuresCase{"Get_Error:1:5", std::nullopt}, FailuresCase{"Set_Image:0:5", std::nullopt},
        FailuresCase{"Set_Image:1:0", std::nullopt}, FailuresCase{"Set_Image:1:x", std::nullopt},
        FailuresCase{"Set_Image:1:40000", std::nullopt}));

// FailureCode gives the configured code only when both operation and grabber match, and 0
// otherwise.
TEST(SimConfigTest, AConfiguredFailureHitsOnlyItsOperationAndGrabber) {
  SimConfig config;
  config.Failures = {{SimOperation::Set_Image, 3, 5}};
  EXPECT_EQ(config.FailureCode(SimOperation::Set_Image, 3), 5);
  EXPECT_EQ(config.FailureCode(SimOperation::Set_Image, 1), 0);
  EXPECT_EQ(config.FailureCode(SimOperation::Set_LDec, 3), 0);
}

using Events = std::vector<SimConfig::Event>;

struct EventsCase {
  const char* Text;
  std::optional<Events> Expected;
  friend void PrintTo(const EventsCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }
};

class EventsTest : public ::testing::TestWithParam<EventsCase> {};

TEST_P(EventsTest, ParsesBoardChannelStartAndLength) {
  EXPECT_EQ(SimConfig::ParseEvents(GetParam().Text), GetParam().Expected);
}

// The syntax is board:channel@start+length, separated by ','. It differs from the ';' used for
// signals, so ';' here is rejected. '@' must come before '+'. Also rejected: board 5, channel 0, a
// negative start, a zero length, a missing channel and a trailing ','.
INSTANTIATE_TEST_SUITE_P(
    Texts, EventsTest,
    ::testing::Values(EventsCase{"1:1@20+4,2:2@60+3", Events{{1, 1, 20, 4}, {2, 2, 60, 3}}},
                      EventsCase{" 4 : 9 @ 0 + 1 ", Events{{4, 9, 0, 1}}}, EventsCase{"", Events{}},
                      EventsCase{"1:1@20", std::nullopt}, EventsCase{"1:1+4@20", std::nullopt},
                      EventsCase{"1@20+4", std::nullopt}, EventsCase{"5:1@20+4", std::nullopt},
                      EventsCase{"1:0@20+4", std::nullopt}, EventsCase{"1:1@-1+4", std::nullopt},
                      EventsCase{"1:1@20+0", std::nullopt}, EventsCase{"1:1@20+4,", std::nullopt},
                      EventsCase{"1:1@20+4;2:2@60+3", std::nullopt}));

// Second is turned into microseconds for Crossing. For example, 23.99 s becomes 23,990,000.
struct MovingCase {
  const char* Name;
  int Board;
  int Channel;
  double Second;
  bool Still;
  bool Crossing;
  friend void PrintTo(const MovingCase& c, std::ostream* os) { *os << c.Name; }
};

class MovingTest : public ::testing::TestWithParam<MovingCase> {};

// Board 1 channel 1 stands still, the ball crossing it from the 20th second for 4 seconds;
// board 1 channel 3 is not still.
TEST_P(MovingTest, TheBallCrossesAStillSceneOnlyDuringItsEvents) {
  SimConfig config;
  config.StillInputs = Signals(Ch(1));
  config.Events = {{1, 1, 20, 4}, {1, 3, 5, 1}};
  const MovingCase& c = GetParam();
  EXPECT_EQ(config.Still(c.Board, c.Channel), c.Still);
  EXPECT_EQ(config.Crossing(c.Board, c.Channel, static_cast<int64_t>(c.Second * 1e6)), c.Crossing);
}

INSTANTIATE_TEST_SUITE_P(Moments, MovingTest,
                         ::testing::Values(MovingCase{"StillBefore", 1, 1, 19.99, true, false},
                                           MovingCase{"EventStarts", 1, 1, 20.0, true, true},
                                           MovingCase{"EventLasts", 1, 1, 23.99, true, true},
                                           MovingCase{"EventOver", 1, 1, 24.0, true, false},
                                           MovingCase{"NotStill", 1, 3, 5.5, false, true},
                                           MovingCase{"StillOnlyOnItsBoard", 2, 1, 21.0, false,
                                                      false}));

std::map<std::string, std::string> g_environment;
const char* FromTestEnvironment(const char* name) {
  const auto found = g_environment.find(name);
  // An unset name gives nullptr.
  return found == g_environment.end() ? nullptr : found->second.c_str();
}

// Each variable is parsed on its own. A malformed BOARDS keeps the default of 2, and a malformed
// EVENTS leaves the list empty. The valid SIGNALS value "3:4" is taken even though board 3 lies
// past the count. Only malformed variables are reported, in the form NAME="text" is malformed.
TEST(SimConfigTest, ReadsEachVariableAndKeepsTheDefaultOfAMalformedOne) {
  g_environment = {{"MORVANE_SIM_BOARDS", "9"},
                   {"MORVANE_SIM_SIGNALS", "3:4"},
                   {"MORVANE_SIM_STILL", "1:2;4:9"},
                   {"MORVANE_SIM_EVENTS", "1:2@20+x"},
                   {"MORVANE_SIM_FAIL", "Set_Channel:1:1"}};
  std::ostringstream errors;
  const SimConfig config = SimConfig::Read(FromTestEnvironment, errors);
  EXPECT_EQ(config.BoardCount, 2);
  EXPECT_EQ(config.Signals, Signals(0, 0, Ch(4)));
  EXPECT_EQ(config.Failures, (Failures{{SimOperation::Set_Channel, 1, 1}}));
  EXPECT_EQ(config.StillInputs, Signals(Ch(2), 0, 0, Ch(9)));
  EXPECT_TRUE(config.Events.empty());
  EXPECT_NE(errors.str().find("MORVANE_SIM_BOARDS=\"9\" is malformed"), std::string::npos)
      << errors.str();
  EXPECT_NE(errors.str().find("MORVANE_SIM_EVENTS=\"1:2@20+x\" is malformed"), std::string::npos)
      << errors.str();
  EXPECT_EQ(errors.str().find("SIGNALS"), std::string::npos) << errors.str();
}

// With nothing set, Read must give every default and write nothing to errors.
TEST(SimConfigTest, UnsetVariablesGiveTheDefaultsSilently) {
  g_environment = {};
  std::ostringstream errors;
  const SimConfig config = SimConfig::Read(FromTestEnvironment, errors);
  EXPECT_EQ(config.BoardCount, 2);
  EXPECT_EQ(config.Signals, SimConfig::DefaultSignals());
  EXPECT_EQ(config.StillInputs, SimConfig::SignalMap{});
  EXPECT_TRUE(config.Events.empty());
  EXPECT_TRUE(config.Failures.empty());
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
