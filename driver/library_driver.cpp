#include "driver/library_driver.h"

#include <filesystem>

#include "driver/shipped_library.h"

std::unique_ptr<LibraryDriver> LibraryDriver::Load(std::string* error) {
  std::string reason;
  std::optional<std::string> path = LibraryLoader::FindDriver(&reason);
  if (!path) {
    const std::string shipped = ShippedLibraryPath(LibraryLoader::DriverFileName());
    std::error_code ignored;
    if (std::filesystem::exists(shipped, ignored)) path = shipped;
  }
  if (!path) {
    if (error)
      *error = std::string("The driver library ") + LibraryLoader::DriverFileName() +
               " could not be loaded: " + reason + ".";
    return nullptr;
  }
  return LoadFrom(*path, error);
}

std::unique_ptr<LibraryDriver> LibraryDriver::LoadFrom(const std::string& path,
                                                       std::string* error) {
  std::unique_ptr<LibraryDriver> driver(new LibraryDriver);
  std::string reason;
  if (!driver->library_.Open(path, &reason)) {
    if (error) *error = "The driver library " + path + " could not be loaded: " + reason + ".";
    return nullptr;
  }
  if (!driver->BindOperations(path, error)) return nullptr;
  return driver;
}

bool LibraryDriver::BindOperations(const std::string& libraryName, std::string* error) {
  bool complete = true;
  auto bind = [&](auto& slot, const char* operation) {
    if (!complete) return;
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library_.Symbol(operation));
    if (slot) return;
    complete = false;
    if (error)
      *error = "The driver library " + libraryName + " has no operation " + operation +
               ": it is not a driver this program can use.";
  };
  bind(max_device_number_, "Max_Device_Number");
  bind(initialize_, "Initialize");
  bind(get_picture_buffer_address_, "GetPictureBufferAddress");
  bind(set_image_, "Set_Image");
  bind(set_color_system_, "Set_Color_System");
  bind(set_composite_, "Set_Composite");
  bind(set_ldec_, "Set_LDec");
  bind(set_channel_, "Set_Channel");
  bind(get_signal_status_, "Get_Signal_Status");
  bind(read_local_dword_, "Read_Local_DWord");
  bind(write_local_dword_, "Write_Local_DWord");
  bind(start_grabber_, "Start_Grabber");
  bind(stop_grabber_, "Stop_Grabber");
  bind(data_present_, "Data_Present");
  bind(get_error_, "Get_Error");
  bind(set_colorbars_, "Set_ColorBars");
  bind(get_brightness_, "Get_Brightness");
  bind(get_contrast_, "Get_Contrast");
  bind(get_sat_u_, "Get_Sat_U");
  bind(get_sat_v_, "Get_Sat_V");
  bind(get_hue_, "Get_HUE");
  bind(set_brightness_, "Set_Brightness");
  bind(set_contrast_, "Set_Contrast");
  bind(set_hue_, "Set_Hue");
  bind(set_saturation_, "Set_Saturation");
  return complete;
}

int16_t LibraryDriver::Max_Device_Number() {
  return max_device_number_();
}
int16_t LibraryDriver::Initialize(int16_t grabber) {
  return initialize_(grabber);
}
uint8_t* LibraryDriver::GetPictureBufferAddress(int16_t grabber, int32_t size) {
  return static_cast<uint8_t*>(get_picture_buffer_address_(grabber, size));
}
int16_t LibraryDriver::Set_Image(int16_t grabber, int16_t f1PosX, int16_t f1PosY, int16_t f1SizeX,
                                 int16_t f1SizeY, int16_t f1ResX, int16_t f1ResY,
                                 int16_t f1PixelFormat, int16_t f2PosX, int16_t f2PosY,
                                 int16_t f2SizeX, int16_t f2SizeY, int16_t f2ResX, int16_t f2ResY,
                                 int16_t f2PixelFormat, int16_t colorSystem, int16_t fullFrame,
                                 int16_t one) {
  return set_image_(grabber, f1PosX, f1PosY, f1SizeX, f1SizeY, f1ResX, f1ResY, f1PixelFormat,
                    f2PosX, f2PosY, f2SizeX, f2SizeY, f2ResX, f2ResY, f2PixelFormat, colorSystem,
                    fullFrame, one);
}
int16_t LibraryDriver::Set_Color_System(int16_t grabber, int16_t code) {
  return set_color_system_(grabber, code);
}
int16_t LibraryDriver::Set_Composite(int16_t grabber) {
  return set_composite_(grabber);
}
int16_t LibraryDriver::Set_LDec(int16_t grabber, int16_t on, int16_t zero) {
  return set_ldec_(grabber, on, zero);
}
int16_t LibraryDriver::Set_Channel(int16_t grabber, int16_t channel) {
  return set_channel_(grabber, channel);
}
int16_t LibraryDriver::Get_Signal_Status(int16_t grabber) {
  return get_signal_status_(grabber);
}
int16_t LibraryDriver::Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) {
  return read_local_dword_(grabber, offset, value);
}
int16_t LibraryDriver::Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) {
  return write_local_dword_(grabber, offset, value);
}
int16_t LibraryDriver::Start_Grabber(int16_t grabber) {
  return start_grabber_(grabber);
}
int16_t LibraryDriver::Stop_Grabber(int16_t grabber) {
  return stop_grabber_(grabber);
}
int16_t LibraryDriver::Data_Present(int16_t grabber) {
  return data_present_(grabber);
}
int16_t LibraryDriver::Get_Error() {
  return get_error_();
}
int16_t LibraryDriver::Set_ColorBars(int16_t grabber, int16_t on) {
  return set_colorbars_(grabber, on);
}
int16_t LibraryDriver::Get_Brightness(int16_t grabber) {
  return get_brightness_(grabber);
}
int16_t LibraryDriver::Get_Contrast(int16_t grabber) {
  return get_contrast_(grabber);
}
int16_t LibraryDriver::Get_Sat_U(int16_t grabber) {
  return get_sat_u_(grabber);
}
int16_t LibraryDriver::Get_Sat_V(int16_t grabber) {
  return get_sat_v_(grabber);
}
int16_t LibraryDriver::Get_HUE(int16_t grabber) {
  return get_hue_(grabber);
}
int16_t LibraryDriver::Set_Brightness(int16_t grabber, int16_t value) {
  return set_brightness_(grabber, value);
}
int16_t LibraryDriver::Set_Contrast(int16_t grabber, int16_t value) {
  return set_contrast_(grabber, value);
}
int16_t LibraryDriver::Set_Hue(int16_t grabber, int16_t value) {
  return set_hue_(grabber, value);
}
int16_t LibraryDriver::Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  return set_saturation_(grabber, u, v);
}
