#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "boards/common/video_palette.h"
#include "boards/v4l2/capture_device.h"

// The picture adjustments the program sets on one grabber and the device controls they go
// to: the standard brightness, contrast, saturation and hue, the device's own saturation V
// and luma filter where it has them (found by their names), and the colour bars of its
// test pattern. A device without a control keeps the value for the Get_ calls alone, and a
// device that refuses a value is no fault: each call answers a failure only where the
// device is gone.
class PictureControls {
 public:
  using Result = CaptureDevice::Result;

  explicit PictureControls(CaptureDevice& device) : device_(device) {}

  // Finds the controls that are not standard, on a device just opened.
  void Find();

  const VideoAdjustments& Values() const { return values_; }
  bool LumaLowPass() const { return lumaLowPass_; }
  Result SetBrightness(int16_t value);
  Result SetContrast(int16_t value);
  Result SetHue(int16_t value);
  Result SetSaturation(int16_t u, int16_t v);
  Result SetLumaLowPass(bool on);
  // Sends every value the program has set again, as an input switch may reset them.
  Result SendAgain();

  bool ColorBars() const { return colorBars_; }
  // The bars are on and the device has no test pattern to show them: the library draws
  // them itself.
  bool DrawsBars() const { return colorBars_ && !testPattern_; }
  // Turns the bars on or off; `changed` says whether the device's picture changed.
  // Switching them off brings back the pattern the device showed before.
  Result SetColorBars(bool on, bool& changed);
  // Shows the bars again on a device that has come back.
  Result ShowBarsAgain();

 private:
  enum class Adjustment { Brightness, Contrast, SaturationU, SaturationV, Hue, LumaFilter };

  Result Set(Adjustment adjustment);
  std::optional<CaptureDevice::Control> ControlFor(Adjustment adjustment);
  // What a request's failure means to the caller: a device gone, else nothing.
  static Result OnlyIfGone(Result failure);

  CaptureDevice& device_;
  VideoAdjustments values_;
  bool lumaLowPass_ = false;
  // Adjustments the program has set, sent again after an input switch.
  std::array<bool, 6> written_{};
  uint32_t saturationVControl_ = 0;
  uint32_t lumaFilterControl_ = 0;

  bool colorBars_ = false;
  std::optional<CaptureDevice::Control> testPattern_;
  int32_t barsPattern_ = 0;
  int32_t patternBeforeBars_ = 0;
};
