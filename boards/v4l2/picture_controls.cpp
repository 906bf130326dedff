/*
 * Keeps one grabber's picture adjustments and sends them to the device's controls. Find looks up
 * the optional controls once a device is open. The Set_ calls store a value, mark it written and
 * send it through Set, which finds the control and maps the value onto its range. SendAgain
 * replays every written value in enum order. The colour bars switch the device's test pattern menu
 * between the bars item chosen by Find and the pattern shown before. Every send goes through
 * OnlyIfGone, so a refused value is dropped and only a vanished device is reported.
 */
#include "boards/v4l2/picture_controls.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "boards/v4l2/control_mapping.h"

namespace {

constexpr AdjustmentRange kBrightnessRange{-128, 0, 127};
constexpr AdjustmentRange kContrastRange{0, 216, 511};
constexpr AdjustmentRange kSaturationURange{0, 254, 511};
constexpr AdjustmentRange kSaturationVRange{0, 214, 511};
constexpr AdjustmentRange kHueRange{-128, 0, 127};

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

PictureControls::Result PictureControls::OnlyIfGone(Result failure) {
  // A refused value is dropped here, so callers only see failures where Vanished() holds.
  if (failure && failure->Vanished()) return failure;
  return std::nullopt;
}

void PictureControls::Find() {
  // Cleared first so a reopened device without a suitable menu keeps no pattern from before.
  testPattern_.reset();
  if (const auto pattern = device_.FindControl(V4L2_CID_TEST_PATTERN);
      pattern && pattern->Type == V4L2_CTRL_TYPE_MENU) {
    // The standard 75 % bars where the device has them, else any colour bars.
    int best = -1;
    bool bestIs75 = false;
    // Every menu item from Minimum to Maximum is asked for its name and lowercased, so "Bar" and
    // "BAR" both match.
    for (int32_t item = pattern->Range.Minimum; item <= pattern->Range.Maximum; ++item) {
      std::string name = device_.MenuItemName(pattern->Id, static_cast<uint32_t>(item));
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (!Contains(name, "bar")) continue;
      const bool is75 = Contains(name, "75");
      // The first item naming bars is taken, and it is replaced only by the first one that also
      // contains "75". For example, with "vertical bars", "75% bars" and "100% bars", the "75%
      // bars" item wins and the later one never replaces it.
      if (best < 0 || (is75 && !bestIs75)) {
        best = item;
        bestIs75 = is75;
      }
    }
    // Without any bars item the pattern stays unset, so DrawsBars reports true whenever the bars
    // are on.
    if (best >= 0) {
      testPattern_ = pattern;
      barsPattern_ = best;
    }
  }
  const auto saturationV = device_.FindControl([](const std::string& name) {
    return name == "saturation v" || name == "v saturation" || name == "chroma v gain";
  });
  // 0 marks a missing control; ControlFor checks for it before any lookup.
  saturationVControl_ = saturationV ? saturationV->Id : 0;
  const auto lumaFilter = device_.FindControl([](const std::string& name) {
    return Contains(name, "luma") && (Contains(name, "filter") || Contains(name, "decimation"));
  });
  lumaFilterControl_ = lumaFilter ? lumaFilter->Id : 0;
}

PictureControls::Result PictureControls::SetBrightness(int16_t value) {
  values_.Brightness = value;
  return Set(Adjustment::Brightness);
}

PictureControls::Result PictureControls::SetContrast(int16_t value) {
  values_.Contrast = value;
  return Set(Adjustment::Contrast);
}

PictureControls::Result PictureControls::SetHue(int16_t value) {
  values_.Hue = value;
  return Set(Adjustment::Hue);
}

PictureControls::Result PictureControls::SetSaturation(int16_t u, int16_t v) {
  values_.SatU = u;
  values_.SatV = v;
  // Both are sent again after a switch, even where the device went before V was sent.
  written_[static_cast<size_t>(Adjustment::SaturationV)] = true;
  // A vanished device stops here, so V is not sent. SendAgain still sends both later.
  if (auto failure = Set(Adjustment::SaturationU)) return failure;
  return Set(Adjustment::SaturationV);
}

PictureControls::Result PictureControls::SetLumaLowPass(bool on) {
  lumaLowPass_ = on;
  return Set(Adjustment::LumaFilter);
}

PictureControls::Result PictureControls::SendAgain() {
  // Stops at the first vanished-device failure, and adjustments later in the enum are not sent.
  for (size_t a = 0; a < written_.size(); ++a)
    if (written_[a])
      if (auto failure = Set(static_cast<Adjustment>(a))) return failure;
  return std::nullopt;
}

// Each call looks the control up again, so a standard control the device lacks yields nullopt.
std::optional<CaptureDevice::Control> PictureControls::ControlFor(Adjustment adjustment) {
  switch (adjustment) {
    case Adjustment::Brightness:
      return device_.FindControl(V4L2_CID_BRIGHTNESS);
    case Adjustment::Contrast:
      return device_.FindControl(V4L2_CID_CONTRAST);
    case Adjustment::SaturationU:
      return device_.FindControl(V4L2_CID_SATURATION);
    case Adjustment::Hue:
      return device_.FindControl(V4L2_CID_HUE);
    case Adjustment::SaturationV:
      if (saturationVControl_ == 0) return std::nullopt;
      return device_.FindControl(saturationVControl_);
    case Adjustment::LumaFilter:
      if (lumaFilterControl_ == 0) return std::nullopt;
      return device_.FindControl(lumaFilterControl_);
  }
  return std::nullopt;
}

PictureControls::Result PictureControls::Set(Adjustment adjustment) {
  // Marked even when the device has no control, so SendAgain tries it again after a switch.
  written_[static_cast<size_t>(adjustment)] = true;
  const auto control = ControlFor(adjustment);
  // No control is no failure; the value stays in values_ for the getters.
  if (!control) return std::nullopt;
  const ControlRange& range = control->Range;
  int32_t value = 0;
  switch (adjustment) {
    case Adjustment::Brightness:
      value = ControlValueFor(values_.Brightness, kBrightnessRange, range);
      break;
    case Adjustment::Contrast:
      value = ControlValueFor(values_.Contrast, kContrastRange, range);
      break;
    case Adjustment::SaturationU:
      value = ControlValueFor(values_.SatU, kSaturationURange, range);
      break;
    case Adjustment::SaturationV:
      value = ControlValueFor(values_.SatV, kSaturationVRange, range);
      break;
    case Adjustment::Hue:
      value = ControlValueFor(values_.Hue, kHueRange, range);
      break;
    case Adjustment::LumaFilter:
      // The filter is either on or off: the range's Maximum or its Minimum.
      value = lumaLowPass_ ? range.Maximum : range.Minimum;
      break;
  }
  return OnlyIfGone(device_.SetControl(control->Id, value));
}

PictureControls::Result PictureControls::SetColorBars(bool on, bool& changed) {
  changed = false;
  // `changed` is already false when the state does not change.
  if (on == colorBars_) return std::nullopt;
  colorBars_ = on;
  // The state is kept even without a pattern control, and `changed` stays false, so the library
  // draws the bars itself.
  if (!testPattern_) return std::nullopt;
  // Saves the pattern shown before so switching off can restore it. Where GetControl's answer
  // tests true, the control's DefaultValue is saved instead.
  if (colorBars_ && device_.GetControl(testPattern_->Id, patternBeforeBars_))
    patternBeforeBars_ = testPattern_->Range.DefaultValue;
  // Set before sending, so `changed` is true even when the send fails.
  changed = true;
  return OnlyIfGone(
      device_.SetControl(testPattern_->Id, colorBars_ ? barsPattern_ : patternBeforeBars_));
}

PictureControls::Result PictureControls::ShowBarsAgain() {
  // Nothing to resend when the bars are off or the device has no pattern menu.
  if (!colorBars_ || !testPattern_) return std::nullopt;
  return OnlyIfGone(device_.SetControl(testPattern_->Id, barsPattern_));
}
