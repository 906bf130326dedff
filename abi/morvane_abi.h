#pragma once

// The driver library's C interface, as both the program's binding and the simulated
// boards export it. A real driver for this platform exports the same names.

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define MORVANE_CALL __stdcall
#else
#define MORVANE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int16_t(MORVANE_CALL* Morvane_NoArg)(void);
typedef int16_t(MORVANE_CALL* Morvane_Grabber)(int16_t grabber);
typedef int16_t(MORVANE_CALL* Morvane_GrabberValue)(int16_t grabber, int16_t value);
typedef int16_t(MORVANE_CALL* Morvane_GrabberTwoValues)(int16_t grabber, int16_t a, int16_t b);
typedef void*(MORVANE_CALL* Morvane_GetPictureBufferAddress)(int16_t grabber, int32_t size);
typedef int16_t(MORVANE_CALL* Morvane_Set_Image)(int16_t, int16_t, int16_t, int16_t, int16_t,
                                                 int16_t, int16_t, int16_t, int16_t, int16_t,
                                                 int16_t, int16_t, int16_t, int16_t, int16_t,
                                                 int16_t, int16_t, int16_t);
typedef int16_t(MORVANE_CALL* Morvane_Read_Local_DWord)(int16_t grabber, int16_t offset,
                                                        uint32_t* value);
typedef int16_t(MORVANE_CALL* Morvane_Write_Local_DWord)(int16_t grabber, int16_t offset,
                                                         uint32_t value);
// Optional export Get_Device_Name: a name for the grabber's device that stays the same
// across starts and reconnections, written into `name` with its terminating NUL when it
// fits in `size` bytes. Returns the name's length without the NUL, 0 when there is none.
typedef int16_t(MORVANE_CALL* Morvane_Get_Device_Name)(int16_t grabber, char* name, int16_t size);

// Optional export Get_Device_Lost(grabber), a Morvane_Grabber: 1 while the grabber's
// device is gone (unplugged, its driver removed) and the grabber shows snow, else 0; it
// sets no error.

// Optional export Get_Field_Order(grabber), a Morvane_Grabber: which field of a full frame
// the device delivers first, as the image set last describes it (kFieldsProgressive,
// kTopFieldFirst, kBottomFieldFirst below); it sets no error. A program takes a library
// without it to weave the top field first.

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The codes both sides of the interface agree on.
namespace morvane {

// Colour systems (Set_Image's fifteenth value, Set_Color_System).
inline constexpr int16_t kNTSC_M = 0;
inline constexpr int16_t kPAL_BDGHI = 1;
inline constexpr int16_t kAUTO = 5;

// Pixel formats (Set_Image's seventh and fourteenth values).
inline constexpr int16_t kRgb24 = 1;
inline constexpr int16_t kGrey8 = 6;

// Data_Present once a frame is in the buffer: one field, or both fields of a full frame.
inline constexpr int16_t kFieldReady = 13;
inline constexpr int16_t kFrameReady = 15;

// Get_Field_Order: a picture with no fields (or none known), the top field a field time
// before the bottom one, or the other way round.
inline constexpr int16_t kFieldsProgressive = 0;
inline constexpr int16_t kTopFieldFirst = 1;
inline constexpr int16_t kBottomFieldFirst = 2;

// Get_Error codes.
inline constexpr int16_t kNoError = 0;
inline constexpr int16_t kCantFindDeviceNumber = 1;
inline constexpr int16_t kRegisterNonExistent = 2;
inline constexpr int16_t kInitialisationFailed = 3;
inline constexpr int16_t kCantFindGrabber = 4;
inline constexpr int16_t kUnknownParameter = 5;

}  // namespace morvane
#endif
