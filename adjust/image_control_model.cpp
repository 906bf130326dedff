/*
 * Runs the Image control dialog's logic against the grabber driver. Form_Load lists the grabbers
 * and shows grabber 1. Showing a grabber reads its five values, records them as its opening values
 * the first time, and moves the sliders, whose reactions write each value straight back. Every
 * write goes through a Write method that checks for a driver error and updates currentValues_.
 * Cancel compares currentValues_ against openingValues_ to restore only what changed, and
 * Adjustments turns it into slider positions for OK.
 */
#include "adjust/image_control_model.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "adjust/adjustment_conversion.h"
#include "adjust/board_adjustments.h"
#include "core/acquisition_settings.h"
#include "driver/grabber_driver.h"
#include "driver/grabber_error_check.h"

namespace {

std::string PercentText(int position) {
  return std::to_string(position) + "%";
}
std::string DegreeText(int position) {
  return std::to_string(position) + "\u00B0";
}

int16_t GrabberNumber(const std::string& text) {
  int16_t number = 0;
  // On text that is not a number, from_chars leaves number at 0, so no grabber counts as selected
  // and the reactions send nothing.
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

// Below this picture width the luma low-pass filter is the standard.
constexpr double kLumaFilterWidthLimit = 360;

// Where each setting sits in AdjustmentValues.
enum Setting : size_t { kBrightness, kContrast, kSatU, kSatV, kHue };

}  // namespace

ImageControlModel::ImageControlModel(GrabberDriver& driver, Platform& platform,
                                     const AcquisitionSettings& settings,
                                     std::function<void()> close)
    : driver_(driver), platform_(platform), settings_(settings), close_(std::move(close)) {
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
  // A driver reporting zero or fewer devices leaves SelectedGrabber at 0, which also blocks every
  // write in the reactions.
  if (count < 1) {
    DisableGrabberControls();
  } else {
    comboGrabberNumber.SetText("1");
    SelectedGrabber = 1;
    ShowSelectedGrabber();
  }
  // Labels are rewritten from the sliders as they stand, whichever branch ran.
  WriteValueLabels();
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

void ImageControlModel::ShowSelectedGrabber() {
  const AdjustmentValues values = ReadValues(SelectedGrabber);
  // try_emplace keeps the first reading, so coming back to a grabber later does not replace the
  // values Cancel restores; currentValues_ always takes the fresh reading.
  openingValues_.try_emplace(SelectedGrabber, values);
  currentValues_[SelectedGrabber] = values;
  // Positions may lie outside the sliders' ranges: brightness 128 gives 128 / 2.56 = 50, one above
  // the top of 49.
  SetSliders({SliderPosition(values[kBrightness], kBrightnessFactor),
              SliderPosition(values[kContrast], kContrastFactor),
              SliderPosition(values[kSatU], kSatUFactor),
              SliderPosition(values[kSatV], kSatVFactor),
              SliderPosition(values[kHue], kHueFactor)});
}

AdjustmentValues ImageControlModel::ReadValues(int16_t grabber) {
  AdjustmentValues values{};
  values[kBrightness] = Checked(driver_.Get_Brightness(grabber));
  values[kContrast] = Checked(driver_.Get_Contrast(grabber));
  values[kSatU] = Checked(driver_.Get_Sat_U(grabber));
  values[kSatV] = Checked(driver_.Get_Sat_V(grabber));
  values[kHue] = Checked(driver_.Get_HUE(grabber));
  return values;
}

void ImageControlModel::SetSliders(const SliderPositions& positions) {
  HScrollBrightness.SetValue(positions[kBrightness]);
  HScrollContrast.SetValue(positions[kContrast]);
  HScrollSatU.SetValue(positions[kSatU]);
  HScrollSatV.SetValue(positions[kSatV]);
  HScrollHue.SetValue(positions[kHue]);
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
    WriteBrightness(SelectedGrabber, DriverValue(HScrollBrightness.Value(), kBrightnessFactor));
}

void ImageControlModel::Contrast_Change() {
  labContrast.SetCaption(PercentText(HScrollContrast.Value()));
  if (HasGrabber())
    WriteContrast(SelectedGrabber, DriverValue(HScrollContrast.Value(), kContrastFactor));
}

void ImageControlModel::Hue_Change() {
  labHue.SetCaption(DegreeText(HScrollHue.Value()));
  if (HasGrabber()) WriteHue(SelectedGrabber, DriverValue(HScrollHue.Value(), kHueFactor));
}

void ImageControlModel::SatU_Change() {
  labSatU.SetCaption(PercentText(HScrollSatU.Value()));
  // With U = V, moving U drags V to the same position before the pair is sent.
  if (chkUV.Checked()) HScrollSatV.SetValue(HScrollSatU.Value());
  SendSaturationPositions();
}

void ImageControlModel::SatV_Change() {
  labSatV.SetCaption(PercentText(HScrollSatV.Value()));
  // With U = V, V dragged to 220 goes back to 201, the top of U's range, since U cannot follow it
  // further; below that, U follows V.
  if (chkUV.Checked()) {
    // With U = V the pair is held to the top of the U range.
    if (HScrollSatV.Value() > HScrollSatU.RangeMax())
      HScrollSatV.SetValue(HScrollSatU.RangeMax());
    else
      HScrollSatU.SetValue(HScrollSatV.Value());
  }
  SendSaturationPositions();
}

void ImageControlModel::SendSaturationPositions() {
  if (!HasGrabber()) return;
  WriteSaturation(SelectedGrabber, DriverValue(HScrollSatU.Value(), kSatUFactor),
                  DriverValue(HScrollSatV.Value(), kSatVFactor));
}

void ImageControlModel::chkUV_Click() {
  // Ticking U = V copies U to V at once; unticking leaves both where they are.
  if (chkUV.Checked()) HScrollSatV.SetValue(HScrollSatU.Value());
}

void ImageControlModel::chkLuma_Click() {
  if (!HasGrabber()) return;
  const int16_t on = chkLuma.Checked() ? 1 : 0;
  // The second argument is always 0 here; the new state is recorded for Adjustments only after the
  // error check has passed.
  Checked(driver_.Set_LDec(SelectedGrabber, on, 0));
  lumaValues_[SelectedGrabber] = on;
}

std::map<int16_t, BoardAdjustments> ImageControlModel::Adjustments() const {
  std::map<int16_t, BoardAdjustments> shown;
  for (const auto& [grabber, values] : currentValues_) {
    BoardAdjustments& board = shown[grabber];
    // As the sliders show them: a value the board reports beyond a slider's range shows
    // at its end.
    const SliderPositions read{SliderPosition(values[kBrightness], kBrightnessFactor),
                               SliderPosition(values[kContrast], kContrastFactor),
                               SliderPosition(values[kSatU], kSatUFactor),
                               SliderPosition(values[kSatV], kSatVFactor),
                               SliderPosition(values[kHue], kHueFactor)};
    // Example: brightness 200 read from a board gives 200 / 2.56 = 78.125, rounded to 78, then
    // clamped to 49.
    for (size_t i = 0; i < read.size(); ++i)
      board.Positions[i] = std::clamp(read[i], kLowestPositions[i], kHighestPositions[i]);
    // Only grabbers whose luma box was clicked carry a luma value; for the others the filter stays
    // as the board has it.
    if (const auto luma = lumaValues_.find(grabber); luma != lumaValues_.end())
      board.Luma = luma->second;
  }
  return shown;
}

void ImageControlModel::comboGrabberNumber_Click() {
  // Selecting a grabber rereads and reshows it; its values become opening values only on its first
  // selection.
  SelectedGrabber = GrabberNumber(comboGrabberNumber.Text());
  ShowSelectedGrabber();
}

void ImageControlModel::cmdStandard_Click() {
  // The sliders move to the standard positions and their reactions send them to the selected
  // grabber; the luma box is ticked only for pictures narrower than 360.
  SetSliders(StandardPositions);
  chkUV.SetValue(0);
  chkLuma.SetValue(settings_.ImageWidth < kLumaFilterWidthLimit ? 1 : 0);
}

void ImageControlModel::cmdOK_Click() {
  close_();
}

void ImageControlModel::cmdCancel_Click() {
  for (const auto& [grabber, opening] : openingValues_) PutBack(grabber, opening);
  close_();
}

// Writes only what differs, each setting with its own operation, the saturations as a pair.
void ImageControlModel::PutBack(int16_t grabber, const AdjustmentValues& opening) {
  // Example: contrast opened at 216 and is now 108, with the other values unchanged: only
  // Set_Contrast runs, with 216.
  const AdjustmentValues now = currentValues_[grabber];
  if (now[kBrightness] != opening[kBrightness]) WriteBrightness(grabber, opening[kBrightness]);
  if (now[kContrast] != opening[kContrast]) WriteContrast(grabber, opening[kContrast]);
  // Saturation U and V go in one driver call, so a change to either resends both.
  if (now[kSatU] != opening[kSatU] || now[kSatV] != opening[kSatV])
    WriteSaturation(grabber, opening[kSatU], opening[kSatV]);
  if (now[kHue] != opening[kHue]) WriteHue(grabber, opening[kHue]);
}

void ImageControlModel::WriteBrightness(int16_t grabber, int16_t value) {
  Checked(driver_.Set_Brightness(grabber, value));
  // The record is updated only after the checked call returns, so currentValues_ holds only values
  // that passed the error check.
  currentValues_[grabber][kBrightness] = value;
}

void ImageControlModel::WriteContrast(int16_t grabber, int16_t value) {
  Checked(driver_.Set_Contrast(grabber, value));
  currentValues_[grabber][kContrast] = value;
}

void ImageControlModel::WriteSaturation(int16_t grabber, int16_t u, int16_t v) {
  Checked(driver_.Set_Saturation(grabber, u, v));
  currentValues_[grabber][kSatU] = u;
  currentValues_[grabber][kSatV] = v;
}

void ImageControlModel::WriteHue(int16_t grabber, int16_t value) {
  Checked(driver_.Set_Hue(grabber, value));
  currentValues_[grabber][kHue] = value;
}

int16_t ImageControlModel::Checked(int16_t result) {
  // The driver call has already run when this is entered, since its result is the argument; the
  // check then ends the program on an error.
  CheckGrabberError(driver_, platform_);
  return result;
}
