#pragma once

#include <array>
#include <cstdint>
#include <string>

// The driver interface's operations as a driver library implements them, with the
// driver's names. Set_Image takes the seven values of field 1, then those of field 2.
class DriverBoards {
 public:
  virtual ~DriverBoards() = default;

  virtual int16_t Max_Device_Number() = 0;
  virtual int16_t Initialize(int16_t grabber) = 0;
  virtual uint8_t* GetPictureBufferAddress(int16_t grabber, int32_t size) = 0;
  virtual int16_t Set_Image(int16_t grabber, const std::array<int16_t, 14>& fields,
                            int16_t colorSystem, int16_t fullFrame) = 0;
  virtual int16_t Set_Color_System(int16_t grabber, int16_t code) = 0;
  virtual int16_t Set_Composite(int16_t grabber) = 0;
  virtual int16_t Set_LDec(int16_t grabber, int16_t on) = 0;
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
  // The device's stable name for Get_Device_Name; empty where there is none.
  virtual std::string DeviceName(int16_t /*grabber*/) { return {}; }
  // 1 while the grabber's device is gone; 0 for boards that cannot go, and for a grabber
  // that does not exist, without an error.
  virtual int16_t Get_Device_Lost(int16_t) { return 0; }
  // Which field of a full frame the grabber delivers first under its image set last:
  // morvane::kFieldsProgressive (also for a grabber that does not exist), kTopFieldFirst or
  // kBottomFieldFirst, without an error.
  virtual int16_t Get_Field_Order(int16_t) { return 0; }
};

// The boards of the library being loaded, which the exported functions call: each driver
// library defines it once.
DriverBoards& LoadedBoards();
