#pragma once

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
};
