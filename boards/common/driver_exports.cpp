// The driver's C interface, exported by every driver library under the driver's names:
// each call goes to the boards the library loads.

#include <cstdint>
#include <cstring>
#include <string>

#include "abi/morvane_abi.h"
#include "boards/common/driver_boards.h"

// Gives each driver entry point C linkage, default symbol visibility and the MORVANE_CALL
// convention, and forwards it to the object LoadedBoards() returns, which keeps whatever state the
// calls share; grabber numbers and values pass through unchanged. The wrappers only reshape
// arguments: Set_Image packs its fourteen per-field values into one array, unnamed trailing
// parameters are dropped, and Get_Device_Name copies the board's name into the caller's buffer. A
// group of entry points answers 0 without reaching any board.
#define MORVANE_EXPORT extern "C" __attribute__((visibility("default")))

MORVANE_EXPORT int16_t MORVANE_CALL Max_Device_Number(void) {
  return LoadedBoards().Max_Device_Number();
}

MORVANE_EXPORT int16_t MORVANE_CALL Initialize(int16_t grabber) {
  return LoadedBoards().Initialize(grabber);
}

// The boards answer a byte pointer, which converts implicitly to the untyped pointer the C
// interface declares.
MORVANE_EXPORT void* MORVANE_CALL GetPictureBufferAddress(int16_t grabber, int32_t size) {
  return LoadedBoards().GetPictureBufferAddress(grabber, size);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Image(int16_t grabber, int16_t f1PosX, int16_t f1PosY,
                                              int16_t f1SizeX, int16_t f1SizeY, int16_t f1ResX,
                                              int16_t f1ResY, int16_t f1PixelFormat, int16_t f2PosX,
                                              int16_t f2PosY, int16_t f2SizeX, int16_t f2SizeY,
                                              int16_t f2ResX, int16_t f2ResY, int16_t f2PixelFormat,
                                              int16_t colorSystem, int16_t fullFrame, int16_t) {
  // The braces list field 1's position, size, resolution and pixel format, then field 2's, in the
  // array's slot order, so reordering them shifts every value into the wrong slot; the last,
  // unnamed parameter is not passed on.
  return LoadedBoards().Set_Image(grabber,
                                  {f1PosX, f1PosY, f1SizeX, f1SizeY, f1ResX, f1ResY, f1PixelFormat,
                                   f2PosX, f2PosY, f2SizeX, f2SizeY, f2ResX, f2ResY, f2PixelFormat},
                                  colorSystem, fullFrame);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Color_System(int16_t grabber, int16_t code) {
  return LoadedBoards().Set_Color_System(grabber, code);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Composite(int16_t grabber) {
  return LoadedBoards().Set_Composite(grabber);
}

// The third argument is accepted only to match the signature and is dropped.
MORVANE_EXPORT int16_t MORVANE_CALL Set_LDec(int16_t grabber, int16_t on, int16_t) {
  return LoadedBoards().Set_LDec(grabber, on);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Channel(int16_t grabber, int16_t channel) {
  return LoadedBoards().Set_Channel(grabber, channel);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Signal_Status(int16_t grabber) {
  return LoadedBoards().Get_Signal_Status(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Read_Local_DWord(int16_t grabber, int16_t offset,
                                                     uint32_t* value) {
  return LoadedBoards().Read_Local_DWord(grabber, offset, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Write_Local_DWord(int16_t grabber, int16_t offset,
                                                      uint32_t value) {
  return LoadedBoards().Write_Local_DWord(grabber, offset, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Start_Grabber(int16_t grabber) {
  return LoadedBoards().Start_Grabber(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Stop_Grabber(int16_t grabber) {
  return LoadedBoards().Stop_Grabber(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Data_Present(int16_t grabber) {
  return LoadedBoards().Data_Present(grabber);
}

// Takes no grabber number, so the answer comes from the LoadedBoards() object as a whole.
MORVANE_EXPORT int16_t MORVANE_CALL Get_Error(void) {
  return LoadedBoards().Get_Error();
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_ColorBars(int16_t grabber, int16_t on) {
  return LoadedBoards().Set_ColorBars(grabber, on);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Brightness(int16_t grabber) {
  return LoadedBoards().Get_Brightness(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Contrast(int16_t grabber) {
  return LoadedBoards().Get_Contrast(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Sat_U(int16_t grabber) {
  return LoadedBoards().Get_Sat_U(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Sat_V(int16_t grabber) {
  return LoadedBoards().Get_Sat_V(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_HUE(int16_t grabber) {
  return LoadedBoards().Get_HUE(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Brightness(int16_t grabber, int16_t value) {
  return LoadedBoards().Set_Brightness(grabber, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Contrast(int16_t grabber, int16_t value) {
  return LoadedBoards().Set_Contrast(grabber, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Hue(int16_t grabber, int16_t value) {
  return LoadedBoards().Set_Hue(grabber, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  return LoadedBoards().Set_Saturation(grabber, u, v);
}

// Operations the driver offers that this program never calls; present so the library
// is a complete stand-in, and harmless.
#define MORVANE_UNUSED(Name)                                   \
  MORVANE_EXPORT int16_t MORVANE_CALL Name(int16_t, int16_t) { \
    return 0;                                                  \
  }
// Each line expands to an exported function whose two int16_t arguments are ignored and which
// answers 0.
MORVANE_UNUSED(TemporalDect)
MORVANE_UNUSED(Get_Video_Status)
MORVANE_UNUSED(Set_CKill)
MORVANE_UNUSED(LumaControl)
MORVANE_UNUSED(Set_Color_Bars)
MORVANE_UNUSED(Set_AGC)
MORVANE_UNUSED(Set_Interlace)
MORVANE_UNUSED(Set_BW)
MORVANE_UNUSED(Set_S_Video)

MORVANE_EXPORT int16_t MORVANE_CALL Get_Device_Name(int16_t grabber, char* name, int16_t size) {
  // Held by value, so the copy below reads a string that lives until this function returns.
  const std::string device = LoadedBoards().DeviceName(grabber);
  // Names of 32767 characters or more answer 0, so every length returned below is at most 32766
  // and fits int16_t.
  if (device.size() >= 32767) return 0;
  // Copies only when the name and its terminating null both fit, which needs `size` above the
  // length: with a 7-character name, size 8 copies 8 bytes, while size 7 copies nothing and leaves
  // `name` untouched.
  if (name && size > 0 && device.size() < static_cast<size_t>(size))
    std::memcpy(name, device.c_str(), device.size() + 1);
  // The length is answered even when nothing was copied, so a caller can allocate length + 1 bytes
  // and ask again; an empty name answers 0.
  return static_cast<int16_t>(device.size());
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Device_Lost(int16_t grabber) {
  return LoadedBoards().Get_Device_Lost(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Field_Order(int16_t grabber) {
  return LoadedBoards().Get_Field_Order(grabber);
}
