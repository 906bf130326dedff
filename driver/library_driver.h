#pragma once

#include <memory>
#include <string>

#include "abi/morvane_abi.h"
#include "driver/grabber_driver.h"
#include "driver/library_loader.h"

// The driver library bound at run time by name. Lookup: the system loader's search path
// first, so a driver installed on the machine wins, then the one shipped with the program
// (beside the executable, or in its private library folder once installed); never the
// current working directory. The file found is opened by its absolute path, and only once
// its headers show a complete library for this machine.
class LibraryDriver final : public GrabberDriver {
 public:
  // Binds the driver found by the lookup above. Returns null and fills `error` with a
  // sentence naming the library file or operation and the reason when that fails.
  static std::unique_ptr<LibraryDriver> Load(std::string* error);
  // Binds the library at an explicit absolute path (tests and tools).
  static std::unique_ptr<LibraryDriver> LoadFrom(const std::string& path, std::string* error);

  int16_t Max_Device_Number() override;
  int16_t Initialize(int16_t grabber) override;
  uint8_t* GetPictureBufferAddress(int16_t grabber, int32_t size) override;
  int16_t Set_Image(int16_t grabber, int16_t f1PosX, int16_t f1PosY, int16_t f1SizeX,
                    int16_t f1SizeY, int16_t f1ResX, int16_t f1ResY, int16_t f1PixelFormat,
                    int16_t f2PosX, int16_t f2PosY, int16_t f2SizeX, int16_t f2SizeY,
                    int16_t f2ResX, int16_t f2ResY, int16_t f2PixelFormat, int16_t colorSystem,
                    int16_t fullFrame, int16_t one) override;
  int16_t Set_Color_System(int16_t grabber, int16_t code) override;
  int16_t Set_Composite(int16_t grabber) override;
  int16_t Set_LDec(int16_t grabber, int16_t on, int16_t zero) override;
  int16_t Set_Channel(int16_t grabber, int16_t channel) override;
  int16_t Get_Signal_Status(int16_t grabber) override;
  int16_t Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) override;
  int16_t Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) override;
  int16_t Start_Grabber(int16_t grabber) override;
  int16_t Stop_Grabber(int16_t grabber) override;
  int16_t Data_Present(int16_t grabber) override;
  int16_t Get_Error() override;
  int16_t Set_ColorBars(int16_t grabber, int16_t on) override;
  int16_t Get_Brightness(int16_t grabber) override;
  int16_t Get_Contrast(int16_t grabber) override;
  int16_t Get_Sat_U(int16_t grabber) override;
  int16_t Get_Sat_V(int16_t grabber) override;
  int16_t Get_HUE(int16_t grabber) override;
  int16_t Set_Brightness(int16_t grabber, int16_t value) override;
  int16_t Set_Contrast(int16_t grabber, int16_t value) override;
  int16_t Set_Hue(int16_t grabber, int16_t value) override;
  int16_t Set_Saturation(int16_t grabber, int16_t u, int16_t v) override;
  // Through the optional Get_Device_Name; empty for a library without it.
  std::string DeviceName(int16_t grabber) override;
  int16_t Get_Device_Lost(int16_t grabber) override;
  // Through the optional Get_Field_Order; the top field first for a library without it.
  int16_t Get_Field_Order(int16_t grabber) override;

 private:
  LibraryDriver() = default;
  bool BindOperations(const std::string& libraryName, std::string* error);

  LibraryLoader library_;
  Morvane_NoArg maxDeviceNumber_ = nullptr;
  Morvane_Get_Device_Name getDeviceName_ = nullptr;
  Morvane_Grabber getFieldOrder_ = nullptr;
  Morvane_Grabber initialize_ = nullptr;
  Morvane_GetPictureBufferAddress getPictureBufferAddress_ = nullptr;
  Morvane_Set_Image setImage_ = nullptr;
  Morvane_GrabberValue setColorSystem_ = nullptr;
  Morvane_Grabber setComposite_ = nullptr;
  Morvane_GrabberTwoValues setLdec_ = nullptr;
  Morvane_GrabberValue setChannel_ = nullptr;
  Morvane_Grabber getSignalStatus_ = nullptr;
  Morvane_Read_Local_DWord readLocalDword_ = nullptr;
  Morvane_Write_Local_DWord writeLocalDword_ = nullptr;
  Morvane_Grabber startGrabber_ = nullptr;
  Morvane_Grabber stopGrabber_ = nullptr;
  Morvane_Grabber dataPresent_ = nullptr;
  Morvane_NoArg getError_ = nullptr;
  Morvane_GrabberValue setColorbars_ = nullptr;
  Morvane_Grabber getBrightness_ = nullptr;
  Morvane_Grabber getContrast_ = nullptr;
  Morvane_Grabber getSatU_ = nullptr;
  Morvane_Grabber getSatV_ = nullptr;
  Morvane_Grabber getHue_ = nullptr;
  Morvane_GrabberValue setBrightness_ = nullptr;
  Morvane_GrabberValue setContrast_ = nullptr;
  Morvane_GrabberValue setHue_ = nullptr;
  Morvane_GrabberTwoValues setSaturation_ = nullptr;
  // Optional: null where the library predates it.
  Morvane_Grabber getDeviceLost_ = nullptr;
};
