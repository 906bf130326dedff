/*
 * Applies an accepted Image options dialog. WriteGeometry turns the six numeric boxes into field
 * geometry and frame flags in AcquisitionSettings. CommitImageOptions then sets the pixel format
 * and bit depth and sends composite and luma settings to the driver. Last, Remember copies the
 * dialog's texts and choices into ImageOptionsMemory for the next opening.
 */
#include "acquisition/settings_commit.h"

#include "acquisition/image_options_memory.h"
#include "acquisition/image_options_model.h"
#include "controls/number_text.h"
#include "core/acquisition_settings.h"
#include "driver/grabber_driver.h"
#include "driver/grabber_error_check.h"

namespace {

// The dialog's validation leaves a number in every box before OK acts, and a typed
// fraction reaches the settings as typed. Should a box still hold something else, its
// spinner's value stands for it rather than a made-up 0.
double NumberIn(const TextBoxModel& text, const ScrollBarModel& spinner) {
  // Example: a box holding "12.5" gives 12.5, while a box holding letters with its spinner at 100
  // gives 100.
  return ReadNumber(text.Text()).value_or(spinner.Value());
}

void WriteGeometry(const ImageOptionsModel& d, AcquisitionSettings& s) {
  const double posX = NumberIn(d.txtPosX, d.VScrollPosX);
  const double posY = NumberIn(d.txtPosY, d.VScrollPosY);
  const double sizeX = NumberIn(d.txtSizeX, d.VScrollSizeX);
  const double sizeY = NumberIn(d.txtSizeY, d.VScrollSizeY);
  const double resX = NumberIn(d.txtResX, d.VScrollResX);
  const double resY = NumberIn(d.txtResY, d.VScrollResY);

  // A default FieldGeometry fills whichever field is not grabbed in single-field mode.
  const FieldGeometry none;
  if (d.optFullFrame.Selected()) {
    // Each field holds half of the frame's lines, exactly: 575 lines give 287.5.
    s.Field1 = {posX, posY, sizeX, sizeY / 2, resX, resY / 2, 0};
    s.Field2 = s.Field1;
    s.FullFrame = 1;
    s.ReadyStatus1 = kFrameReady;
    s.ReadyStatus2 = 12;
  } else {
    const FieldGeometry chosen{posX, posY, sizeX, sizeY, resX, resY, 0};
    const bool field1 = d.optField1.Selected();
    // Example: with Field 2 chosen, Field1 gets none and Field2 gets the typed height unhalved.
    s.Field1 = field1 ? chosen : none;
    s.Field2 = field1 ? none : chosen;
    s.FullFrame = 0;
    s.ReadyStatus1 = kFieldReady;
    s.ReadyStatus2 = 14;
  }
  // The image size is the typed size in both modes, so in full frame ImageHeight keeps the whole
  // 575 while each field holds 287.5.
  s.ImageWidth = sizeX;
  s.ImageHeight = sizeY;
  s.Deinterlace = d.Deinterlace();
}

void Remember(const ImageOptionsModel& d, ImageOptionsMemory& m) {
  m.ResXText = d.txtResX.Text();
  m.ResYText = d.txtResY.Text();
  m.SizeXText = d.txtSizeX.Text();
  m.SizeYText = d.txtSizeY.Text();
  m.PosXText = d.txtPosX.Text();
  m.PosYText = d.txtPosY.Text();
  m.CenterValue = static_cast<int16_t>(d.chkCenter.Value());
  m.ImageWindowValue = static_cast<int16_t>(d.chkImageWindow.Value());
  m.LumaValue = static_cast<int16_t>(d.chkLuma.Value());
  m.FreeDefinedChosen = d.optFreeDefined.Selected();
  m.Field1Chosen = d.optField1.Selected();
  m.FullFrameChosen = d.optFullFrame.Selected();
  m.MonochromeChosen = d.optMonochrome.Selected();
  m.Deinterlace = d.Deinterlace();
}

}  // namespace

void CommitImageOptions(const ImageOptionsModel& dialog, AcquisitionSettings& settings,
                        ImageOptionsMemory& memory, GrabberDriver& driver, Platform& platform) {
  WriteGeometry(dialog, settings);

  const bool monochrome = dialog.optMonochrome.Selected();
  driver.Set_Composite(1);
  // Both fields share one pixel format, with 8 bits per pixel for grey and 24 for RGB.
  settings.Field1.PixelFormat = monochrome ? kGrey8 : kRgb24;
  settings.Field2.PixelFormat = settings.Field1.PixelFormat;
  settings.BitsPerPixel = monochrome ? 8 : 24;

  driver.Set_LDec(1, dialog.chkLuma.Checked() ? 1 : 0, 0);
  CheckGrabberError(driver, platform);

  Remember(dialog, memory);
}
