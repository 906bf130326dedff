#include <gtest/gtest.h>

#include <memory>

#include "acquisition/image_options_model.h"
#include "acquisition/settings_commit.h"
#include "core/acquisition_settings.h"
#include "driver/grabber_error_check.h"
#include "tests/acquisition/image_options_operator.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class SettingsCommitTest : public testing::Test {
 protected:
  SettingsCommitTest() { settings.ColorSystem = kPAL_BDGHI; }

  // Opens the dialog with resolution, window size and position free for typing.
  ImageOptionsModel& Open() {
    dialog = std::make_unique<ImageOptionsModel>(settings, memory);
    dialog->Load();
    dialog->chkImageWindow.SetValue(0);
    dialog->optFreeDefined.Select();
    return *dialog;
  }
  void Geometry(const char* resX, const char* resY, const char* sizeX, const char* sizeY,
                const char* posX, const char* posY) {
    Enter(dialog->txtResX, resX);
    Enter(dialog->txtResY, resY);
    Enter(dialog->txtSizeX, sizeX);
    Enter(dialog->txtSizeY, sizeY);
    Enter(dialog->txtPosX, posX);
    Enter(dialog->txtPosY, posY);
  }
  void PressOK() { CommitImageOptions(*dialog, settings, memory, driver, platform); }

  AcquisitionSettings settings;
  ImageOptionsMemory memory;
  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  std::unique_ptr<ImageOptionsModel> dialog;
};

TEST_F(SettingsCommitTest, FieldOneMonochromeFillsFieldOneAndZeroesFieldTwo) {
  Open().optField1.Select();
  Geometry("320", "240", "256", "192", "8", "4");
  dialog->optMonochrome.Select();
  PressOK();

  AcquisitionSettings expected;
  expected.Field1 = {8, 4, 256, 192, 320, 240, kGrey8};
  expected.Field2 = {0, 0, 0, 0, 0, 0, kGrey8};
  expected.ColorSystem = kPAL_BDGHI;
  expected.FullFrame = 0;
  expected.ImageWidth = 256;
  expected.ImageHeight = 192;
  expected.BitsPerPixel = 8;
  expected.ReadyStatus1 = 13;
  expected.ReadyStatus2 = 14;
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(log.Entries(), (Calls{"Set_Composite(1)", "Set_LDec(1, 1, 0)", "Get_Error()"}));
}

TEST_F(SettingsCommitTest, FullFrameColourHalvesTheHeightsIntoBothFields) {
  Open();
  Geometry("720", "576", "640", "480", "0", "0");
  PressOK();

  AcquisitionSettings expected;
  expected.Field1 = {0, 0, 640, 240, 720, 288, kRgb24};
  expected.Field2 = expected.Field1;
  expected.ColorSystem = kPAL_BDGHI;
  expected.FullFrame = 1;
  expected.ImageWidth = 640;
  expected.ImageHeight = 480;
  expected.BitsPerPixel = 24;
  expected.ReadyStatus1 = 15;
  expected.ReadyStatus2 = 12;
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(log.Entries(), (Calls{"Set_Composite(1)", "Set_LDec(1, 0, 0)", "Get_Error()"}));
}

TEST_F(SettingsCommitTest, AnOddFullFrameHeightIsStoredAsAnExactHalfAndSentRoundedLater) {
  Open();
  Geometry("720", "576", "640", "575", "0", "0");
  PressOK();
  EXPECT_EQ(settings.Field1.SizeY, 287.5);
  EXPECT_EQ(settings.Field2.SizeY, 287.5);
  EXPECT_EQ(settings.ImageHeight, 575);

  log.Clear();
  ApplyImageSettings(1, settings, driver, platform);
  EXPECT_EQ(log.Entries().front(),
            "Set_Image(1, 0, 0, 640, 288, 720, 288, 1, 0, 0, 640, 288, 720, 288, 1, 1, 1, 1)");
}

TEST_F(SettingsCommitTest, ATypedFractionReachesTheSettingsAsTyped) {
  Open();
  Enter(dialog->txtResX, "256.4");
  PressOK();
  EXPECT_EQ(settings.Field2.ResX, 256.4);
  EXPECT_EQ(memory.ResXText, "256.4");
}

TEST_F(SettingsCommitTest, ASecondCommitInFieldTwoZeroesFieldOne) {
  Open().optField1.Select();
  Geometry("320", "240", "256", "192", "8", "4");
  PressOK();
  Open().optField2.Select();
  Geometry("400", "280", "200", "100", "16", "6");
  PressOK();
  EXPECT_EQ(settings.Field1, (FieldGeometry{0, 0, 0, 0, 0, 0, kRgb24}));
  EXPECT_EQ(settings.Field2, (FieldGeometry{16, 6, 200, 100, 400, 280, kRgb24}));
  EXPECT_EQ(settings.FullFrame, 0);
  EXPECT_EQ(settings.ReadyStatus1, 13);
}

TEST_F(SettingsCommitTest, TheColourSystemIsLeftAlone) {
  settings.ColorSystem = kAUTO;
  Open();
  Geometry("720", "576", "640", "480", "0", "0");
  PressOK();
  EXPECT_EQ(settings.ColorSystem, kAUTO);
  EXPECT_EQ(settings.FullFrame, 0) << "with AUTO field 2 stays chosen at 576 lines";
}

TEST_F(SettingsCommitTest, RemembersEveryControlButTheOpeningCount) {
  Open().optField1.Select();
  Geometry("320", "240", "256", "192", "8", "4");
  dialog->chkCenter.SetValue(1);
  dialog->optMonochrome.Select();
  PressOK();

  ImageOptionsMemory expected;
  expected.ResXText = "320";
  expected.ResYText = "240";
  expected.SizeXText = "256";
  expected.SizeYText = "192";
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
  EXPECT_EQ(memory, expected);
}

TEST_F(SettingsCommitTest, ADriverErrorAfterTheLumaChoiceEndsTheProgramWithNothingRemembered) {
  Open().optMonochrome.Select();
  driver.ErrorCodes = {5};
  EXPECT_THROW(PressOK(), ProgramEnded);
  EXPECT_EQ(log.Entries(),
            (Calls{"Set_Composite(1)", "Set_LDec(1, 1, 0)", "Get_Error()",
                   "Message(unknown parameter)", "Stop_Grabber(1)", "EndProgram(3)"}));
  EXPECT_EQ(settings.BitsPerPixel, 8) << "geometry and format are written before the check";
  EXPECT_EQ(settings.ImageWidth, 256);
  EXPECT_EQ(memory.ResXText, "");
}

}  // namespace
