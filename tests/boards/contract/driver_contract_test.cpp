// What every driver library answers through the program's run-time binding: the library
// and what to expect of its boards come from the environment (see contract_target.h), by
// default the simulated boards with their default configuration. Built as a program of
// its own, so it can run against a library anywhere, such as a real kernel's devices.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/boards/contract/contract_target.h"
#include "tests/boards/contract/grab_helpers.h"

namespace {

using namespace board_test;
using std::chrono::microseconds;
using std::chrono::steady_clock;

// Every test reads the same cached target.
const ContractTarget& Target() {
  return ContractTarget::FromEnvironment();
}
// The last board, and the first grabber number beyond the boards.
int16_t Last() {
  return static_cast<int16_t>(Target().Boards);
}
int16_t Beyond() {
  return static_cast<int16_t>(Target().Boards + 1);
}

class DriverContractTest : public ::testing::Test {
 protected:
  // A malformed environment fails the test before any library is loaded. ResetBoards gives each
  // test boards in the same starting state.
  void SetUp() override {
    ASSERT_EQ(Target().Error, "");
    driver_ = LoadDriver(Target().Library);
    ASSERT_NE(driver_, nullptr);
    ResetBoards(*driver_);
  }
  std::unique_ptr<LibraryDriver> driver_;
};

// Call makes one driver call, and Expected is the code Get_Error must then report.
struct ErrorCase {
  const char* Name;
  std::function<void(GrabberDriver&)> Call;
  int16_t Expected;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.Name; }
};

class DriverErrorTest : public DriverContractTest,
                        public ::testing::WithParamInterface<ErrorCase> {};

// The second Get_Error must read 0, because reading the error clears it.
TEST_P(DriverErrorTest, SetsTheErrorCodeThatGetErrorReportsOnce) {
  GetParam().Call(*driver_);
  EXPECT_EQ(driver_->Get_Error(), GetParam().Expected);
  EXPECT_EQ(driver_->Get_Error(), 0);
}

// One valid 320 x 240 grey field, used where a case needs a correct field next to the one under
// test.
const FieldValues kField = Window(320, 240, 320, 240, kGrey8);

// Pairs of cases pin each range at its edge as tested: grabber 0 or Beyond() gives 4, and Last()
// is accepted; Initialize of Beyond() gives 3; channel 0 or 10 gives 5, and 9 is accepted; colour
// system 2 gives 5, and 5 is accepted; a register other than 0 gives 2; a bad image setting gives
// 5.
INSTANTIATE_TEST_SUITE_P(
    Calls, DriverErrorTest,
    ::testing::Values(
        ErrorCase{"GrabberBeyondTheCount", [](auto& d) { d.Set_Channel(Beyond(), 1); }, 4},
        ErrorCase{"GrabberZero", [](auto& d) { d.Data_Present(0); }, 4},
        ErrorCase{"GetterOfAMissingGrabber", [](auto& d) { d.Get_Brightness(5); }, 4},
        ErrorCase{"InitializeOfAMissingBoard", [](auto& d) { d.Initialize(Beyond()); }, 3},
        ErrorCase{"InitializeOfAnExistingBoard", [](auto& d) { d.Initialize(Last()); }, 0},
        ErrorCase{"ChannelZero", [](auto& d) { d.Set_Channel(1, 0); }, 5},
        ErrorCase{"ChannelTen", [](auto& d) { d.Set_Channel(1, 10); }, 5},
        ErrorCase{"ChannelNine", [](auto& d) { d.Set_Channel(Last(), 9); }, 0},
        ErrorCase{"ColorSystemTwo", [](auto& d) { d.Set_Color_System(1, 2); }, 5},
        ErrorCase{"ColorSystemAuto", [](auto& d) { d.Set_Color_System(1, 5); }, 0},
        ErrorCase{"RegisterOtherThanZero",
                  [](auto& d) {
                    uint32_t value = 0;
                    d.Read_Local_DWord(1, 4, &value);
                  },
                  2},
        ErrorCase{"BufferOfNoSize", [](auto& d) { d.GetPictureBufferAddress(1, 0); }, 5},
        ErrorCase{"ReadyRegisterWrite", [](auto& d) { d.Write_Local_DWord(1, 0, 253); }, 0},
        ErrorCase{"FieldOneWithFieldTwoUnused",
                  [](auto& d) { SetImage(d, 1, kField, Unused(kGrey8)); }, 0},
        ErrorCase{
            "FieldTwoWithFieldOneUnused",
            [](auto& d) { SetImage(d, 1, Unused(kRgb24), Window(720, 288, 720, 288, kRgb24)); }, 0},
        ErrorCase{"FullFrame",
                  [](auto& d) {
                    const FieldValues half = Window(720, 288, 720, 288, kRgb24);
                    SetImage(d, 1, half, half, kPAL_BDGHI, 1);
                  },
                  0},
        ErrorCase{
            "FieldScaledBeyondItsLines",
            [](auto& d) { SetImage(d, 1, Window(720, 576, 720, 576, kGrey8), Unused(kGrey8), 5); },
            0},
        ErrorCase{"WindowPastTheScaledImage",
                  [](auto& d) {
                    SetImage(d, 1, {100, 50, 300, 200, 320, 240, kGrey8}, Unused(kGrey8));
                  },
                  0},
        ErrorCase{"BothFieldsEmpty",
                  [](auto& d) { SetImage(d, 1, Unused(kGrey8), Unused(kGrey8)); }, 5},
        ErrorCase{"NegativeValue",
                  [](auto& d) {
                    SetImage(d, 1, {-1, 0, 320, 240, 320, 240, kGrey8}, Unused(kGrey8));
                  },
                  5},
        ErrorCase{"NegativeValueInTheUnusedField",
                  [](auto& d) {
                    SetImage(d, 1, kField, {0, 0, 0, -2, 0, 0, kGrey8});
                  },
                  5},
        ErrorCase{
            "WidthBeyond720",
            [](auto& d) { SetImage(d, 1, Window(721, 240, 721, 240, kGrey8), Unused(kGrey8)); }, 5},
        ErrorCase{
            "HeightBeyond576",
            [](auto& d) { SetImage(d, 1, Window(320, 577, 320, 577, kGrey8), Unused(kGrey8)); }, 5},
        ErrorCase{"ZeroResolutionOfAGrabbedField",
                  [](auto& d) {
                    SetImage(d, 1, {0, 0, 320, 240, 0, 240, kGrey8}, Unused(kGrey8));
                  },
                  5},
        ErrorCase{"UnknownPixelFormat",
                  [](auto& d) { SetImage(d, 1, Window(320, 240, 320, 240, 2), Unused(2)); }, 5},
        ErrorCase{"UnknownColorSystemInSetImage",
                  [](auto& d) { SetImage(d, 1, kField, Unused(kGrey8), 3); }, 5}),
    [](const auto& info) { return std::string(info.param.Name); });

// The extreme adjustments set on the last board must read back unchanged. With more than one
// board, setting board 1's hue must leave the last board's hue alone.
TEST_F(DriverContractTest, AnswersTheAdjustmentsLastSetOnEachBoard) {
  const int16_t last = Last();
  driver_->Set_Brightness(last, -128);
  driver_->Set_Contrast(last, 510);
  driver_->Set_Saturation(last, 511, 0);
  driver_->Set_Hue(last, 127);
  EXPECT_EQ(driver_->Get_Brightness(last), -128);
  EXPECT_EQ(driver_->Get_Contrast(last), 510);
  EXPECT_EQ(driver_->Get_Sat_U(last), 511);
  EXPECT_EQ(driver_->Get_Sat_V(last), 0);
  EXPECT_EQ(driver_->Get_HUE(last), 127);
  if (last > 1) {
    driver_->Set_Hue(1, -5);
    EXPECT_EQ(driver_->Get_HUE(1), -5);
    EXPECT_EQ(driver_->Get_HUE(last), 127) << "each board keeps its own";
  }
  EXPECT_EQ(driver_->Get_Error(), 0);
}

TEST_F(DriverContractTest, EveryChannelReportsWhetherItCarriesASignal) {
  // A signal is present when the first read after the switch is 2 or the second is 3.
  for (int16_t grabber = 1; grabber <= Target().Boards; ++grabber)
    for (int16_t channel = 1; channel <= 9; ++channel) {
      // Covers every board and channels 1 to 9. Channels without a signal must read 0 on both
      // reads, while a channel with a signal may show it on either read.
      driver_->Set_Channel(grabber, channel);
      const int16_t first = driver_->Get_Signal_Status(grabber);
      const int16_t second = driver_->Get_Signal_Status(grabber);
      if (Target().HasSignal(grabber, channel)) {
        EXPECT_TRUE(first == 2 || second == 3) << "board " << grabber << " channel " << channel
                                               << " reads " << first << ", " << second;
      } else {
        EXPECT_EQ(first, 0) << "board " << grabber << " channel " << channel;
        EXPECT_EQ(second, 0) << "board " << grabber << " channel " << channel;
      }
    }
  EXPECT_EQ(driver_->Get_Error(), 0);
}

// Ready is the Data_Present value a finished capture gives, and Field is one field time of the
// colour system.
struct TimingCase {
  const char* Name;
  int16_t ColorSystem;
  int16_t FullFrame;
  int16_t Ready;
  microseconds Field;
  friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.Name; }
};

class BoardTimingTest : public DriverContractTest,
                        public ::testing::WithParamInterface<TimingCase> {};

// Only the moments before one field has certainly passed can be asserted on; a machine
// busy elsewhere may let the field pass before the first read.
TEST_P(BoardTimingTest, ReadyBitBusyAfterAChannelSwitchUntilTheInputSettles) {
  const TimingCase& c = GetParam();
  SetImage(*driver_, 1, Window(360, 288, 360, 288, kGrey8), Unused(kGrey8), c.ColorSystem);
  // From another channel: a switch to the channel already set may change nothing.
  driver_->Set_Channel(1, 2);
  uint32_t value = 0;
  // Takes the time before the switch, so the later check knows whether less than one field can
  // have passed.
  const auto switched = steady_clock::now();
  driver_->Set_Channel(1, 1);
  driver_->Read_Local_DWord(1, 0, &value);
  // Busy is asserted only if the read came within one field time of the switch; otherwise the
  // input may already have settled.
  if (steady_clock::now() - switched < c.Field) {
    EXPECT_EQ(value & 2, 2u);
  }
  driver_->Write_Local_DWord(1, 0, 253);
  // Waits BusyFields field times, for example 1 x 20 000 µs for PAL, after which the ready bit
  // must be clear.
  std::this_thread::sleep_for(Target().BusyFields * c.Field);
  driver_->Read_Local_DWord(1, 0, &value);
  EXPECT_EQ(value & 2, 0u);
  EXPECT_EQ(driver_->Get_Error(), 0);
}

TEST_P(BoardTimingTest, DataPresentReachesTheReadyValueWithinTheReadyTime) {
  const TimingCase& c = GetParam();
  const FieldValues field = Window(360, 288, 360, 288, kGrey8);
  SetImage(*driver_, 1, field, c.FullFrame ? field : Unused(kGrey8), c.ColorSystem, c.FullFrame);
  // 360 x 576 bytes gives room for two 288-line fields of 360 columns, as full-frame cases need.
  driver_->GetPictureBufferAddress(1, 360 * 576);
  EXPECT_EQ(driver_->Data_Present(1), 0) << "nothing captured before the start";

  const auto started = steady_clock::now();
  driver_->Start_Grabber(1);
  const int16_t atOnce = driver_->Data_Present(1);
  // As with the busy bit, a not-yet-ready value is asserted only when the read came within one
  // field time.
  if (steady_clock::now() - started < c.Field) {
    EXPECT_NE(atOnce, c.Ready);
  }
  // Waits ReadyFields field times, for example 2 x 16 684 µs, about 33.4 ms, for NTSC.
  std::this_thread::sleep_for(Target().ReadyFields * c.Field);
  EXPECT_EQ(driver_->Data_Present(1), c.Ready);
  driver_->Stop_Grabber(1);
  // Stop_Grabber must bring Data_Present back to 0.
  EXPECT_EQ(driver_->Data_Present(1), 0);
  EXPECT_EQ(driver_->Get_Error(), 0);
}

// PAL and colour system 5 use 20 000 µs fields, and NTSC uses 16 684 µs. Full-frame cases expect
// kFrameReady and field cases kFieldReady.
INSTANTIATE_TEST_SUITE_P(
    Systems, BoardTimingTest,
    ::testing::Values(TimingCase{"PalField", kPAL_BDGHI, 0, kFieldReady, microseconds(20'000)},
                      TimingCase{"PalFullFrame", kPAL_BDGHI, 1, kFrameReady, microseconds(20'000)},
                      TimingCase{"AutoField", 5, 0, kFieldReady, microseconds(20'000)},
                      TimingCase{"NtscField", kNTSC_M, 0, kFieldReady, microseconds(16'684)},
                      TimingCase{"NtscFullFrame", kNTSC_M, 1, kFrameReady, microseconds(16'684)}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
