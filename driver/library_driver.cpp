/*
 * Binds a driver library's exported operations into function-pointer fields and forwards every
 * GrabberDriver call through them. Load asks LibraryLoader::FindDriver for a path and hands it to
 * LoadFrom, which opens the library and binds each operation by its exported name. A missing
 * mandatory operation fails the whole load. Get_Device_Name, Get_Device_Lost and Get_Field_Order
 * may be absent and then fall back to a default.
 */
#include "driver/library_driver.h"

std::unique_ptr<LibraryDriver> LibraryDriver::Load(std::string* error) {
  std::string reason;
  const std::optional<std::string> path = LibraryLoader::FindDriver(&reason);
  if (!path) {
    // The reason from FindDriver is wrapped in the same sentence shape LoadFrom uses, naming the
    // default file name because no path was found.
    if (error)
      *error = std::string("The driver library ") + LibraryLoader::DriverFileName() +
               " could not be loaded: " + reason + ".";
    return nullptr;
  }
  return LoadFrom(*path, error);
}

std::unique_ptr<LibraryDriver> LibraryDriver::LoadFrom(const std::string& path,
                                                       std::string* error) {
  // Plain new is used because the constructor is private, which std::make_unique cannot reach.
  std::unique_ptr<LibraryDriver> driver(new LibraryDriver);
  std::string reason;
  if (!driver->library_.Open(path, &reason)) {
    if (error) *error = "The driver library " + path + " could not be loaded: " + reason + ".";
    return nullptr;
  }
  // BindOperations writes its own message into `error`, and the partly bound driver is destroyed
  // on return.
  if (!driver->BindOperations(path, error)) return nullptr;
  return driver;
}

// Returns false once any mandatory operation is missing. The optional ones never affect the
// result.
bool LibraryDriver::BindOperations(const std::string& libraryName, std::string* error) {
  bool complete = true;
  auto bind = [&](auto& slot, const char* operation) {
    // After the first missing operation the rest are skipped, so `error` names only that first
    // one, in the order of the calls below.
    if (!complete) return;
    // Each symbol is cast to its slot's own function-pointer type, taken from decltype, so one
    // lambda serves every signature.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library_.Symbol(operation));
    if (slot) return;
    complete = false;
    if (error)
      *error = "The driver library " + libraryName + " has no operation " + operation +
               ": it is not a driver this program can use.";
  };
  bind(maxDeviceNumber_, "Max_Device_Number");
  bind(initialize_, "Initialize");
  bind(getPictureBufferAddress_, "GetPictureBufferAddress");
  bind(setImage_, "Set_Image");
  bind(setColorSystem_, "Set_Color_System");
  bind(setComposite_, "Set_Composite");
  bind(setLdec_, "Set_LDec");
  bind(setChannel_, "Set_Channel");
  bind(getSignalStatus_, "Get_Signal_Status");
  bind(readLocalDword_, "Read_Local_DWord");
  bind(writeLocalDword_, "Write_Local_DWord");
  bind(startGrabber_, "Start_Grabber");
  bind(stopGrabber_, "Stop_Grabber");
  bind(dataPresent_, "Data_Present");
  bind(getError_, "Get_Error");
  bind(setColorbars_, "Set_ColorBars");
  bind(getBrightness_, "Get_Brightness");
  bind(getContrast_, "Get_Contrast");
  bind(getSatU_, "Get_Sat_U");
  bind(getSatV_, "Get_Sat_V");
  bind(getHue_, "Get_HUE");
  bind(setBrightness_, "Set_Brightness");
  bind(setContrast_, "Set_Contrast");
  bind(setHue_, "Set_Hue");
  bind(setSaturation_, "Set_Saturation");
  // Older libraries lack it: their boards are told apart by number.
  getDeviceName_ = reinterpret_cast<Morvane_Get_Device_Name>(library_.Symbol("Get_Device_Name"));
  // Like Get_Device_Name above, these optional lookups bypass `bind`. A null result leaves the
  // slot null and does not clear `complete`.
  getDeviceLost_ = reinterpret_cast<Morvane_Grabber>(library_.Symbol("Get_Device_Lost"));
  getFieldOrder_ = reinterpret_cast<Morvane_Grabber>(library_.Symbol("Get_Field_Order"));
  return complete;
}

int16_t LibraryDriver::Max_Device_Number() {
  // Every mandatory pointer is non-null here, since LoadFrom returns no driver unless all were
  // bound. That is why the forwarding methods call through without checking.
  return maxDeviceNumber_();
}
int16_t LibraryDriver::Initialize(int16_t grabber) {
  return initialize_(grabber);
}
uint8_t* LibraryDriver::GetPictureBufferAddress(int16_t grabber, int32_t size) {
  return static_cast<uint8_t*>(getPictureBufferAddress_(grabber, size));
}
int16_t LibraryDriver::Set_Image(int16_t grabber, int16_t f1PosX, int16_t f1PosY, int16_t f1SizeX,
                                 int16_t f1SizeY, int16_t f1ResX, int16_t f1ResY,
                                 int16_t f1PixelFormat, int16_t f2PosX, int16_t f2PosY,
                                 int16_t f2SizeX, int16_t f2SizeY, int16_t f2ResX, int16_t f2ResY,
                                 int16_t f2PixelFormat, int16_t colorSystem, int16_t fullFrame,
                                 int16_t one) {
  // The 18 arguments pass straight through in the driver's own order.
  return setImage_(grabber, f1PosX, f1PosY, f1SizeX, f1SizeY, f1ResX, f1ResY, f1PixelFormat, f2PosX,
                   f2PosY, f2SizeX, f2SizeY, f2ResX, f2ResY, f2PixelFormat, colorSystem, fullFrame,
                   one);
}
int16_t LibraryDriver::Set_Color_System(int16_t grabber, int16_t code) {
  return setColorSystem_(grabber, code);
}
int16_t LibraryDriver::Set_Composite(int16_t grabber) {
  return setComposite_(grabber);
}
int16_t LibraryDriver::Set_LDec(int16_t grabber, int16_t on, int16_t zero) {
  return setLdec_(grabber, on, zero);
}
int16_t LibraryDriver::Set_Channel(int16_t grabber, int16_t channel) {
  return setChannel_(grabber, channel);
}
int16_t LibraryDriver::Get_Signal_Status(int16_t grabber) {
  return getSignalStatus_(grabber);
}
int16_t LibraryDriver::Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) {
  return readLocalDword_(grabber, offset, value);
}
int16_t LibraryDriver::Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) {
  return writeLocalDword_(grabber, offset, value);
}
int16_t LibraryDriver::Start_Grabber(int16_t grabber) {
  return startGrabber_(grabber);
}
int16_t LibraryDriver::Stop_Grabber(int16_t grabber) {
  return stopGrabber_(grabber);
}
int16_t LibraryDriver::Data_Present(int16_t grabber) {
  return dataPresent_(grabber);
}
int16_t LibraryDriver::Get_Error() {
  return getError_();
}
int16_t LibraryDriver::Set_ColorBars(int16_t grabber, int16_t on) {
  return setColorbars_(grabber, on);
}
int16_t LibraryDriver::Get_Brightness(int16_t grabber) {
  return getBrightness_(grabber);
}
int16_t LibraryDriver::Get_Contrast(int16_t grabber) {
  return getContrast_(grabber);
}
int16_t LibraryDriver::Get_Sat_U(int16_t grabber) {
  return getSatU_(grabber);
}
int16_t LibraryDriver::Get_Sat_V(int16_t grabber) {
  return getSatV_(grabber);
}
int16_t LibraryDriver::Get_HUE(int16_t grabber) {
  return getHue_(grabber);
}
int16_t LibraryDriver::Set_Brightness(int16_t grabber, int16_t value) {
  return setBrightness_(grabber, value);
}
int16_t LibraryDriver::Set_Contrast(int16_t grabber, int16_t value) {
  return setContrast_(grabber, value);
}
int16_t LibraryDriver::Set_Hue(int16_t grabber, int16_t value) {
  return setHue_(grabber, value);
}
int16_t LibraryDriver::Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  return setSaturation_(grabber, u, v);
}

std::string LibraryDriver::DeviceName(int16_t grabber) {
  if (!getDeviceName_) return {};
  std::string name(256, '\0');
  int16_t length = getDeviceName_(grabber, name.data(), static_cast<int16_t>(name.size()));
  // A returned length that fills the buffer means the name did not fit. For example, a
  // 300-character name returns 300 against 256, so the buffer grows to 301 bytes and the call is
  // repeated.
  if (length >= static_cast<int16_t>(name.size())) {
    name.assign(static_cast<size_t>(length) + 1, '\0');
    length = getDeviceName_(grabber, name.data(), static_cast<int16_t>(name.size()));
  }
  // A zero or negative length, or a name that still does not fit on the second call, gives an
  // empty name, just as for a library without the operation.
  if (length <= 0 || length >= static_cast<int16_t>(name.size())) return {};
  // The name is cut at its length, dropping the spare bytes after it.
  name.resize(static_cast<size_t>(length));
  return name;
}

int16_t LibraryDriver::Get_Device_Lost(int16_t grabber) {
  return getDeviceLost_ ? getDeviceLost_(grabber) : 0;
}

int16_t LibraryDriver::Get_Field_Order(int16_t grabber) {
  return getFieldOrder_ ? getFieldOrder_(grabber) : morvane::kTopFieldFirst;
}
