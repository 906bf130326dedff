/*
 * Sends one board's stored slider positions to a grabber, converting each through its factor, with
 * the error check after every call.
 */
#include "adjust/board_adjustments.h"

#include "adjust/adjustment_conversion.h"
#include "driver/grabber_driver.h"
#include "driver/grabber_error_check.h"

void PutAdjustments(int16_t grabber, const BoardAdjustments& adjustments, GrabberDriver& driver,
                    Platform& platform) {
  // Example: the standard positions {0, 100, 100, 100, 0} send brightness 0, contrast 216,
  // saturations 254 and 214 (from 214.34), and hue 0.
  const SliderPositions& p = adjustments.Positions;
  driver.Set_Brightness(grabber, DriverValue(p[0], kBrightnessFactor));
  CheckGrabberError(driver, platform);
  driver.Set_Contrast(grabber, DriverValue(p[1], kContrastFactor));
  CheckGrabberError(driver, platform);
  driver.Set_Saturation(grabber, DriverValue(p[2], kSatUFactor), DriverValue(p[3], kSatVFactor));
  CheckGrabberError(driver, platform);
  driver.Set_Hue(grabber, DriverValue(p[4], kHueFactor));
  CheckGrabberError(driver, platform);
  // An empty Luma means the operator never switched the filter, so the board's setting is left
  // alone.
  if (adjustments.Luma) {
    driver.Set_LDec(grabber, *adjustments.Luma, 0);
    CheckGrabberError(driver, platform);
  }
}
