#include "adjust/image_control_model.h"

#include <charconv>
#include <string>

#include "adjust/adjustment_conversion.h"
#include "driver/grabber_driver.h"
#include "shell/acquisition_settings.h"

namespace {

std::string PercentText(int position) {
  return std::to_string(position) + "%";
}
std::string DegreeText(int position) {
  return std::to_string(position) + "\u00B0";
}

int16_t GrabberNumber(const std::string& text) {
  int16_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

// Below this picture width the luma low-pass filter is the standard.
constexpr double kLumaFilterWidthLimit = 360;

}  // namespace

ImageControlModel::ImageControlModel(GrabberDriver& driver, const AcquisitionSettings& settings)
    : driver_(driver), settings_(settings) {
  WireReactions();
}

void ImageControlModel::WireReactions() {
  HScrollBrightness.OnChange = [this] { Brightness_Change(); };
  HScrollContrast.OnChange = [this] { Contrast_Change(); };
  HScrollSatU.OnChange = [this] { SatU_Change(); };
  HScrollSatV.OnChange = [this] { SatV_Change(); };
  HScrollHue.OnChange = [this] { Hue_Change(); };
  chkUV.OnClick = [this] { chkUV_Click(); };
  chkLuma.OnClick = [this] { chkLuma_Click(); };
  comboGrabberNumber.OnClick = [this] { comboGrabberNumber_Click(); };
}

void ImageControlModel::Form_Load() {
  const int16_t count = driver_.Max_Device_Number();
  for (int16_t grabber = 1; grabber <= count; ++grabber)
    comboGrabberNumber.AddItem(std::to_string(grabber));
  if (count < 1) {
    DisableGrabberControls();
  } else {
    comboGrabberNumber.SetText("1");
    SelectedGrabber = 1;
    ReadSlidersFromGrabber();
  }
  WriteValueLabels();
  OpeningPositions = CurrentPositions();
}

void ImageControlModel::DisableGrabberControls() {
  for (ScrollBarModel* slider :
       {&HScrollBrightness, &HScrollContrast, &HScrollSatU, &HScrollSatV, &HScrollHue})
    slider->SetEnabled(false);
  chkUV.SetEnabled(false);
  chkLuma.SetEnabled(false);
  comboGrabberNumber.SetEnabled(false);
  cmdStandard.SetEnabled(false);
}

void ImageControlModel::ReadSlidersFromGrabber() {
  const int16_t grabber = SelectedGrabber;
  HScrollBrightness.SetValue(SliderPosition(driver_.Get_Brightness(grabber), kBrightnessFactor));
  HScrollContrast.SetValue(SliderPosition(driver_.Get_Contrast(grabber), kContrastFactor));
  HScrollSatU.SetValue(SliderPosition(driver_.Get_Sat_U(grabber), kSatUFactor));
  HScrollSatV.SetValue(SliderPosition(driver_.Get_Sat_V(grabber), kSatVFactor));
  HScrollHue.SetValue(SliderPosition(driver_.Get_HUE(grabber), kHueFactor));
}

void ImageControlModel::SetSliders(const SliderPositions& positions) {
  HScrollBrightness.SetValue(positions[0]);
  HScrollContrast.SetValue(positions[1]);
  HScrollSatU.SetValue(positions[2]);
  HScrollSatV.SetValue(positions[3]);
  HScrollHue.SetValue(positions[4]);
}

SliderPositions ImageControlModel::CurrentPositions() const {
  return {HScrollBrightness.Value(), HScrollContrast.Value(), HScrollSatU.Value(),
          HScrollSatV.Value(), HScrollHue.Value()};
}

void ImageControlModel::WriteValueLabels() {
  labBrightness.SetCaption(PercentText(HScrollBrightness.Value()));
  labContrast.SetCaption(PercentText(HScrollContrast.Value()));
  labSatU.SetCaption(PercentText(HScrollSatU.Value()));
  labSatV.SetCaption(PercentText(HScrollSatV.Value()));
  labHue.SetCaption(DegreeText(HScrollHue.Value()));
}

void ImageControlModel::Brightness_Change() {
  labBrightness.SetCaption(PercentText(HScrollBrightness.Value()));
  if (HasGrabber())
    driver_.Set_Brightness(SelectedGrabber,
                           DriverValue(HScrollBrightness.Value(), kBrightnessFactor));
}

void ImageControlModel::Contrast_Change() {
  labContrast.SetCaption(PercentText(HScrollContrast.Value()));
  if (HasGrabber())
    driver_.Set_Contrast(SelectedGrabber, DriverValue(HScrollContrast.Value(), kContrastFactor));
}

void ImageControlModel::Hue_Change() {
  labHue.SetCaption(DegreeText(HScrollHue.Value()));
  if (HasGrabber()) driver_.Set_Hue(SelectedGrabber, DriverValue(HScrollHue.Value(), kHueFactor));
}

void ImageControlModel::SatU_Change() {
  labSatU.SetCaption(PercentText(HScrollSatU.Value()));
  if (chkUV.Checked()) HScrollSatV.SetValue(HScrollSatU.Value());
  SendSaturation();
}

void ImageControlModel::SatV_Change() {
  labSatV.SetCaption(PercentText(HScrollSatV.Value()));
  if (chkUV.Checked()) {
    // With U = V the pair is held to the top of the U range.
    if (HScrollSatV.Value() > HScrollSatU.RangeMax())
      HScrollSatV.SetValue(HScrollSatU.RangeMax());
    else
      HScrollSatU.SetValue(HScrollSatV.Value());
  }
  SendSaturation();
}

void ImageControlModel::SendSaturation() {
  if (!HasGrabber()) return;
  driver_.Set_Saturation(SelectedGrabber, DriverValue(HScrollSatU.Value(), kSatUFactor),
                         DriverValue(HScrollSatV.Value(), kSatVFactor));
}

void ImageControlModel::chkUV_Click() {
  if (chkUV.Checked()) HScrollSatV.SetValue(HScrollSatU.Value());
}

void ImageControlModel::chkLuma_Click() {
  if (HasGrabber()) driver_.Set_LDec(SelectedGrabber, chkLuma.Checked() ? 1 : 0, 0);
}

void ImageControlModel::comboGrabberNumber_Click() {
  SelectedGrabber = GrabberNumber(comboGrabberNumber.Text());
  ReadSlidersFromGrabber();
}

void ImageControlModel::cmdStandard_Click() {
  SetSliders(StandardPositions);
  chkUV.SetValue(0);
  chkLuma.SetValue(settings_.ImageWidth < kLumaFilterWidthLimit ? 1 : 0);
}

void ImageControlModel::cmdOK_Click() {
  if (Close) Close();
}

void ImageControlModel::cmdCancel_Click() {
  SetSliders(OpeningPositions);
  if (Close) Close();
}
