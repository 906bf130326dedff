#pragma once

#include <cstdint>
#include <string>

class GrabberDriver;
class Platform;
struct AcquisitionSettings;

// The message shown for a Get_Error code (any code but 0).
std::string GrabberErrorMessage(int16_t code);

// Asks the driver for its last error. With none, returns at once. Otherwise shows the
// error's message, stops grabber 1 (always grabber 1) and ends the program at once with a
// non-zero status: a driver error is fatal, and no window's closing reaction runs.
void CheckGrabberError(GrabberDriver& driver, Platform& platform);

// Sends the geometry, pixel format and colour system of the settings to one board:
// Set_Image with its 18 arguments, the error check, Set_Color_System, the error check.
void ApplyImageSettings(int16_t grabber, const AcquisitionSettings& settings,
                        GrabberDriver& driver, Platform& platform);
