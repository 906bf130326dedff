#pragma once

#include <map>
#include <memory>
#include <string>

#include "recording/window_encoder.h"

// The encoders of the live windows, so that a window's recording and its published stream
// find the same one, whichever starts first. Keyed by the window (an address that stands
// for it, never read); an entry lasts while a recorder or publisher holds its encoder.
// Main thread only.
class WindowEncoders {
 public:
  // The window's running encoder when it takes `picture` through `encoder`, else a new
  // one stamping its frames from `origin`.
  std::shared_ptr<WindowEncoder> For(const void* window, const RecordedPicture& picture,
                                     const std::string& encoder,
                                     WindowEncoder::Clock::time_point origin);

 private:
  std::map<const void*, std::weak_ptr<WindowEncoder>> encoders_;
};
