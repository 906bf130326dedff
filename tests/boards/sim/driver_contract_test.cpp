// The simulated boards' answers through the program's run-time binding, with the default
// configuration: two boards, signals on board 1 channels 1 and 3, board 2 channels 2 and 5.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/boards/sim/grab_helpers.h"

namespace {

using namespace boardsim_test;
using std::chrono::microseconds;
using std::chrono::steady_clock;

// Every test starts from ResetBoards' start values on both boards, whatever an earlier test in the
// same process set.
class DriverContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = LoadSimulatedBoards();
    // The ASSERT ends SetUp on a failed load, so no test body dereferences a null driver_.
    ASSERT_NE(driver_, nullptr);
    ResetBoards(*driver_);
  }
  std::unique_ptr<LibraryDriver> driver_;
};

// One driver call and the code that Get_Error must report right after it.
struct ErrorCase {
  const char* name;
  std::function<void(GrabberDriver&)> call;
  int16_t expected;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class DriverErrorTest : public DriverContractTest,
                        public ::testing::WithParamInterface<ErrorCase> {};

// The first Get_Error returns the call's code and the second returns 0, so reading the code clears
// it.
TEST_P(DriverErrorTest, SetsTheErrorCodeThatGetErrorReportsOnce) {
  GetParam().call(*driver_);
  EXPECT_EQ(driver_->Get_Error(), GetParam().expected);
  EXPECT_EQ(driver_->Get_Error(), 0);
}

// A 320 by 240 grey window at the origin, unscaled, used as the valid field 1 in several cases.
const FieldValues kField = Window(320, 240, 320, 240, kGrey8);

// With two boards, grabbers 0, 3 and 5 give code 4. Initialize of board 3 gives 3. Channels are
// accepted from 1 to 9 and rejected with 5 at 0 and 10. Colour system 5 is accepted while 2 is
// rejected.
INSTANTIATE_TEST_SUITE_P(
    Calls, DriverErrorTest,
    ::testing::Values(
        ErrorCase{"GrabberBeyondTheCount", [](auto& d) { d.Set_Channel(3, 1); }, 4},
        ErrorCase{"GrabberZero", [](auto& d) { d.Data_Present(0); }, 4},
        ErrorCase{"GetterOfAMissingGrabber", [](auto& d) { d.Get_Brightness(5); }, 4},
        ErrorCase{"InitializeOfAMissingBoard", [](auto& d) { d.Initialize(3); }, 3},
        ErrorCase{"InitializeOfAnExistingBoard", [](auto& d) { d.Initialize(2); }, 0},
        ErrorCase{"ChannelZero", [](auto& d) { d.Set_Channel(1, 0); }, 5},
        ErrorCase{"ChannelTen", [](auto& d) { d.Set_Channel(1, 10); }, 5},
        ErrorCase{"ChannelNine", [](auto& d) { d.Set_Channel(2, 9); }, 0},
        ErrorCase{"ColorSystemTwo", [](auto& d) { d.Set_Color_System(1, 2); }, 5},
        ErrorCase{"ColorSystemAuto", [](auto& d) { d.Set_Color_System(1, 5); }, 0},
        ErrorCase{"RegisterOtherThanZero",
                  [](auto& d) {
                    // Only register 0 is accepted; reading offset 4 leaves code 2.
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
                    // A window reaching past the scaled image is accepted: 100 + 300 = 400 exceeds
                    // ResX 320, and 50 + 200 = 250 exceeds ResY 240.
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
    [](const auto& info) { return std::string(info.param.name); });

// Each board keeps its own adjustments, and extreme values such as -128, 510, 511, 0 and 127 read
// back unchanged. Board 1's hue of -5 shows the two boards are stored apart.
TEST_F(DriverContractTest, AnswersTheAdjustmentsLastSetOnEachBoard) {
  driver_->Set_Brightness(2, -128);
  driver_->Set_Contrast(2, 510);
  driver_->Set_Saturation(2, 511, 0);
  driver_->Set_Hue(2, 127);
  driver_->Set_Hue(1, -5);
  EXPECT_EQ(driver_->Get_Brightness(2), -128);
  EXPECT_EQ(driver_->Get_Contrast(2), 510);
  EXPECT_EQ(driver_->Get_Sat_U(2), 511);
  EXPECT_EQ(driver_->Get_Sat_V(2), 0);
  EXPECT_EQ(driver_->Get_HUE(2), 127);
  EXPECT_EQ(driver_->Get_HUE(1), -5);
  EXPECT_EQ(driver_->Get_Error(), 0);
}

struct SignalCase {
  int16_t grabber;
  int16_t channel;
  bool signal;
};

class SignalStatusTest : public DriverContractTest,
                         public ::testing::WithParamInterface<SignalCase> {};

// A channel with signal reads 2 and then 3 after the switch, and one without reads 0 both times.
TEST_P(SignalStatusTest, ReadsTwoThenThreeWithSignalAndZerosWithout) {
  const auto [grabber, channel, signal] = GetParam();
  driver_->Set_Channel(grabber, channel);
  const int16_t first = driver_->Get_Signal_Status(grabber);
  const int16_t second = driver_->Get_Signal_Status(grabber);
  EXPECT_EQ(first, signal ? 2 : 0);
  EXPECT_EQ(second, signal ? 3 : 0);
  EXPECT_EQ(driver_->Get_Error(), 0);
}

// These are the default configuration's signals: board 1 on channels 1 and 3, board 2 on channels
// 2 and 5. Channels 9, 2 and 3 are the controls without signal.
INSTANTIATE_TEST_SUITE_P(DefaultSignals, SignalStatusTest,
                         ::testing::Values(SignalCase{1, 1, true}, SignalCase{1, 2, false},
                                           SignalCase{1, 3, true}, SignalCase{1, 9, false},
                                           SignalCase{2, 1, false}, SignalCase{2, 2, true},
                                           SignalCase{2, 5, true}, SignalCase{2, 3, false}));

// Switching to the same channel again restarts the sequence. After 2 and 3 have been consumed, a
// second Set_Channel(1, 3) makes the next two reads 2 and 3 again.
TEST_F(DriverContractTest, ASecondChannelSwitchStartsTheSignalReadingsAfresh) {
  driver_->Set_Channel(1, 3);
  driver_->Get_Signal_Status(1);
  driver_->Get_Signal_Status(1);
  driver_->Set_Channel(1, 3);
  EXPECT_EQ(driver_->Get_Signal_Status(1), 2);
  EXPECT_EQ(driver_->Get_Signal_Status(1), 3);
}

// field is one field time in microseconds: 20000 for colour systems kPAL_BDGHI and 5, and 16684
// for kNTSC_M. ready is kFieldReady in the field modes and kFrameReady for a full frame.
struct TimingCase {
  const char* name;
  int16_t colorSystem;
  int16_t fullFrame;
  int16_t ready;
  microseconds field;
  friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }
};

class BoardTimingTest : public DriverContractTest,
                        public ::testing::WithParamInterface<TimingCase> {};

// Only the moments before one field has certainly passed can be asserted on; a machine
// busy elsewhere may let the field pass before the first read.
TEST_P(BoardTimingTest, ReadyBitBusyForOneFieldAfterAChannelSwitch) {
  const TimingCase& c = GetParam();
  SetImage(*driver_, 1, Window(360, 288, 360, 288, kGrey8), Unused(kGrey8), c.colorSystem);
  uint32_t value = 0;
  const auto switched = steady_clock::now();
  driver_->Set_Channel(1, 1);
  driver_->Read_Local_DWord(1, 0, &value);
  // The busy bit (value 2) is checked only if the read came within one field time of the switch.
  if (steady_clock::now() - switched < c.field) {
    EXPECT_EQ(value & 2, 2u);
  }
  // After the write of 253 to register 0 and a sleep of one field time, the bit must read clear.
  driver_->Write_Local_DWord(1, 0, 253);
  std::this_thread::sleep_for(c.field);
  driver_->Read_Local_DWord(1, 0, &value);
  EXPECT_EQ(value & 2, 0u);
  EXPECT_EQ(driver_->Get_Error(), 0);
}

TEST_P(BoardTimingTest, DataPresentReachesTheReadyValueWithinTwoFieldTimes) {
  const TimingCase& c = GetParam();
  const FieldValues field = Window(360, 288, 360, 288, kGrey8);
  // A full frame sends the same window for both fields, while a field mode sends field 2 as
  // unused.
  SetImage(*driver_, 1, field, c.fullFrame ? field : Unused(kGrey8), c.colorSystem, c.fullFrame);
  // 360 * 576 = 207360 bytes holds two fields of 288 grey rows. A width of 360 is a multiple of 4,
  // so rows have no padding.
  driver_->GetPictureBufferAddress(1, 360 * 576);
  EXPECT_EQ(driver_->Data_Present(1), 0) << "nothing captured before the start";

  const auto started = steady_clock::now();
  driver_->Start_Grabber(1);
  const int16_t atOnce = driver_->Data_Present(1);
  // Right after the start, Data_Present must not yet report ready, but only if that read came
  // within one field time.
  if (steady_clock::now() - started < c.field) {
    EXPECT_NE(atOnce, c.ready);
  }
  // Two field times allow a capture to complete whenever in the field it began. Stop_Grabber then
  // brings Data_Present back to 0.
  std::this_thread::sleep_for(2 * c.field);
  EXPECT_EQ(driver_->Data_Present(1), c.ready);
  driver_->Stop_Grabber(1);
  EXPECT_EQ(driver_->Data_Present(1), 0);
  EXPECT_EQ(driver_->Get_Error(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, BoardTimingTest,
    ::testing::Values(TimingCase{"PalField", kPAL_BDGHI, 0, kFieldReady, microseconds(20'000)},
                      TimingCase{"PalFullFrame", kPAL_BDGHI, 1, kFrameReady, microseconds(20'000)},
                      TimingCase{"AutoField", 5, 0, kFieldReady, microseconds(20'000)},
                      TimingCase{"NtscField", kNTSC_M, 0, kFieldReady, microseconds(16'684)},
                      TimingCase{"NtscFullFrame", kNTSC_M, 1, kFrameReady, microseconds(16'684)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
