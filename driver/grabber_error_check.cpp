/*
 * Turns driver error codes into messages and makes any driver error end the program.
 * ApplyImageSettings pushes one board's image settings and checks for an error after each call.
 */
#include "driver/grabber_error_check.h"

#include "abi/morvane_abi.h"
#include "core/acquisition_settings.h"
#include "core/platform.h"
#include "core/round_half_even.h"
#include "driver/grabber_driver.h"

namespace {
constexpr int kDriverErrorExitStatus = 3;
}

std::string GrabberErrorMessage(int16_t code) {
  switch (code) {
    case morvane::kCantFindDeviceNumber:
      return "can't find device number";
    case morvane::kRegisterNonExistent:
      return "register non-existent";
    case morvane::kInitialisationFailed:
      return "initialisation failed";
    case morvane::kCantFindGrabber:
      return "can't find grabber";
    case morvane::kUnknownParameter:
      return "unknown parameter";
    default:
      // Any code without its own case gets this text.
      return "unexpected error...have fun!";
  }
}

void CheckGrabberError(GrabberDriver& driver, Platform& platform) {
  const int16_t code = driver.Get_Error();
  if (code == morvane::kNoError) return;
  platform.ShowMessage(GrabberErrorMessage(code));
  driver.Stop_Grabber(1);
  platform.EndProgram(kDriverErrorExitStatus);
}

void ApplyImageSettings(int16_t grabber, const AcquisitionSettings& settings, GrabberDriver& driver,
                        Platform& platform) {
  const FieldGeometry& f1 = settings.Field1;
  const FieldGeometry& f2 = settings.Field2;
  // Positions, sizes and resolutions are rounded half to even into 16 bits. Pixel formats, the
  // colour system and the full-frame flag are passed as they are, and the last argument is always
  // 1.
  driver.Set_Image(grabber, RoundHalfEven16(f1.PosX), RoundHalfEven16(f1.PosY),
                   RoundHalfEven16(f1.SizeX), RoundHalfEven16(f1.SizeY), RoundHalfEven16(f1.ResX),
                   RoundHalfEven16(f1.ResY), f1.PixelFormat, RoundHalfEven16(f2.PosX),
                   RoundHalfEven16(f2.PosY), RoundHalfEven16(f2.SizeX), RoundHalfEven16(f2.SizeY),
                   RoundHalfEven16(f2.ResX), RoundHalfEven16(f2.ResY), f2.PixelFormat,
                   settings.ColorSystem, settings.FullFrame, 1);
  // The error is checked after each call, so a failed Set_Image ends the program before
  // Set_Color_System is sent.
  CheckGrabberError(driver, platform);
  driver.Set_Color_System(grabber, settings.ColorSystem);
  CheckGrabberError(driver, platform);
}
