/*
 * Checks what pressing OK in the Image options dialog writes: the per-field geometry and format in
 * the acquisition settings, the driver calls recorded in the shared log, and the text and choices
 * kept in the dialog's memory. Each case opens the dialog through the desk, types or selects as an
 * operator would, and compares whole structures. The last case has the driver report an error and
 * checks how far the commit got before the program ended.
 */
#include <gtest/gtest.h>


#include "acquisition/image_options_model.h"
#include "core/acquisition_settings.h"
#include "driver/grabber_error_check.h"
#include "tests/acquisition/image_options_desk.h"
#include "tests/acquisition/image_options_operator.h"

namespace {

class SettingsCommitTest : public testing::Test, protected ImageOptionsDesk {
 protected:
  // Opens the dialog with resolution, window size and position free for typing.
  ImageOptionsModel& Open() {
    // Image = Window is cleared and free-defined is chosen so that ResY and the window size and
    // position controls accept typed values.
    ImageOptionsDesk::Open();
    dialog_->chkImageWindow.SetValue(0);
    dialog_->optFreeDefined.Select();
    return *dialog_;
  }
  void Geometry(const char* resX, const char* resY, const char* sizeX, const char* sizeY,
                const char* posX, const char* posY) {
    // Resolution is typed before the window, because a window larger than the resolution is cut
    // back to it. Typing the size first against the default 256 x 192 resolution would lose it.
    Enter(dialog_->txtResX, resX);
    Enter(dialog_->txtResY, resY);
    Enter(dialog_->txtSizeX, sizeX);
    Enter(dialog_->txtSizeY, sizeY);
    Enter(dialog_->txtPosX, posX);
    Enter(dialog_->txtPosY, posY);
  }
};

TEST_F(SettingsCommitTest, FieldOneMonochromeFillsFieldOneAndZeroesFieldTwo) {
  Open().optField1.Select();
  Geometry("320", "240", "256", "192", "8", "4");
  dialog_->optMonochrome.Select();
  PressOK();

  AcquisitionSettings expected;
  // The braces list PosX, PosY, SizeX, SizeY, ResX and ResY, then the format. The field that was
  // not chosen is zeroed but still carries the format.
  expected.Field1 = {8, 4, 256, 192, 320, 240, kGrey8};
  expected.Field2 = {0, 0, 0, 0, 0, 0, kGrey8};
  expected.ColorSystem = kPAL_BDGHI;
  expected.FullFrame = 0;
  expected.ImageWidth = 256;
  expected.ImageHeight = 192;
  expected.BitsPerPixel = 8;
  expected.ReadyStatus1 = 13;
  expected.ReadyStatus2 = 14;
  EXPECT_EQ(settings_, expected);
  EXPECT_EQ(log_.Entries(), (Calls{"Set_Composite(1)", "Set_LDec(1, 1, 0)", "Get_Error()"}));
}

TEST_F(SettingsCommitTest, FullFrameColourHalvesTheHeightsIntoBothFields) {
  Open();
  // Under the default PAL colour system, 576 lines exceed the 288 a field holds, so full frame is
  // forced without being selected here.
  Geometry("720", "576", "640", "480", "0", "0");
  PressOK();

  AcquisitionSettings expected;
  // Each field gets half of each height: SizeY 480 becomes 240 and ResY 576 becomes 288, while
  // ImageHeight keeps the whole 480.
  expected.Field1 = {0, 0, 640, 240, 720, 288, kRgb24};
  expected.Field2 = expected.Field1;
  expected.ColorSystem = kPAL_BDGHI;
  expected.FullFrame = 1;
  expected.ImageWidth = 640;
  expected.ImageHeight = 480;
  expected.BitsPerPixel = 24;
  expected.ReadyStatus1 = 15;
  expected.ReadyStatus2 = 12;
  EXPECT_EQ(settings_, expected);
  EXPECT_EQ(log_.Entries(), (Calls{"Set_Composite(1)", "Set_LDec(1, 0, 0)", "Get_Error()"}));
}

TEST_F(SettingsCommitTest, AnOddFullFrameHeightIsStoredAsAnExactHalfAndSentRoundedLater) {
  Open();
  Geometry("720", "576", "640", "575", "0", "0");
  PressOK();
  // Halving 575 is not rounded at commit time: both fields store 287.5.
  EXPECT_EQ(settings_.Field1.SizeY, 287.5);
  EXPECT_EQ(settings_.Field2.SizeY, 287.5);
  EXPECT_EQ(settings_.ImageHeight, 575);

  log_.Clear();
  // Rounding happens when the settings reach the driver. 287.5 goes to 288 under even rounding, so
  // the first call carries 288 in both fields.
  ApplyImageSettings(1, settings_, driver_, platform_);
  EXPECT_EQ(log_.Entries().front(),
            "Set_Image(1, 0, 0, 640, 288, 720, 288, 1, 0, 0, 640, 288, 720, 288, 1, 1, 1, 1)");
}

TEST_F(SettingsCommitTest, ATypedFractionReachesTheSettingsAsTyped) {
  Open();
  Enter(dialog_->txtResX, "256.4");
  PressOK();
  // The value lands in Field2 because field 2 is the dialog's default field choice, and it is the
  // typed 256.4 rather than the spinner's 256.
  EXPECT_EQ(settings_.Field2.ResX, 256.4);
  EXPECT_EQ(memory_.ResXText, "256.4");
}

TEST_F(SettingsCommitTest, ASecondCommitInFieldTwoZeroesFieldOne) {
  Open().optField1.Select();
  Geometry("320", "240", "256", "192", "8", "4");
  PressOK();
  Open().optField2.Select();
  Geometry("400", "280", "200", "100", "16", "6");
  PressOK();
  // Committing one field zeroes the other field's geometry, so only the field chosen at the last
  // OK keeps values.
  EXPECT_EQ(settings_.Field1, (FieldGeometry{0, 0, 0, 0, 0, 0, kRgb24}));
  EXPECT_EQ(settings_.Field2, (FieldGeometry{16, 6, 200, 100, 400, 280, kRgb24}));
  EXPECT_EQ(settings_.FullFrame, 0);
  EXPECT_EQ(settings_.ReadyStatus1, 13);
}

TEST_F(SettingsCommitTest, TheColourSystemIsLeftAlone) {
  settings_.ColorSystem = kAUTO;
  Open();
  Geometry("720", "576", "640", "480", "0", "0");
  PressOK();
  EXPECT_EQ(settings_.ColorSystem, kAUTO);
  // With AUTO, a height of 576 does not force full frame, so the default field 2 remains selected.
  EXPECT_EQ(settings_.FullFrame, 0) << "with AUTO field 2 stays chosen at 576 lines";
}

TEST_F(SettingsCommitTest, RemembersEveryControlButTheOpeningCount) {
  Open().optField1.Select();
  Geometry("320", "240", "256", "192", "8", "4");
  dialog_->chkCenter.SetValue(1);
  dialog_->optMonochrome.Select();
  PressOK();

  ImageOptionsMemory expected;
  expected.ResXText = "320";
  expected.ResYText = "240";
  expected.SizeXText = "256";
  expected.SizeYText = "192";
  // The typed 8 and 4 are not kept because centring recomputes them. PosX is half of 320 - 256 =
  // 64, giving 32. PosY is half of 240 - 192 = 48, giving 24, with no halving because field 1 is
  // not full frame.
  expected.PosXText = "32";
  expected.PosYText = "24";
  expected.CenterValue = 1;
  expected.ImageWindowValue = 0;
  expected.LumaValue = 1;
  expected.FreeDefinedChosen = true;
  expected.Field1Chosen = true;
  expected.FullFrameChosen = false;
  expected.MonochromeChosen = true;
  expected.LoadCount = 1;
  EXPECT_EQ(memory_, expected);
}

TEST_F(SettingsCommitTest, ADriverErrorAfterTheLumaChoiceEndsTheProgramWithNothingRemembered) {
  Open().optMonochrome.Select();
  driver_.ErrorCodes = {5};
  EXPECT_THROW(PressOK(), ProgramEnded);
  // A nonzero code from Get_Error triggers a message, stops grabber 1 and ends the program. That
  // end surfaces here as a thrown ProgramEnded.
  EXPECT_EQ(log_.Entries(),
            (Calls{"Set_Composite(1)", "Set_LDec(1, 1, 0)", "Get_Error()",
                   "Message(unknown parameter)", "Stop_Grabber(1)", "EndProgram(3)"}));
  // Settings are already written when the error check runs, but memory is not. The dialog's text
  // is therefore remembered only after a successful check.
  EXPECT_EQ(settings_.BitsPerPixel, 8) << "geometry and format are written before the check";
  EXPECT_EQ(settings_.ImageWidth, 256);
  EXPECT_EQ(memory_.ResXText, "");
}

}  // namespace
