#pragma once

#include <cstdint>
#include <string>

#include "abi/morvane_abi.h"

// Every driver operation the program calls, with the driver's own names and argument
// order. The program talks to the boards only through this interface: LibraryDriver
// binds it to the driver library at run time, tests use a recording fake.
class GrabberDriver {
 public:
  virtual ~GrabberDriver() = default;

  virtual int16_t Max_Device_Number() = 0;
  virtual int16_t Initialize(int16_t grabber) = 0;
  virtual uint8_t* GetPictureBufferAddress(int16_t grabber, int32_t size) = 0;
  virtual int16_t Set_Image(int16_t grabber, int16_t f1PosX, int16_t f1PosY, int16_t f1SizeX,
                            int16_t f1SizeY, int16_t f1ResX, int16_t f1ResY, int16_t f1PixelFormat,
                            int16_t f2PosX, int16_t f2PosY, int16_t f2SizeX, int16_t f2SizeY,
                            int16_t f2ResX, int16_t f2ResY, int16_t f2PixelFormat,
                            int16_t colorSystem, int16_t fullFrame, int16_t one) = 0;
  virtual int16_t Set_Color_System(int16_t grabber, int16_t code) = 0;
  virtual int16_t Set_Composite(int16_t grabber) = 0;
  virtual int16_t Set_LDec(int16_t grabber, int16_t on, int16_t zero) = 0;
  virtual int16_t Set_Channel(int16_t grabber, int16_t channel) = 0;
  virtual int16_t Get_Signal_Status(int16_t grabber) = 0;
  virtual int16_t Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) = 0;
  virtual int16_t Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) = 0;
  virtual int16_t Start_Grabber(int16_t grabber) = 0;
  virtual int16_t Stop_Grabber(int16_t grabber) = 0;
  virtual int16_t Data_Present(int16_t grabber) = 0;
  virtual int16_t Get_Error() = 0;
  virtual int16_t Set_ColorBars(int16_t grabber, int16_t on) = 0;
  virtual int16_t Get_Brightness(int16_t grabber) = 0;
  virtual int16_t Get_Contrast(int16_t grabber) = 0;
  virtual int16_t Get_Sat_U(int16_t grabber) = 0;
  virtual int16_t Get_Sat_V(int16_t grabber) = 0;
  virtual int16_t Get_HUE(int16_t grabber) = 0;
  virtual int16_t Set_Brightness(int16_t grabber, int16_t value) = 0;
  virtual int16_t Set_Contrast(int16_t grabber, int16_t value) = 0;
  virtual int16_t Set_Hue(int16_t grabber, int16_t value) = 0;
  virtual int16_t Set_Saturation(int16_t grabber, int16_t u, int16_t v) = 0;

  // A name for the grabber's device that stays the same across starts and reconnections;
  // empty where the driver gives none.
  virtual std::string DeviceName(int16_t /*grabber*/) { return {}; }
  // Optional, sets no error: 1 while the grabber's device is gone (unplugged), else 0. A
  // driver without it never says a device is gone.
  virtual int16_t Get_Device_Lost(int16_t) { return 0; }
  // Optional, sets no error: which field of a full frame comes first, as the image set
  // last describes it (morvane::kFieldsProgressive, kTopFieldFirst, kBottomFieldFirst). A
  // driver without it weaves the top field first, as the boards do.
  virtual int16_t Get_Field_Order(int16_t) { return morvane::kTopFieldFirst; }
};
