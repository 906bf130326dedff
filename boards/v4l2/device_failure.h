#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

// Why an operation on a device failed: the stage it failed in, the errno of the failing
// call (0 when the device answered but not as needed) and what was being done.
struct DeviceFailure {
  enum class Stage {
    Open,
    // Asking the device what it is and setting its input.
    Setup,
    // Choosing the pixel format, frame size and field order.
    Format,
    Standard,
    Buffers,
    Streaming,
  };

  Stage FailedStage = Stage::Setup;
  int Error = 0;
  std::string Doing;
  // Doing says what the device was found to be rather than what failed.
  bool Finding = false;

  // The device is gone (unplugged, its driver removed): it answers ENODEV. EIO is a fatal
  // streaming error, which a new stream mends.
  bool Vanished() const { return Error == ENODEV; }
  // Gone after it was opened: no error of the driver interface, but no signal until the
  // device is back.
  bool Lost() const { return FailedStage != Stage::Open && Vanished(); }

  // The driver interface's error code for it; no error for a device lost.
  int16_t Code() const;
  // What the library's line says about it: what failed, why, and what may help.
  std::string Reason() const;
};
