#include "acquisition/image_options_model.h"

#include <algorithm>
#include <optional>

#include "controls/number_text.h"
#include "core/acquisition_settings.h"
#include "core/round_half_even.h"

namespace {

int Round(double value) {
  return RoundHalfEven32(value);
}

// The middle of a position's range, where "center" puts it.
int Middle(const ScrollBarModel& position) {
  return Round(position.Upper() / 2.0);
}

// An empty or unreadable remembered text reads as 0.
double RememberedNumber(const std::string& text) {
  return ReadNumber(text).value_or(0.0);
}

// The highest resolution height one video field holds, for the colour systems that fix
// one; with AUTO the height never touches the field choice.
std::optional<int> FieldLimit(int16_t colorSystem) {
  if (colorSystem == kPAL_BDGHI) return 288;
  if (colorSystem == kNTSC_M) return 240;
  return std::nullopt;
}

void ShowValue(TextBoxModel& text, const ScrollBarModel& spinner) {
  text.SetText(IntegerText(spinner.Value()));
}

}  // namespace

ImageOptionsModel::ImageOptionsModel(const AcquisitionSettings& settings,
                                     ImageOptionsMemory& memory)
    : settings_(settings), memory_(memory) {
  SetDeinterlace(DeinterlaceMethod::MotionAdaptive);
  WireReactions();
}

DeinterlaceMethod ImageOptionsModel::Deinterlace() const {
  return static_cast<DeinterlaceMethod>(std::max(comboDeinterlace.SelectedIndex(), 0));
}

void ImageOptionsModel::SetDeinterlace(DeinterlaceMethod method) {
  const auto index = static_cast<size_t>(method);
  if (index < comboDeinterlace.Entries().size())
    comboDeinterlace.SetText(comboDeinterlace.Entries()[index]);
}

void ImageOptionsModel::FieldChoice_Click() {
  comboDeinterlace.SetEnabled(optFullFrame.Selected());
}

void ImageOptionsModel::WireReactions() {
  VScrollResX.OnChange = [this] { VScrollResX_Change(); };
  VScrollResY.OnChange = [this] { VScrollResY_Change(); };
  VScrollSizeX.OnChange = [this] { VScrollSizeX_Change(); };
  VScrollSizeY.OnChange = [this] { VScrollSizeY_Change(); };
  VScrollPosX.OnChange = [this] { ShowValue(txtPosX, VScrollPosX); };
  VScrollPosY.OnChange = [this] { ShowValue(txtPosY, VScrollPosY); };
  chkCenter.OnClick = [this] { chkCenter_Click(); };
  chkImageWindow.OnClick = [this] { chkImageWindow_Click(); };
  optTVFormat.OnClick = [this] { optTVFormat_Click(); };
  optFreeDefined.OnClick = [this] {
    txtResY.SetEnabled(true);
    VScrollResY.SetEnabled(true);
  };
  // Switching between one field and the full frame halves or doubles the range of PosY
  // but leaves the position where it is, centred or not.
  optField1.OnClick = [this] {
    VScrollPosY.SetUpper(VScrollResY.Value() - VScrollSizeY.Value());
    FieldChoice_Click();
  };
  optField2.OnClick = optField1.OnClick;
  optFullFrame.OnClick = [this] {
    VScrollPosY.SetUpper(Round((VScrollResY.Value() - VScrollSizeY.Value()) / 2.0));
    FieldChoice_Click();
  };
  txtResX.OnLostFocus = [this] { ValidateSize(txtResX, VScrollResX); };
  txtResY.OnLostFocus = [this] { ValidateSize(txtResY, VScrollResY); };
  txtSizeX.OnLostFocus = [this] { ValidateSize(txtSizeX, VScrollSizeX); };
  txtSizeY.OnLostFocus = [this] { ValidateSize(txtSizeY, VScrollSizeY); };
  txtPosX.OnLostFocus = [this] { ValidatePosition(txtPosX, VScrollPosX); };
  txtPosY.OnLostFocus = [this] { ValidatePosition(txtPosY, VScrollPosY); };
}

void ImageOptionsModel::VScrollResX_Change() {
  const int r = VScrollResX.Value();
  txtResX.SetText(IntegerText(r));
  if (optTVFormat.Selected()) VScrollResY.SetValue(Round(3.0 * r / 4.0));
  if (chkImageWindow.Checked()) VScrollSizeX.SetValue(r);
  chkLuma.SetValue(r < 360 ? 1 : 0);
  if (r < VScrollSizeX.Value()) VScrollSizeX.SetValue(r);
  VScrollPosX.SetUpper(r - VScrollSizeX.Value());
  if (chkCenter.Checked()) VScrollPosX.SetValue(Middle(VScrollPosX));
}

void ImageOptionsModel::VScrollResY_Change() {
  const int r = VScrollResY.Value();
  LockFieldChoice(r);
  if (chkImageWindow.Checked()) VScrollSizeY.SetValue(r);
  if (r < VScrollSizeY.Value()) VScrollSizeY.SetValue(r);
  txtResY.SetText(IntegerText(r));
  VScrollPosY.SetUpper(PositionYUpper(r, VScrollSizeY.Value()));
  if (chkCenter.Checked()) VScrollPosY.SetValue(Middle(VScrollPosY));
}

void ImageOptionsModel::LockFieldChoice(int resY) {
  const std::optional<int> limit = FieldLimit(settings_.ColorSystem);
  if (!limit) return;
  const bool locked = resY > *limit;
  if (locked) optFullFrame.Select();
  for (OptionButtonModel* option : FieldChoice.Buttons()) option->SetEnabled(!locked);
}

void ImageOptionsModel::VScrollSizeX_Change() {
  if (VScrollSizeX.Value() > VScrollResX.Value()) VScrollSizeX.SetValue(VScrollResX.Value());
  ShowValue(txtSizeX, VScrollSizeX);
  VScrollPosX.SetUpper(VScrollResX.Value() - VScrollSizeX.Value());
  if (chkCenter.Checked()) VScrollPosX.SetValue(Middle(VScrollPosX));
}

void ImageOptionsModel::VScrollSizeY_Change() {
  if (VScrollSizeY.Value() > VScrollResY.Value()) VScrollSizeY.SetValue(VScrollResY.Value());
  ShowValue(txtSizeY, VScrollSizeY);
  VScrollPosY.SetUpper(PositionYUpper(VScrollResY.Value(), VScrollSizeY.Value()));
  if (chkCenter.Checked()) VScrollPosY.SetValue(Middle(VScrollPosY));
}

int ImageOptionsModel::PositionYUpper(int resY, int sizeY) const {
  return optFullFrame.Selected() ? Round((resY - sizeY) / 2.0) : resY - sizeY;
}

void ImageOptionsModel::chkCenter_Click() {
  if (chkCenter.Checked()) {
    VScrollPosX.SetValue(Middle(VScrollPosX));
    VScrollPosY.SetValue(Middle(VScrollPosY));
    SetPositionEnabled(false);
  } else if (!chkImageWindow.Checked()) {
    SetPositionEnabled(true);
  }
}

void ImageOptionsModel::chkImageWindow_Click() {
  if (!chkImageWindow.Checked()) {
    SetSizeEnabled(true);
    if (!chkCenter.Checked()) SetPositionEnabled(true);
    return;
  }
  txtSizeX.SetEnabled(false);
  VScrollSizeX.SetEnabled(false);
  VScrollSizeX.SetValue(VScrollResX.Value());
  txtSizeY.SetEnabled(false);
  VScrollSizeY.SetEnabled(false);
  VScrollSizeY.SetValue(VScrollResY.Value());
  txtPosX.SetEnabled(false);
  VScrollPosX.SetEnabled(false);
  VScrollPosX.SetValue(0);
  txtPosY.SetEnabled(false);
  VScrollPosY.SetEnabled(false);
  VScrollPosY.SetValue(0);
}

void ImageOptionsModel::optTVFormat_Click() {
  txtResY.SetEnabled(false);
  VScrollResY.SetEnabled(false);
  VScrollResY.SetValue(Round(3.0 * VScrollResX.Value() / 4.0));
}

void ImageOptionsModel::SetSizeEnabled(bool enabled) {
  txtSizeX.SetEnabled(enabled);
  VScrollSizeX.SetEnabled(enabled);
  txtSizeY.SetEnabled(enabled);
  VScrollSizeY.SetEnabled(enabled);
}

void ImageOptionsModel::SetPositionEnabled(bool enabled) {
  txtPosX.SetEnabled(enabled);
  VScrollPosX.SetEnabled(enabled);
  txtPosY.SetEnabled(enabled);
  VScrollPosY.SetEnabled(enabled);
}

// A number outside the spinner's range is replaced by the nearer bound before rounding; a
// fraction that rounds to the current value stays in the box as typed.
void ImageOptionsModel::ValidateSize(TextBoxModel& text, ScrollBarModel& spinner) {
  const std::optional<double> typed = ReadNumber(text.Text());
  if (!typed) {
    ShowValue(text, spinner);
    return;
  }
  if (*typed < spinner.RangeMin()) {
    text.SetText(IntegerText(spinner.RangeMin()));
  } else if (*typed > spinner.RangeMax()) {
    text.SetText(IntegerText(spinner.RangeMax()));
  }
  spinner.SetValue(Round(*ReadNumber(text.Text())));
}

// Positions are kept even. Rounding half of the number to even can land one above an
// upper bound that is 3 more than a multiple of 4 (bound 3, typed 3 gives 4); the position
// then takes the largest even value the range allows.
void ImageOptionsModel::ValidatePosition(TextBoxModel& text, ScrollBarModel& spinner) {
  const std::optional<double> typed = ReadNumber(text.Text());
  if (!typed) {
    ShowValue(text, spinner);
    return;
  }
  const double y = std::clamp<double>(*typed, spinner.RangeMin(), spinner.RangeMax());
  int even = 2 * Round(y / 2.0);
  if (even > spinner.RangeMax()) even -= 2;
  spinner.SetValue(even);
  ShowValue(text, spinner);
}

void ImageOptionsModel::Load() {
  ++memory_.LoadCount;
  if (memory_.LoadCount == 1) return;
  Restore();
}

// A remembered position can lie above the current upper bound when the colour system
// changed since the OK and now forces the full frame; setting it keeps it within the
// range, so it is cut down to the bound.
void ImageOptionsModel::Restore() {
  const ImageOptionsMemory& m = memory_;
  chkCenter.SetValue(m.CenterValue == 1 ? 1 : 0);
  chkImageWindow.SetValue(m.ImageWindowValue == 0 ? 0 : 1);
  chkLuma.SetValue(m.LumaValue == 0 ? 0 : 1);
  (m.FreeDefinedChosen ? optFreeDefined : optTVFormat).Select();
  if (m.Field1Chosen) {
    optField1.Select();
  } else if (m.FullFrameChosen) {
    optFullFrame.Select();
  } else {
    optField2.Select();
  }
  if (m.MonochromeChosen) optMonochrome.Select();
  SetDeinterlace(m.Deinterlace);

  const auto restoreSize = [](const std::string& text, double lowest, ScrollBarModel& spinner) {
    const double number = RememberedNumber(text);
    if (number >= lowest) spinner.SetValue(Round(number));
  };
  restoreSize(m.ResXText, 60, VScrollResX);
  restoreSize(m.ResYText, 40, VScrollResY);
  restoreSize(m.SizeXText, 60, VScrollSizeX);
  restoreSize(m.SizeYText, 40, VScrollSizeY);
  VScrollPosX.SetValue(Round(RememberedNumber(m.PosXText)));
  VScrollPosY.SetValue(Round(RememberedNumber(m.PosYText)));
}
