#include "acquisition/live_window_handle.h"

void LiveWindowHandle::SetPersistentDrawing(bool on) {
  if (Open()) window_->SetPersistentDrawing(on);
}

DrawingSurface* LiveWindowHandle::DeviceContext() {
  return Open() ? &window_->DeviceContext() : nullptr;
}
