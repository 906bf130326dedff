/*
 * Turns a DeviceFailure into the driver interface's error code and a readable reason.
 */
#include "boards/v4l2/device_failure.h"

#include <cstring>

#include "abi/morvane_abi.h"

int16_t DeviceFailure::Code() const {
  // When opening, errno values that mean no such node map to the can't-find code; any other open
  // failure counts as an initialisation failure.
  if (FailedStage == Stage::Open)
    return Error == ENOENT || Error == ENXIO || Error == ENODEV || Error == ENOTDIR
               ? morvane::kCantFindDeviceNumber
               : morvane::kInitialisationFailed;
  if (Lost()) return morvane::kNoError;
  // Error 0 also counts: the device answered, but not with what was asked.
  if ((FailedStage == Stage::Format || FailedStage == Stage::Standard) &&
      (Error == EINVAL || Error == 0))
    return morvane::kUnknownParameter;
  return morvane::kInitialisationFailed;
}

std::string DeviceFailure::Reason() const {
  // When Finding is set, Doing already states what was found, so "failed" is not appended.
  std::string reason = Finding ? Doing : Doing + " failed";
  if (Error != 0) reason += std::string(": ") + std::strerror(Error);
  if (Error == EACCES || Error == EPERM) reason += "; add the user to the video group";
  if (Error == EBUSY) reason += "; another program may be using the device";
  return reason;
}
