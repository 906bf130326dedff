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

#ifdef __cplusplus
}
#endif
