// The driver's C interface, exported by the simulated boards under the driver's names.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "boards/sim/simulated_boards.h"
#include "driver/morvane_abi.h"

// Exports each function with C linkage and default visibility, so it is found by its plain name.
#define MORVANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int64_t MicrosSinceLoad() {
  // The start moment is taken on the first call and kept; every later reading is measured from it.
  static const auto loaded = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               loaded)
      .count();
}

const char* Environment(const char* name) {
  // Returns null for an unset variable, as std::getenv does.
  return std::getenv(name);
}

SimulatedBoards& Boards() {
  // One shared set of boards, built on first use from the environment's configuration, with
  // problems written to standard error; the function-local static makes sure it is constructed
  // once. The boards receive MicrosSinceLoad at construction.
  static SimulatedBoards boards(SimConfig::Read(Environment, std::cerr), MicrosSinceLoad);
  return boards;
}

// The configuration is read, and a malformed value reported, as the library loads.
[[maybe_unused]] const bool kReadAtLoad = (Boards(), true);

}  // namespace

MORVANE_EXPORT int16_t MORVANE_CALL Max_Device_Number(void) {
  // Every export forwards to this same SimulatedBoards instance and returns its result unchanged.
  return Boards().Max_Device_Number();
}

MORVANE_EXPORT int16_t MORVANE_CALL Initialize(int16_t grabber) {
  return Boards().Initialize(grabber);
}

// The size is forwarded as the signed 32-bit value the caller gave.
MORVANE_EXPORT void* MORVANE_CALL GetPictureBufferAddress(int16_t grabber, int32_t size) {
  return Boards().GetPictureBufferAddress(grabber, size);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Image(int16_t grabber, int16_t f1PosX, int16_t f1PosY,
                                              int16_t f1SizeX, int16_t f1SizeY, int16_t f1ResX,
                                              int16_t f1ResY, int16_t f1PixelFormat, int16_t f2PosX,
                                              int16_t f2PosY, int16_t f2SizeX, int16_t f2SizeY,
                                              int16_t f2ResX, int16_t f2ResY, int16_t f2PixelFormat,
                                              int16_t colorSystem, int16_t fullFrame, int16_t) {
  // The two fields' seven values each are packed into one fourteen-value array with field 1's
  // seven first, the order ImageGeometry::FromDriverValues reads; the trailing unnamed parameter
  // is dropped.
  return Boards().Set_Image(grabber,
                            {f1PosX, f1PosY, f1SizeX, f1SizeY, f1ResX, f1ResY, f1PixelFormat,
                             f2PosX, f2PosY, f2SizeX, f2SizeY, f2ResX, f2ResY, f2PixelFormat},
                            colorSystem, fullFrame);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Color_System(int16_t grabber, int16_t code) {
  return Boards().Set_Color_System(grabber, code);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Composite(int16_t grabber) {
  return Boards().Set_Composite(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_LDec(int16_t grabber, int16_t on, int16_t) {
  // The unnamed second argument is accepted so the signature matches, but it is not passed on.
  return Boards().Set_LDec(grabber, on);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Channel(int16_t grabber, int16_t channel) {
  return Boards().Set_Channel(grabber, channel);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Signal_Status(int16_t grabber) {
  return Boards().Get_Signal_Status(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Read_Local_DWord(int16_t grabber, int16_t offset,
                                                     uint32_t* value) {
  return Boards().Read_Local_DWord(grabber, offset, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Write_Local_DWord(int16_t grabber, int16_t offset,
                                                      uint32_t value) {
  return Boards().Write_Local_DWord(grabber, offset, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Start_Grabber(int16_t grabber) {
  // Starting and stopping only forward the grabber number to the boards.
  return Boards().Start_Grabber(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Stop_Grabber(int16_t grabber) {
  return Boards().Stop_Grabber(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Data_Present(int16_t grabber) {
  return Boards().Data_Present(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Error(void) {
  // Takes no grabber, so it reports one error for the whole library.
  return Boards().Get_Error();
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_ColorBars(int16_t grabber, int16_t on) {
  // Set_ColorBars is served here; the similarly named Set_Color_Bars below is one of the stubs
  // that return 0.
  return Boards().Set_ColorBars(grabber, on);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Brightness(int16_t grabber) {
  return Boards().Get_Brightness(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Contrast(int16_t grabber) {
  return Boards().Get_Contrast(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Sat_U(int16_t grabber) {
  return Boards().Get_Sat_U(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Sat_V(int16_t grabber) {
  return Boards().Get_Sat_V(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_HUE(int16_t grabber) {
  return Boards().Get_HUE(grabber);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Brightness(int16_t grabber, int16_t value) {
  // Each setter passes the raw register value through unchanged.
  return Boards().Set_Brightness(grabber, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Contrast(int16_t grabber, int16_t value) {
  return Boards().Set_Contrast(grabber, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Hue(int16_t grabber, int16_t value) {
  return Boards().Set_Hue(grabber, value);
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  // Both saturations arrive together and are forwarded in U, V order.
  return Boards().Set_Saturation(grabber, u, v);
}

// Operations the driver offers that this program never calls; present so the library
// is a complete stand-in, and harmless.
#define MORVANE_UNUSED(Name)                                   \
  MORVANE_EXPORT int16_t MORVANE_CALL Name(int16_t, int16_t) { \
    return 0;                                                  \
  }
// Each stub takes two 16-bit arguments and returns 0 without touching the boards.
MORVANE_UNUSED(TemporalDect)
MORVANE_UNUSED(Get_Video_Status)
MORVANE_UNUSED(Set_CKill)
MORVANE_UNUSED(LumaControl)
MORVANE_UNUSED(Set_Color_Bars)
MORVANE_UNUSED(Set_AGC)
MORVANE_UNUSED(Set_Interlace)
MORVANE_UNUSED(Set_BW)
MORVANE_UNUSED(Set_S_Video)
