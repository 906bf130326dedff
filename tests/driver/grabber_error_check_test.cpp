/*
 * Tests CheckGrabberError and ApplyImageSettings against a RecordingDriver and a FakePlatform that
 * write their calls into one shared CallLog, so each test compares the exact order of driver and
 * platform calls. A driver error must show its message, stop grabber 1, and end the program; the
 * fake platform ends it by throwing ProgramEnded, and the log records EndProgram(3).
 * ApplyImageSettings must ask for the error after each driver call and stop at the first failure.
 */
#include "driver/grabber_error_check.h"

#include <gtest/gtest.h>

#include "core/acquisition_settings.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class GrabberErrorCheckTest : public testing::Test {
 protected:
  // Declared before driver_ and platform_, because members are initialised in declaration order
  // and both take the log as they are built.
  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
};

TEST_F(GrabberErrorCheckTest, NoErrorReturnsWithoutMessageOrStop) {
  CheckGrabberError(driver_, platform_);
  EXPECT_EQ(log_.Entries(), (Calls{"Get_Error()"}));
}

struct ErrorCase {
  int16_t Code;
  const char* Message;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "code " << c.Code; }
};

class ErrorMessageTest : public GrabberErrorCheckTest,
                         public testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorMessageTest, ShowsTheMessageStopsGrabberOneAndEndsTheProgram) {
  // The driver's Get_Error answers with this code.
  driver_.ErrorCodes = {GetParam().Code};
  try {
    CheckGrabberError(driver_, platform_);
    FAIL() << "the program must end";
  } catch (const ProgramEnded& ended) {
    EXPECT_NE(ended.Status, 0);
  }
  EXPECT_EQ(log_.Entries(),
            (Calls{"Get_Error()", std::string("Message(") + GetParam().Message + ")",
                   "Stop_Grabber(1)", "EndProgram(3)"}));
}

// Codes 1 to 5 each have their own message; 6 and -1 both get the catch-all text.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorMessageTest,
    testing::Values(ErrorCase{1, "can't find device number"}, ErrorCase{2, "register non-existent"},
                    ErrorCase{3, "initialisation failed"}, ErrorCase{4, "can't find grabber"},
                    ErrorCase{5, "unknown parameter"}, ErrorCase{6, "unexpected error...have fun!"},
                    ErrorCase{-1, "unexpected error...have fun!"}));

// Each field gets half the frame height as its line count: 575 gives 287.5, which is sent as 288,
// and 480 gives 240. In the calls, kRgb24 appears as 1 and kAUTO as 5.
AcquisitionSettings FullFrameSettings(double height) {
  AcquisitionSettings s;
  s.Field1 = {8, 4, 640, height / 2, 720, 288, kRgb24};
  s.Field2 = s.Field1;
  s.ColorSystem = kAUTO;
  s.FullFrame = 1;
  return s;
}

TEST_F(GrabberErrorCheckTest, ApplyImageSettingsSendsEighteenRoundedValuesThenTheColorSystem) {
  ApplyImageSettings(2, FullFrameSettings(575), driver_, platform_);
  EXPECT_EQ(
      log_.Entries(),
      (Calls{"Set_Image(2, 8, 4, 640, 288, 720, 288, 1, 8, 4, 640, 288, 720, 288, 1, 5, 1, 1)",
             "Get_Error()", "Set_Color_System(2, 5)", "Get_Error()"}));
}

// 573 / 2 = 286.5 rounds to the even neighbour 286, whereas 287.5 in the test above goes up to
// 288.
TEST_F(GrabberErrorCheckTest, HalfLinesRoundToTheEvenNeighbour) {
  ApplyImageSettings(1, FullFrameSettings(573), driver_, platform_);
  EXPECT_EQ(log_.Entries().front(),
            "Set_Image(1, 8, 4, 640, 286, 720, 288, 1, 8, 4, 640, 286, 720, 288, 1, 5, 1, 1)");
}

// The failure comes on grabber 3, yet only grabber 1 is stopped, and the colour system is never
// sent.
TEST_F(GrabberErrorCheckTest, AFailedSetImageOnGrabberThreeStopsGrabberOneOnly) {
  driver_.FailOn("Set_Image", 3, 5);
  EXPECT_THROW(ApplyImageSettings(3, FullFrameSettings(480), driver_, platform_), ProgramEnded);
  EXPECT_EQ(log_.Count("Set_Color_System"), 0);
  EXPECT_EQ(log_.Only({"Stop_Grabber"}), (Calls{"Stop_Grabber(1)"}));
  EXPECT_EQ(log_.Only({"Message"}), (Calls{"Message(unknown parameter)"}));
}

// Set_Image succeeds, so both calls and their error checks are logged before the failure with code
// 4 shows its message.
TEST_F(GrabberErrorCheckTest, AFailedSetColorSystemEndsTheProgramAfterTheImageWasSent) {
  driver_.FailOn("Set_Color_System", 2, 4);
  EXPECT_THROW(ApplyImageSettings(2, FullFrameSettings(480), driver_, platform_), ProgramEnded);
  EXPECT_EQ(
      log_.Entries(),
      (Calls{"Set_Image(2, 8, 4, 640, 240, 720, 288, 1, 8, 4, 640, 240, 720, 288, 1, 5, 1, 1)",
             "Get_Error()", "Set_Color_System(2, 5)", "Get_Error()", "Message(can't find grabber)",
             "Stop_Grabber(1)", "EndProgram(3)"}));
}

}  // namespace
